// Inputs that are not ordinary conversation: the hidden credits phrases, an empty input, an input
// that only named the bot, and the in-dialogue commands users put into a phrase ("[STOPMAS]",
// "[STOPLONELY]", the converter switches, "[ANSWEROWNER]", "[ADMEXPAND]"). Each stage that acts
// sets its flag and `Answered`; the driver routes the pass from them.

#include "dialogue/special_inputs.h"

#include "brain/answer_queue_store.h"
#include "brain/interface_store.h"
#include "brain/last_phrase_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/intelligent_mode.h"
#include "dialogue/stages.h"
#include "platform/time_source.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

const std::array<QString, 3> kCreditsPhrases = {
    QStringLiteral("PLAXWINBORKUTHEMYF"),
    QStringLiteral("864209PLUWENMOSKAR"),
    QStringLiteral("PLUWENMOSKAR864209"),
};

// The converter switches: the first token the phrase holds decides; "Latvian Symbol Conversion"
// checked keeps Latvian letters in the output.
struct ConverterCommand {
  const char* token;
  bool keepLatvianLetters;
  const char* event;
};
constexpr ConverterCommand kConverterCommands[] = {
    {"[DISABLECONVERTER]", true, "On Macron Command Disable"},
    {"[ENABLECONVERTER]", false, "On Macron Command Enable"},
};

// Where each interface table's teacher is looked for, in order, with the console line it gives.
struct OwnerSource {
  const char* table;
  const char* line;
};
constexpr OwnerSource kOwnerSources[] = {
    {"interface_s", "A.I. > Owners nickname: "},
    {"interface_q", "A.I. > Answer owners nickname: "},
};

bool Holds(const QString& phrase, const char* token) {
  return phrase.contains(QLatin1String(token), Qt::CaseInsensitive);
}

// Owners and co-owners, and super moderators.
bool Administers(const EngineState& s) { return s.PrivilegeLevel == 1 || s.PrivilegeLevel == 2; }

void AnswerWithEvent(Core& core, const QString& event) {
  core.state.EventName = event;
  SelectEventMessage(core);
}

// The stages that answer by themselves: the event's text, the input kept as its context, and the
// reply queued at once.
void AnswerAtOnce(Core& core, const QString& event) {
  AnswerWithEvent(core, event);
  SaveInputContext(core);
  QueueInputReply(core);
  core.state.Answered = 1;
}

// The teacher of the bot's last answer to the user, with its console line; none when the user has
// heard nothing yet or no teacher is known for it.
std::optional<QString> LastAnswerTeacher(Core& core) {
  const std::optional<AiLastPhrase> last = FindAiLastPhrase(core.db, core.state.CurrentUserKey);
  if (!last) return std::nullopt;
  for (const OwnerSource& source : kOwnerSources) {
    const std::optional<QString> owner = FindAnswerOwner(core.db, source.table, last->phrase);
    if (!owner) continue;
    if (owner->isEmpty()) return std::nullopt;
    core.log.Add(QLatin1String(source.line) + *owner);
    return owner;
  }
  return std::nullopt;
}

QString AnswerOwnerEvent(Core& core, const QString& owner) {
  const EngineState& s = core.state;
  if (owner == s.CurrentUserKey) return QStringLiteral("On Answer Owner - You Owner");
  if (core.settings.Box(Option::CoverTeacherNicks) && !IsOwnerNick(core, s.Input.UserNick))
    return QStringLiteral("On Answer Owner - Secret Info");
  return QStringLiteral("On Answer Owner - Owner Is");
}

}  // namespace

QString CreditsAnswer() {
  // Output preparation sets a blank after every full stop, so the address is spelled out in words.
  return QStringLiteral(
      "MERIDANE, THE CHAT BOT THAT LEARNS FROM THE PEOPLE WHO TALK TO IT # "
      "ITS BRAIN LIVES IN A DATABASE SERVER OF ITS OWN # EVERY ANSWER IT KNOWS WAS TAUGHT BY ITS USERS # "
      "THANKS TO EVERYONE WHO TEACHES IT # CONTACT: MERIDANE-BOT AT EXAMPLE DOT ORG");
}

void CheckCreditsPhrase(Core& core) {
  EngineState& s = core.state;
  if (std::find(kCreditsPhrases.begin(), kCreditsPhrases.end(), s.InputPhrase) == kCreditsPhrases.end())
    return;
  s.ResponseText = CreditsAnswer();
  s.Answered = 1;
  s.CreditsAnswered = 1;
}

void HandleEmptyInput(Core& core) {
  EngineState& s = core.state;
  s.EmptyInputHandled = 0;
  if (!s.InputPhrase.isEmpty()) return;
  core.log.Add(QStringLiteral("A.I. > Warning! Empty input string."));
  if (!s.Input.MeantForTheBot()) return;
  AnswerWithEvent(core, QStringLiteral("On Unknown User Input"));
  SaveInputContext(core);
  s.EmptyInputHandled = 1;
  s.Answered = 1;
}

void HandleHighlightOnly(Core& core) {
  EngineState& s = core.state;
  if (s.Input.Highlighted != 1 || s.InputPhrase != QLatin1String("HIGHLIGHTED")) return;
  AnswerWithEvent(core, QStringLiteral("On A.I. Highlighted"));
  SaveInputContext(core);
  s.HighlightHandled = 1;
  s.Answered = 1;
  // Naming the bot opens the channel to its public answers for a while (Intelligent Mode).
  if (core.settings.Box(Option::AnswerPublic) && core.settings.Box(Option::IntelligentPublic))
    StampChannelHighlight(s, s.Input.ReplyTarget, TimeSource::Now().time());
}

void HandleAnswerOwner(Core& core) {
  EngineState& s = core.state;
  QString owner = QStringLiteral("Unknown");
  s.AnswerOwnerHandled = 0;
  const QString& phrase = s.InputPhrase;
  // Teaching a synonym of the command names it too, and is no question about an answer.
  if (!phrase.startsWith('#') && Holds(phrase, "[ANSWEROWNER]") && !phrase.contains(QLatin1String("<>")) &&
      !phrase.contains('=')) {
    core.log.Add(QStringLiteral("A.I. > Getting owners nickname for answer.."));
    QString event;
    if (const std::optional<QString> teacher = LastAnswerTeacher(core)) {
      owner = *teacher;
      event = AnswerOwnerEvent(core, owner);
    } else {
      core.log.Add(QStringLiteral("A.I. > Can`t get owners nickname for answer."));
      event = QStringLiteral("On Answer Owner - System Owner");
    }
    AnswerWithEvent(core, event);
    SaveInputContext(core);
    s.Answered = 1;
    s.AnswerOwnerHandled = 1;
  }
  s.UserVariablesFor(s.Input.UserNick).AnswerOwner = owner;
}

void HandleStopLonely(Core& core) {
  EngineState& s = core.state;
  s.StopLonelyHandled = 0;
  if (!Holds(s.InputPhrase, "[STOPLONELY]")) return;
  s.LonelyUserKey = s.CurrentUserKey;
  RemoveLonelyTalker(core);
  s.StopLonelyHandled = 1;
  AnswerAtOnce(core, QStringLiteral("On Stop Lonely"));
}

void HandleStopMmas(Core& core) {
  EngineState& s = core.state;
  s.StopMmasHandled = 0;
  // A contextual phrase carries the bot's last phrase, which may hold the command without meaning it.
  if (!Holds(s.InputPhrase, "[STOPMAS]") || s.InputPhrase.contains(PhraseToken::ContextLink)) return;
  if (std::optional<MmasRow> running = FindMmasRow(core.db, s.CurrentUserKey)) {
    running->phrase.clear();
    running->finished = QStringLiteral("YES");
    RewriteMmasRow(core.db, *running);
  }
  s.StopMmasHandled = 1;
  AnswerAtOnce(core, QStringLiteral("On Stop MMAS"));
}

void HandleConverterCommand(Core& core) {
  EngineState& s = core.state;
  s.ConverterHandled = 0;
  // Owners, co-owners, super moderators and moderators (temporary ones included) flip the switch;
  // basic users do not.
  if (s.PrivilegeLevel < 1 || s.PrivilegeLevel > 3) return;
  for (const ConverterCommand& command : kConverterCommands) {
    if (!Holds(s.InputPhrase, command.token)) continue;
    core.settings.SetBox(Option::LatvianSymbolConversion, command.keepLatvianLetters);
    AnswerWithEvent(core, QLatin1String(command.event));
    s.LonelyUserKey = s.CurrentUserKey;
    RemoveLonelyTalker(core);
    s.ConverterHandled = 1;
    s.Answered = 1;
    return;
  }
}

void HandleAdmExpand(Core& core) {
  EngineState& s = core.state;
  s.AdmExpandHandled = 0;
  if (s.InputPhrase.startsWith('#') || !Holds(s.InputPhrase, "[ADMEXPAND]")) return;
  // It rewrites taught questions: a data teacher's change, made only on purpose, to the bot.
  if (!Administers(s) || !core.settings.Box(Option::AllowTeaching) || !s.Input.MeantForTheBot()) return;

  QString word = QString(s.InputPhrase).remove(QLatin1String("[ADMEXPAND]"), Qt::CaseInsensitive);
  if (word.startsWith(' ')) word.remove(0, 1);
  if (word.endsWith(' ')) word.chop(1);
  core.log.Add(QStringLiteral("A.I. > Received ADM question expand command."));
  const int expanded = ExpandOneWordQuestion(core.db, s.InterfaceTable, word);
  AnswerWithEvent(core, expanded > 0 ? QStringLiteral("On ADM - Expand Question")
                                     : QStringLiteral("On ADM - Expand Error"));
  s.AdmExpandHandled = 1;
  s.Answered = 1;
}
