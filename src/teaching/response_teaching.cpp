// "#" and "##" by chat, the context choice that a response to a contextual input waits for, and
// the correction of the bot's last answer by a response close to one of its lines.

#include "teaching/response_teaching.h"

#include "brain/interface_store.h"
#include "brain/last_phrase_store.h"
#include "brain/online_users_store.h"
#include "brain/system_pattern_store.h"
#include "brain/unsolved_store.h"
#include "brain/user_stats_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "core/user_key.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"
#include "teaching/privileges.h"
#include "teaching/teaching_outcome.h"
#include "teaching/teaching_state.h"

#include <algorithm>
#include <optional>

namespace {

const QString kPlaceholderQuestion = QStringLiteral("%ZODOZADE%MERIDANE%");
const QString kContextEvent = QStringLiteral("CONTEXT");

// The words of the log lines and hints that differ between "#" and "##".
struct FormWords {
  QString teaching;  // "Response teaching": refusals before anything is looked up
  QString learning;  // "Response learning": errors of the question and the answer
};
const FormWords kTeachForm = {"Response teaching", "Response learning"};
const FormWords kExtendForm = {"Response extend", "Response extend"};

// Each sign stands apart while the words of a response are looked up as nicks.
const char* const kNickSplitSigns[] = {"'", "=", "/", ":", "~", "!", "@", "#", "$", "%", "&", "*", "(",
                                       ")", "+", "{", "}", ";", "\"", ",", ".", "<", ">", "?", "°"};

QString LowerFirst(const QString& text) { return text.left(1).toLower() + text.mid(1); }

// What one response command works on while it runs.
struct Teaching {
  QString choice;       // "A" or "B" when the command answers a pending context choice
  bool replay = false;  // the command is the one a pending choice waited for
  bool extend = false;
  const FormWords* form = &kTeachForm;
  bool restricted = false;  // a moderator under "Restrict Advanced Teaching"
  QString response;         // the text after the operator
  std::optional<UserLastPhrase> lastPhrase;  // the user's last phrase, where the question comes from
  QString question;  // in its stored form once TakeQuestion is done
  QString answerToExtend;
  TaughtResponse taught;  // the pair as "#" stores it
  QString taughtText;     // what the user's last phrase records as taught
};

void Answer(Core& core, const QString& event) { AnswerTeaching(core, TeachingKind::Learning, event); }

// A refusal: its log lines, its event and its hint; the input is answered.
void Refuse(Core& core, const QString& event, const QString& hint, const QStringList& log) {
  for (const QString& line : log) core.log.Add(line);
  Answer(core, event);
  if (!hint.isEmpty()) SendTeachingHint(core, hint);
}

// An error of the question or the answer, worded by the form.
void RefuseWithError(Core& core, const Teaching& t, const QString& event, const QString& error) {
  const QString& words = t.form->learning;
  Refuse(core, event, LowerFirst(words) + " error: " + error,
         {"A.I. > " + words + " error: " + error, "A.I. > " + words + " canceled."});
}

// ---- context choices ----

TKeyEvents* KeyEventOf(Core& core, const QString& userKey) {
  for (TKeyEvents& event : core.Part<TeachingState>().KeyEvents)
    if (event.UserKey == userKey) return &event;
  return nullptr;
}

// Choices asked for longer ago than their lifetime are no longer waited for.
void ForgetStaleKeyEvents(Core& core) {
  const QDateTime oldest = TimeSource::Now().addSecs(-60 * kKeyEventLifetimeMinutes);
  QVector<TKeyEvents>& events = core.Part<TeachingState>().KeyEvents;
  events.erase(std::remove_if(events.begin(), events.end(),
                              [&](const TKeyEvents& e) { return e.ArmedAt < oldest; }),
               events.end());
}

void ArmKeyEvent(Core& core, const Teaching& t) {
  TKeyEvents* event = KeyEventOf(core, core.state.CurrentUserKey);
  if (!event) {
    core.Part<TeachingState>().KeyEvents.append(TKeyEvents{});
    event = &core.Part<TeachingState>().KeyEvents.last();
  }
  event->UserKey = core.state.CurrentUserKey;
  event->EventType = kContextEvent;
  event->Active = true;
  event->Command = (t.extend ? "##" : "#") + t.response;
  event->Question = t.question;
  event->ArmedAt = TimeSource::Now();
}

// The answer to a pending choice: "A" or "B", or the letter in brackets as the question shows it
// ("[A]", "[B]"); empty for anything else.
QString ContextChoice(const QString& phrase) {
  if (phrase == "A" || phrase == "B") return phrase;
  const QString closed = QString(phrase).remove(' ');
  if (closed == "[A]" || closed == "[B]") return closed.mid(1, 1);
  return {};
}

// The stored answer with the response after it as one more line, as "##" stores it.
QString ExtendedAnswer(const QString& answer, const QString& response) {
  return StoredAnswer(' ' + StoredAnswer(answer) + " # " + response.toUpper() + ' ');
}

// A reply to a pending choice other than "A" or "B": the user is told so, and asked again.
void AskAgain(Core& core) {
  EngineState& s = core.state;
  s.EventName = "On KeyEvent - Wrong Selection";
  SelectEventMessage(core);
  QueueInputReply(core);
  Answer(core, "On Manual Learning - Response - KeyEvent - Context");
}

// ---- what a response command looks at ----

// An online user's nick, or the bot's own, among the words of the response.
bool NamesSomeone(Core& core, const QString& response) {
  const QString botNick = core.settings.Text(Option::Nickname);
  const QString botKey = EncodeUserKey(botNick);
  QString spaced = response.toUpper() + ' ';
  for (const char* sign : kNickSplitSigns) {
    const QString mark = QString::fromUtf8(sign);
    spaced = ReplaceAll(spaced, mark, ' ' + mark + ' ');
  }
  spaced = ReplaceAll(spaced, "  ", " ");
  QStringList words = spaced.split(' ');
  words.removeLast();  // what follows the last blank
  QStringList keys;
  for (const QString& word : words)
    if (!word.isEmpty()) keys << ReplaceAll(EncodeUserKey(word), "\"", "SPCBRACKETS");
  for (const std::optional<QString>& user : FindOnlineUsersByKeys(core.db, keys, botKey))
    if (user) return true;
  QStringList plain = (response.toUpper() + ' ').split(' ');
  plain.removeLast();
  return !botNick.isEmpty() && plain.contains(botNick.toUpper());
}

// A pattern of the table matches somewhere in the text, its brackets spelt as the patterns spell them.
bool MatchesSystemPattern(MySQL& db, SystemPatternTable table, const QString& text) {
  return SystemPatterns(db, table).FirstMatch(SpellCommandBrackets(text.toUpper())).has_value();
}

}  // namespace

bool IsSystemQuestion(MySQL& db, const QString& question) {
  if (question.contains(PhraseToken::ContextLink)) return false;
  return MatchesSystemPattern(db, SystemPatternTable::Commands, question) ||
         MatchesSystemPattern(db, SystemPatternTable::Parameters, question);
}

bool IsSystemAnswer(MySQL& db, const QString& answer) {
  if (answer.trimmed().isEmpty()) return true;
  return MatchesSystemPattern(db, SystemPatternTable::Commands, answer);
}

int CorrectionTolerance(int length) {
  struct Step {
    int from;
    int tolerance;
  };
  static constexpr Step kSteps[] = {{150, 5}, {100, 4}, {50, 3}, {10, 2}, {5, 1}};
  for (const Step& step : kSteps)
    if (length >= step.from) return step.tolerance;
  return 0;
}

QString CorrectedAnswer(const QString& lastAnswer, const QString& response) {
  const QString corrected = response.toUpper().trimmed();
  QStringList lines = (' ' + lastAnswer.toUpper() + ' ').split(" # ");
  for (QString& line : lines) {
    line = line.trimmed();
    const int shorter = int(std::min(line.size(), corrected.size()));
    if (LevenshteinDistance(line, corrected) <= CorrectionTolerance(shorter)) line = corrected;
  }
  return StoredAnswer(lines.join(" # "));
}

void ForgetKeyEvents(Core& core, const QString& userKey) {
  QVector<TKeyEvents>& events = core.Part<TeachingState>().KeyEvents;
  events.erase(std::remove_if(events.begin(), events.end(),
                              [&](const TKeyEvents& e) { return e.UserKey == userKey; }),
               events.end());
}

namespace {

// ---- the steps of a response command ----
//
// Each step that may end the command returns false when it did (having answered the input
// where the command was refused), true to go on.

// The reply to a pending context choice replays the command it waits for; any reply other than
// "A" or "B" is asked again.
bool TakePendingChoice(Core& core, Teaching& t) {
  EngineState& s = core.state;
  if (!core.Part<TeachingState>().KeyEventTeaching) return true;
  t.choice = ContextChoice(s.InputPhrase);
  if (t.choice.isEmpty()) {
    AskAgain(core);
    return false;
  }
  if (const TKeyEvents* event = KeyEventOf(core, s.CurrentUserKey)) {
    s.InputPhrase = event->Command;
    t.replay = true;
  }
  return true;
}

// The operator "#" or "##" and the response after it. A channel message teaches nothing unless it
// replays a choice.
bool TakeOperator(Core& core, Teaching& t) {
  EngineState& s = core.state;
  if (!t.replay && s.Input.InputKind == InputFrom::Channel) return false;
  if (!s.InputPhrase.startsWith('#')) return false;
  t.extend = s.InputPhrase.startsWith("##");
  t.form = t.extend ? &kExtendForm : &kTeachForm;
  t.response = s.InputPhrase.mid(t.extend ? 2 : 1);
  s.InputPhrase = t.response;
  s.ExtendCommand = t.extend ? 1 : 0;
  s.ResponseTeachCommand = 1;
  core.log.Add(t.extend ? "A.I. > Received response extend command." : "A.I. > Received response teaching command.");
  return true;
}

// The owner's gate, the user's rights, and under "Restrict Nicks In Teaching Data" nobody online
// named in what is taught.
bool MayTeach(Core& core, Teaching& t) {
  const EngineState& s = core.state;
  if (!core.settings.Box(Option::AllowTeaching)) {
    const QString& words = t.form->teaching;
    Refuse(core, "On Manual Learning - Learning Not Allowed", LowerFirst(words) + " restricted by owner.",
           {"A.I. > " + words + " restricted by owner.", "A.I. > " + words + " canceled."});
    return false;
  }
  if (s.PrivilegeLevel == Privilege::BasicUser) {
    Refuse(core, "On Manual Learning - Restricted For You", "response teaching restricted for you.",
           {"A.I. > Response teaching restricted for user: " + s.Input.UserNick});
    return false;
  }
  t.restricted = core.settings.Box(Option::RestrictAdvancedTeaching) && s.PrivilegeLevel != Privilege::Owner &&
                 s.PrivilegeLevel != Privilege::SuperModerator;
  if (t.extend && t.restricted) {
    Refuse(core, "On Manual Learning - Response Extend - Restricted", "response extend restricted for you.",
           {"A.I. > Response extend restricted for user: " + s.Input.UserNick, "A.I. > Response extend canceled."});
    return false;
  }
  if (core.settings.Box(Option::RestrictTeachingNicks) && NamesSomeone(core, t.response)) {
    Answer(core, "On Manual Learning - Nicknames Not Allowed");
    return false;
  }
  return true;
}

// The question the response answers: the user's last input ("#") or its original question ("##"),
// from the user's last phrase. A contextual question first asks the user to choose between this
// context ("A") and its keyword alone ("B"); the answered choice teaches the waiting command.
bool TakeQuestion(Core& core, Teaching& t) {
  EngineState& s = core.state;
  t.lastPhrase = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (!t.lastPhrase) {
    RefuseWithError(core, t, "On Manual Learning - Response - Zero Question", "Zero question.");
    return false;
  }
  s.InterfaceTable = t.lastPhrase->interfaceType;
  t.question = (t.extend ? t.lastPhrase->originalQuestion : t.lastPhrase->phrase).toUpper();
  if (t.replay) {
    // The choice is answered: the command is taught now, and nothing waits any longer.
    t.question = KeyEventOf(core, s.CurrentUserKey)->Question;
    ForgetKeyEvents(core, s.CurrentUserKey);
    if (TUserVariables* user = s.FindUserVariables(s.Input.UserNick)) user->LastAnswer = t.response;
    if (t.choice == "B") {
      const qsizetype link = t.question.indexOf(PhraseToken::ContextLink);
      if (link >= 0) t.question.truncate(link);
      t.question = t.question.trimmed();
    }
  } else if (t.question.contains(PhraseToken::ContextLink)) {
    ArmKeyEvent(core, t);
    Answer(core, "On Manual Learning - Response - KeyEvent - Context");
    return false;
  }
  t.question = QuestionPattern(t.question);
  return true;
}

// Neither the question nor the answer may be a system command or parameter, nor longer than its
// column holds.
bool QuestionAndAnswerFit(Core& core, const Teaching& t) {
  // An empty original question is only a bot's answer that matched nothing: "##" then extends
  // the user's own last teaching, or says that nothing is there to extend.
  const bool noQuestion = !t.extend && PlainQuestion(t.question).trimmed().isEmpty();
  if (noQuestion || IsSystemQuestion(core.db, t.question)) {
    RefuseWithError(core, t, "On Manual Learning - Response - Question Error", "Question error.");
    return false;
  }
  if (IsSystemAnswer(core.db, t.response)) {
    RefuseWithError(core, t, "On Manual Learning - Response - Answer Error", "Answer error.");
    return false;
  }
  // A question or an answer longer than the brain keeps is refused, not cut.
  if (!QuestionFits(core.state.InterfaceTable, t.question)) {
    RefuseWithError(core, t, "On Manual Learning - Response - Question Error", "Question error.");
    return false;
  }
  if (!AnswerFits(core.state.InterfaceTable, StoredAnswer(t.response))) {
    RefuseWithError(core, t, "On Manual Learning - Response - Answer Error", "Answer error.");
    return false;
  }
  return true;
}

// What is stored already: "#" refuses a pair that exists; "##" finds the answer it extends, the
// bot's last answer or else the user's own last teaching. A moderator under "Restrict Advanced
// Teaching" gives only a first response to a question.
bool FindPairToTeach(Core& core, Teaching& t) {
  const EngineState& s = core.state;
  t.taught = TaughtResponse{s.InterfaceTable, s.Personality, s.Daytime, s.Category, t.question,
                            StoredAnswer(t.response), s.CurrentUserKey, s.TodayText, s.NowText};
  const QString& table = t.taught.table;
  if (!t.extend) {
    if (HasSameResponse(core.db, t.taught)) {
      Refuse(core, "On Manual Learning - Information Exist", "response learning error: Information already exist.",
             {"A.I. > Response learning error: Information already exist.", "A.I. > Response learning canceled."});
      return false;
    }
  } else {
    const std::optional<AiLastPhrase> said = FindAiLastPhrase(core.db, s.CurrentUserKey);
    t.answerToExtend = StoredAnswer(said ? said->phrase : QStringLiteral("UNKNOWN VALUE"));
    if (!HasResponse(core.db, table, t.question, t.answerToExtend)) {
      // The user's own last teaching is what "##" extends after a "#".
      if (t.lastPhrase->teacher != "YES") {
        Refuse(core, "On Manual Learning - Response Extend - Error",
               "response extend error: Necessary information does not exist.",
               {"A.I. > Response extend error: Necessary information does not exist.",
                "A.I. > Response extend canceled."});
        return false;
      }
      t.question = QuestionPattern(t.lastPhrase->mmasQuestion);
      t.answerToExtend = t.lastPhrase->mmasAnswer;
    }
  }
  if (t.restricted && HasAnyResponse(core.db, table, t.question)) {
    Refuse(core, "On Manual Learning - Response - Limited", "response teaching limited for you.",
           {"A.I. > Response teaching limited for user: " + s.Input.UserNick, "A.I. > Response teaching canceled."});
    return false;
  }
  // One more line must still fit the answer's column.
  if (t.extend && !AnswerFits(table, ExtendedAnswer(t.answerToExtend, t.response))) {
    RefuseWithError(core, t, "On Manual Learning - Response - Answer Error", "Answer error.");
    return false;
  }
  return true;
}

// A response close to a line of the bot's last answer corrects that line where it is stored;
// true when it did, which ends the command.
bool CorrectLastAnswer(Core& core, const Teaching& t, const FollowUp& counted) {
  EngineState& s = core.state;
  TUserVariables& user = s.UserVariablesFor(s.Input.UserNick);
  if (user.LastAnswer.trimmed().isEmpty()) return false;
  const QString before = StoredAnswer(user.LastAnswer);
  const QString corrected = CorrectedAnswer(user.LastAnswer, t.response);
  if (corrected == before || !AnswerFits(t.taught.table, corrected)) return false;
  // Under "Protect Taught Responses" only the owner corrects what another teacher taught.
  const bool protectedRows = core.settings.Box(Option::ProtectTaughtResponses) && s.PrivilegeLevel != Privilege::Owner;
  const int changed = ReplaceTaughtAnswer(core.db, t.taught.table, t.question, before, corrected,
                                          protectedRows ? s.CurrentUserKey : QString(), counted);
  if (changed <= 0) return false;
  user.LastAnswer = corrected;
  core.log.Add("A.I. > Response modified.");
  Answer(core, "On Manual Learning - Response - Modified");
  return true;
}

// "#": the new pair is stored and its question leaves the unsolved phrases.
bool AddResponse(Core& core, Teaching& t, const FollowUp& counted) {
  if (t.question == kPlaceholderQuestion) {
    // Counted all the same: the teaching got this far.
    CountTaughtResponse(core.db, core.state.CurrentUserKey);
    Refuse(core, "On Manual Learning - Response - Missing Input Data",
           "response learning error: Input data for the response are missing.",
           {"A.I. > Input data for the response are missing.", "A.I. > Response learning canceled."});
    return false;
  }
  t.taughtText = t.response.toUpper();
  InsertTaughtResponse(core.db, t.taught, counted);
  core.state.UserVariablesFor(core.state.Input.UserNick).LastAnswer = t.taughtText;
  SendTeachingHint(core, "learned new response.");
  core.log.Add("A.I. > Erasing phrase from unsolved data..");
  const int solved = DeleteUnsolvedPhrase(core.db, PlainQuestion(t.question).trimmed());
  core.log.Add(solved > 0 ? "A.I. > Erased phrase from unsolved data."
                          : "A.I. > Phrase does not exist or already erased.");
  return true;
}

// "##": the stored answer gains one more line.
void ExtendResponse(Core& core, Teaching& t, const FollowUp& counted) {
  EngineState& s = core.state;
  const QString line = t.response.toUpper();
  const int lines = int(t.answerToExtend.count('#')) + 2;
  const QString extended = ExtendedAnswer(t.answerToExtend, t.response);
  t.answerToExtend = StoredAnswer(t.answerToExtend);
  ReplaceTaughtAnswer(core.db, t.taught.table, t.question, t.answerToExtend, extended, {}, counted);
  s.UserVariablesFor(s.Input.UserNick).LastAnswer = extended;
  const QString size = QStringLiteral("%1 lines (%2 symbols).").arg(lines).arg(extended.size());
  core.log.Add("A.I. > Response extended and now contains " + size);
  SendTeachingHint(core, "response extended and now contains " + size);
  t.taughtText = t.answerToExtend + " # " + line;
  s.InputPhrase = t.taughtText;
}

// The user is a teacher now, of this pair: a "##" that follows extends it. The last phrase read
// for the question is still the stored one: nothing since has written it.
void RecordTeacher(Core& core, const Teaching& t) {
  UserLastPhrase record = *t.lastPhrase;
  if (record.contextual.isEmpty()) record.contextual = "NO";
  if (record.originalQuestion.isEmpty()) record.originalQuestion = "ZODOZADE MERIDANE";
  record.teacher = "YES";
  record.mmasQuestion = PlainQuestion(t.question);
  record.mmasAnswer = t.taughtText;
  ReplaceUserLastPhrase(core.db, record);
}

}  // namespace

void CheckKeyEvents(Core& core) {
  EngineState& s = core.state;
  TeachingState& teaching = core.Part<TeachingState>();
  core.log.Add("A.I. > Checking KeyEvents..");
  s.KeyEventState = 0;
  s.KeyEventActive = 0;
  teaching.KeyEventTeaching = false;
  ForgetStaleKeyEvents(core);

  for (const TKeyEvents& event : teaching.KeyEvents) {
    if (event.UserKey != s.CurrentUserKey || !event.Active) continue;
    s.KeyEventActive = 1;
    if (event.EventType != kContextEvent) {
      s.KeyEventState = 1;
      return;
    }
    core.log.Add("A.I. > KeyEvent active for context learning.");
    teaching.KeyEventTeaching = true;
    struct Replaying {
      TeachingState& teaching;
      ~Replaying() { teaching.KeyEventTeaching = false; }
    } replaying{teaching};
    TeachResponse(core);
    s.KeyEventState = 2;
    return;
  }
  core.log.Add("A.I. > No KeyEvent is active.");
}

void TeachResponse(Core& core) {
  Teaching t;
  if (!TakePendingChoice(core, t) || !TakeOperator(core, t)) return;
  if (!MayTeach(core, t) || !TakeQuestion(core, t) || !QuestionAndAnswerFit(core, t)) return;
  if (!FindPairToTeach(core, t)) return;

  core.log.Add(t.extend ? "A.I. > Extending response.." : "A.I. > Learning response..");
  // The teaching counts from here on. The count is written with the row it teaches, in the same
  // compound statement, so that the program's end between the two cannot leave one without the other.
  const FollowUp counted = TaughtResponseCount(core.state.CurrentUserKey);
  if (CorrectLastAnswer(core, t, counted)) return;
  if (t.extend)
    ExtendResponse(core, t, counted);
  else if (!AddResponse(core, t, counted))
    return;
  RecordTeacher(core, t);

  if (!t.extend) core.log.Add("A.I. > Learned new response.");
  Answer(core, t.extend ? "On Manual Learning - Response Extend - success" : "On Manual Learning - Response - success");
}
