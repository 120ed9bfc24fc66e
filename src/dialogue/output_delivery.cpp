/*
 * Takes one answer line from the hand-over to its target and records it. DeliverOutputLine runs
 * the line through synonyms and output preparation in the shared engine state, copies the result
 * into a PreparedLine, and sends it at once or after a typing pause on a timer. SendPreparedLine
 * writes that copy back into the state before it sends, stores the context and logs, because other
 * work may have used the state during the pause. The caller's `then` runs last and marks the point
 * where the next line may follow.
 */
#include "dialogue/output_delivery.h"

#include "brain/last_phrase_store.h"
#include "core/core.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue/stages.h"
#include "platform/error_guard.h"
#include "platform/irc/irc_client.h"
#include "platform/program_folder.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <QRandomGenerator>
#include <QTimer>

namespace {

// TypingTimer and LineBeingTyped find the same timer by this object name, so both must use it.
const QString kTypingTimer = QStringLiteral("TypingSimulation");

bool Detailed(const Core& core) { return core.settings.Box(Option::DetailedLog); }

QString KindWord(InputFrom kind) {
  switch (kind) {
    case InputFrom::Local: return QStringLiteral("local");
    case InputFrom::Channel: return QStringLiteral("channel");
    case InputFrom::ChannelNamingBot: return QStringLiteral("channel + highlight");
    case InputFrom::Private: return QStringLiteral("private");
    default: return {};
  }
}

// The line after output preparation, kept whole: while it waits for its typing pause the engine
// state belongs to whatever runs meanwhile.
struct PreparedLine {
  MmasDelivery delivery;
  QString text;
  int lengthBefore = 0;
  int lengthAfter = 0;
};

// Made on first use and found by name afterwards. MultiLineAnswering is its parent, so the timer
// is deleted with it and needs no field in Core.
QTimer* TypingTimer(Core& core) {
  QTimer& owner = core.timers.MultiLineAnswering;
  auto* timer = owner.findChild<QTimer*>(kTypingTimer, Qt::FindDirectChildrenOnly);
  if (!timer) {
    timer = new QTimer(&owner);
    timer->setObjectName(kTypingTimer);
    timer->setSingleShot(true);
  }
  return timer;
}

// The name a conversation has in the chat log: the owner's nick for local input, the channel for
// both channel kinds, the nick for the rest.
QString ConversationOf(const Core& core, const MmasDelivery& d) {
  switch (d.kind) {
    case InputFrom::Local: return OwnerNick(core);
    case InputFrom::Channel:
    case InputFrom::ChannelNamingBot: return d.channel;
    default: return d.nick;
  }
}

void SendToIrc(Core& core, const MmasDelivery& d, const QString& text, bool action) {
  if (!core.irc) return;
  switch (d.kind) {
    case InputFrom::Private:
      action ? core.irc->Action(d.nick, text) : core.irc->Say(d.nick, text);
      break;
    case InputFrom::Channel:
      action ? core.irc->Action(d.channel, text) : core.irc->Say(d.channel, text);
      break;
    case InputFrom::ChannelNamingBot:
      if (action) {
        core.irc->Action(d.channel, text);
      } else if (d.firstLine && FindText(d.nick, text) == 0) {
        // The nick is put in front once per answer, and not when the text already holds it: a
        // first line "Hello." for anna goes out as "anna: Hello.".
        core.irc->Say(d.channel, d.nick + QStringLiteral(": ") + text);
      } else {
        core.irc->Say(d.channel, text);
      }
      break;
    default:
      break;
  }
}

// Steps of the delivery from the sending on.
void SendPreparedLine(Core& core, const PreparedLine& p) {
  EngineState& s = core.state;
  const MmasDelivery& d = p.delivery;
  // SaveContext takes its user key from the state, so these fields must be set before
  // SaveOutputContext runs below.
  s.DeliveryUserKey = d.userKey;
  s.DeliveryNick = d.nick;
  s.DeliveryChannel = d.channel;
  s.OutputText = p.text;
  s.OutputLengthBefore = p.lengthBefore;
  s.OutputLengthAfter = p.lengthAfter;

  QString text = p.text;
  s.IsAction = FindText(QStringLiteral("[ACTION]"), text) > 0 ? 1 : 0;
  if (s.IsAction) {
    // The form with the blank goes first; the other order would leave that blank at the front of
    // the action text.
    text = ReplaceAll(text, QStringLiteral("[action] "), QString(), Qt::CaseInsensitive);
    text = ReplaceAll(text, QStringLiteral("[action]"), QString(), Qt::CaseInsensitive);
  }

  switch (d.kind) {
    case InputFrom::Channel:
    case InputFrom::ChannelNamingBot:
    case InputFrom::Private:
      SendToIrc(core, d, text, s.IsAction);
      s.LineSent = 1;
      break;
    case InputFrom::Local:
      Seam::Call(core.seams.showLocalChat);
      s.LineSent = 1;
      break;
  }

  if (Detailed(core))
    core.log.Add(QStringLiteral("A.I. > Added %1 additional symbols after output correction.")
                     .arg(qAbs(s.OutputLengthBefore - s.OutputLengthAfter)));
  if (!s.LineSent) return;

  // The stored phrase is the line as it was handed over, not the prepared text: its tags are
  // unfilled and its synonyms unswapped.
  SaveOutputContext(core, d.line);
  const QString conversation = ConversationOf(core, d);
  const QString bot = core.settings.Text(Option::Nickname);
  const QString shown = s.IsAction ? QStringLiteral("*") + bot + QStringLiteral(" ") + text : text;
  // With OnlyLocalChat on, IRC lines get neither the window echo nor the sound; the chat log below
  // receives them all the same.
  if (!core.settings.Box(Option::OnlyLocalChat) || d.kind == InputFrom::Local) {
    const QString time = SystemTimeText(TimeSource::Now());
    // A lone mark is joined to the conversation's name, so "?" in #talk ends the window line with
    // "#talk?". Other text follows the nick and a colon.
    const bool bareMark = shown == QStringLiteral(".") || shown == QStringLiteral("!") ||
                          shown == QStringLiteral("?");
    const QString line = bareMark
                             ? time + " > " + bot + " > " + conversation + shown
                             : time + " > " + bot + " > " + d.nick + " : " + shown;
    if (core.chatWindow) core.chatWindow(line);
    PlayConsoleSound(core, QStringLiteral("ltt.wav"));
  }
  AppendChatLogOutputLine(core, d.kind, conversation, d.nick, shown);
}

// Keeps one phrase per user key: an existing row is rewritten, otherwise one is inserted. Double
// quotes are dropped and up to two blanks before a question mark removed, so "how are you ?" is
// stored as "how are you?". `before` and `after` are log lines for the detailed log.
void SaveContext(Core& core, const QString& phrase, const QString& before, const QString& after) {
  QString text = phrase;
  text.remove(QChar('"'));
  text = ReplaceAll(text, QStringLiteral("  ?"), QStringLiteral("?"));
  text = ReplaceAll(text, QStringLiteral(" ?"), QStringLiteral("?"));
  if (Detailed(core)) core.log.Add(before);
  const QString key = core.state.DeliveryUserKey;
  if (const std::optional<AiLastPhrase> row = FindAiLastPhrase(core.db, key))
    RewriteAiPhrase(core.db, row->index, key, text);
  else
    InsertAiLastPhrase(core.db, {0, key, text});
  if (Detailed(core)) core.log.Add(after);
}

}  // namespace

void DeliverOutputLine(Core& core, const MmasDelivery& d, const std::function<void()>& then,
                       const std::function<void()>& onFailure) {
  EngineState& s = core.state;
  s.DeliveryUserKey = d.userKey;
  s.DeliveryNick = d.nick;
  s.DeliveryChannel = d.channel;
  s.LineSent = 0;
  s.IsAction = 0;

  // A suppressed line still calls `then`, or the answer would stop here. LineSent stays 0, which
  // tells that nothing went out.
  if (core.settings.Box(Option::QuietProcessing) && d.kind != InputFrom::Local) {
    core.log.Add(QStringLiteral(
        "A.I. > Unable to respond, because quiet processing mode in IRC is enabled."));
    then();
    return;
  }
  // The log shows a delivery in green until its line is out.
  core.log.SetColour(LogColour::Green);
  // `then` is copied because this may run from the timer, after DeliverOutputLine has returned;
  // `core` is held by reference and must outlive the pause.
  const std::function<void()> delivered = [&core, then] {
    core.log.SetColour(LogColour::Lime);
    then();
  };
  if (Detailed(core)) core.log.Add(QStringLiteral("A.I. > Output target type: ") + KindWord(d.kind));
  if (d.line.isEmpty()) {
    delivered();
    return;
  }

  // The synonym step builds its search words in capitals, so the text is raised for it and lowered
  // again. PrepareOutput then sets the capitals anew.
  s.OutputText = d.line.toUpper();
  ReplaceOutputSynonyms(core);
  s.OutputText = s.OutputText.toLower();
  // Measured after the synonyms, so the difference logged later counts what preparation changed
  // and not the swapped words.
  s.OutputLengthBefore = int(s.OutputText.size());
  PrepareOutput(core, d.nick);
  const PreparedLine prepared{d, s.OutputText, s.OutputLengthBefore, s.OutputLengthAfter};

  const int pause = SimulateTyping(core);
  // Without a pause everything runs inside this call: a failure propagates to the caller and
  // `onFailure` is not used.
  if (pause <= 0) {
    SendPreparedLine(core, prepared);
    delivered();
    return;
  }
  // The typing pause runs on a timer, so IRC events and other inputs are served meanwhile; the
  // answer queue stays stopped until this line is out, which keeps the lines in their order.
  QTimer* timer = TypingTimer(core);
  // The timer is reused for later lines, so the connection must end with its first timeout; a
  // lasting one would send this line again after every later pause. The line and the callbacks are
  // captured by value, since the locals are gone by then.
  QObject::connect(
      timer, &QTimer::timeout, timer,
      [&core, prepared, delivered, onFailure] {
        Platform::Guarded(
            "MultiLineAnsweringTimer",
            [&] {
              SendPreparedLine(core, prepared);
              delivered();
            },
            onFailure);
      },
      Qt::SingleShotConnection);
  timer->start(TimeSource::Ms(pause));
}

// Looks the timer up without creating it, so before the first typed line the answer is false. A
// single-shot timer stops before it signals, so the answer is already false while `then` runs and
// may start the next line.
bool LineBeingTyped(const Core& core) {
  const auto* timer =
      core.timers.MultiLineAnswering.findChild<QTimer*>(kTypingTimer, Qt::FindDirectChildrenOnly);
  return timer && timer->isActive();
}

int SimulateTyping(Core& core) {
  if (!core.settings.Box(Option::TypingSimulation)) return 0;
  const QString& text = core.state.OutputText;
  const int randomPart = int(QRandomGenerator::global()->bounded(20));
  const int pause = TypingPauseMs(int(text.size()), text.contains(QChar('?')), randomPart);
  if (Detailed(core))
    core.log.Add(QStringLiteral("A.I. > Processing output with %1 symbols..")
                     .arg(core.state.OutputLengthBefore));
  return pause;
}

// The division builds up from step to step, so the steps shrink fast and the total stays below
// about 2.72 times the first one. Length 5 without a question mark and with random part 0 gives
// 200 + 200 + 100 + 33 + 8 = 541. The loop ends early once a step reaches 0; length 0 gives 0.
int TypingPauseMs(int length, bool hasQuestionMark, int randomPart) {
  int step = 40 * length + randomPart + (hasQuestionMark ? 10 : 0);
  int total = 0;
  for (int k = 0; k < length && step > 0; ++k) {
    if (k >= 1) step /= k;
    total += step;
  }
  return total;
}

void SaveOutputContext(Core& core, const QString& text) {
  SaveContext(core, text, QStringLiteral("A.I. > Saving basic output context.."),
              QStringLiteral("A.I. > Saved basic output context."));
}

// Writes the same row as SaveOutputContext, so the later of the two calls decides the stored
// phrase.
void SaveMmasOutputContext(Core& core, const QString& text) {
  SaveContext(core, text, QStringLiteral("A.I. > Saving MMAS output context.."),
              QStringLiteral("A.I. > Saved MMAS output context."));
}
