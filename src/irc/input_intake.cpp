#include "irc/input_intake.h"

#include "core/core.h"
#include "dialogue/stages.h"
#include "irc/guard_entry.h"
#include "irc/irc_events.h"
#include "irc/irc_state.h"
#include "platform/codepage1257.h"
#include "platform/irc/irc_client.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <array>

namespace {

// What stands around a nick in a message and does not belong to a word: separators become blanks,
// the rest goes. The order is part of the rule.
const std::array<RewriteRow, 33> kHighlightPunctuation = {{
    {"[", " "},  {"]", " "}, {"-", " "}, {"_", " "}, {"^", " "}, {"`", " "}, {"|", " "},
    {"\\", " "}, {"'", ""},  {"#", ""},  {"/", ""},  {":", ""},  {"~", ""},  {"@", ""},
    {"$", ""},   {"%", ""},  {"&", ""},  {"*", ""},  {"(", ""},  {")", ""},  {"+", ""},
    {"{", ""},   {"}", ""},  {";", ""},  {"\"", ""}, {".", ""},  {",", ""},  {"!", ""},
    {"?", ""},   {"°", ""},  {">", ""},  {"<", ""},  {"=", ""},
}};

// The commands that pass the public-message filter whatever it says.
bool IsAlwaysProcessed(const QString& text) {
  const QString upper = text.toUpper();
  return upper == "!HELLO TELV" || upper == "!HELP";
}

}  // namespace

bool IsHighlighted(const QString& text, const QString& botNick) {
  const QString nick = botNick.toUpper();
  QString copy = text.toUpper() + ' ';
  const qsizetype position = nick.isEmpty() ? -1 : copy.indexOf(nick);
  if (position >= 0) {
    copy = ReplaceAll(copy, nick, QString());
    copy = ApplyChain(copy, kHighlightPunctuation);
    // The position is kept as it was before the punctuation went.
    copy.insert(qMin(position, copy.size()), nick);
  }
  copy = ReplaceAll(copy, "  ", " ") + ' ';
  return !nick.isEmpty() && copy.split(' ', Qt::SkipEmptyParts).contains(nick);
}

void TakeInIrcMessage(Core& core, const IrcUser& sender, const QString& target, const QString& text) {
  EngineState& state = core.state;
  const QString received = FoldToRepertoire(text);

  // The private verdict comes from this message's own target, whatever line came before it.
  state.IsPrivateInput = IsChannelName(core.Part<IrcState>(), target) ? 0 : 1;
  state.Highlighted = 0;
  state.UserAddress = sender.Address();
  state.OriginalText = received;
  state.OriginalTextWide = received;
  state.InputPhrase = received.toUpper();
  state.CurrentUserKey = sender.nick;
  state.UserNick = sender.nick;
  state.ReplyTarget = state.IsPrivateInput ? sender.nick : target;

  if (RunChannelGuard(core)) return;
  if (state.Paused == 1) return;

  state.Highlighted = IsHighlighted(received, core.settings.Text("inickname")) ? 1 : 0;

  if (!IsAlwaysProcessed(received) && state.Highlighted == 0 && state.IsPrivateInput == 0 &&
      !core.settings.Box("CheckBox6")) {
    core.log.Add("A.I. > Public message processing is disabled.");
    core.log.Add("A.I. > NLP skipped.");
    return;
  }

  if (core.settings.Box("CheckBox9")) ConvertMacrons(core);

  if (!core.settings.Box("TForm2.CheckBox1") && core.chatWindow)
    core.chatWindow(SystemTimeText(TimeSource::Now()) + " > " + sender.nick + " : " + received);

  FlashTrayIcon(core, "inverted.ico");

  ResolveInputKind(core);
  EnqueueInput(core);
  // A running tick keeps its count: restarting it on every message would hold back every answer for
  // as long as the channel talks faster than one line a tick.
  if (!core.timers.NLPtimer.isActive()) core.timers.NLPtimer.start();
}
