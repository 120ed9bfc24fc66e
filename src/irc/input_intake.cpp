#include "irc/input_intake.h"

#include "core/core.h"
#include "core/reserved_words.h"
#include "dialogue/input_normalisation.h"
#include "dialogue/stages.h"
#include "irc/guard_entry.h"
#include "irc/irc_state.h"
#include "irc/link_console.h"
#include "platform/codepage1257.h"
#include "platform/irc/irc_client.h"
#include "platform/shared_helpers.h"
#include "platform/time_source.h"

namespace {

// The commands that pass the public-message filter whatever it says.
bool IsAlwaysProcessed(const QString& text) {
  const QString upper = text.toUpper();
  return upper == "!HELLO TELV" || upper == "!HELP";
}

}  // namespace

bool IsHighlighted(const QString& text, const QString& botNick) {
  return NamesNickAsWord(text, botNick);
}

void TakeInIrcMessage(Core& core, const IrcUser& sender, const QString& target, const QString& text) {
  EngineState& state = core.state;
  const QString received = FoldToRepertoire(text);

  // Private when this message's own target is no channel.
  const bool toChannel = IsChannelName(core.Part<IrcState>(), target);
  BeginInput(core, sender.nick, sender.Address(), toChannel ? target : QString());
  state.OriginalText = received;
  state.OriginalTextWide = received;
  state.InputPhrase = received.toUpper();

  if (RunChannelGuard(core)) return;
  if (state.Paused == 1) return;

  state.Input.Highlighted = IsHighlighted(received, core.settings.Text(Option::Nickname)) ? 1 : 0;

  if (!IsAlwaysProcessed(received) && state.Input.Highlighted == 0 && state.Input.IsPrivateInput == 0 &&
      !core.settings.Box(Option::ProcessPublic)) {
    core.log.Add("A.I. > Public message processing is disabled.");
    core.log.Add("A.I. > NLP skipped.");
    return;
  }

  // What the engine takes in holds no reserved word; the guard above judged the message as sent.
  const QString taken = DefuseIncomingText(core, received);
  if (taken != received) {
    state.OriginalText = taken;
    state.OriginalTextWide = taken;
    state.InputPhrase = taken.toUpper();
  }

  if (core.settings.Box(Option::LatvianMode)) ConvertMacrons(core);

  if (!core.settings.Box(Option::OnlyLocalChat) && core.chatWindow)
    core.chatWindow(SystemTimeText(TimeSource::Now()) + " > " + sender.nick + " : " + received);

  LinkConsole::FlashTrayIcon(core, "inverted.ico");

  ResolveInputKind(core);
  EnqueueInput(core);
  // A running tick keeps its count: restarting it on every message would hold back every answer for
  // as long as the channel talks faster than one line a tick.
  if (!core.timers.NLPtimer.isActive()) core.timers.NLPtimer.start();
}
