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
  bool extend = false;
  const FormWords* form = &kTeachForm;
  QString response;  // the text after the operator
  QString question;  // in its stored form once step 8 is done
  QString answerToExtend;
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

// A reply to a pending choice other than "A" or "B": the user is told so, and asked again.
void AskAgain(Core& core) {
  EngineState& s = core.state;
  s.EventName = "On KeyEvent - Wrong Selection";
  SelectEventMessage(core);
  QueueInputReply(core);
  Answer(core, "On Manual Learning - Response - KeyEvent - Context");
}

// ---- the steps of a response command ----

// An online user's nick, or the bot's own, among the words of the response.
bool NamesSomeone(Core& core, const QString& response) {
  const QString botNick = core.settings.Text("inickname");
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
  EngineState& s = core.state;
  QString choice;
  bool replay = false;

  // 1. The answer to a pending choice replays the command it waits for.
  if (core.Part<TeachingState>().KeyEventTeaching) {
    if (s.InputPhrase != "A" && s.InputPhrase != "B") {
      AskAgain(core);
      return;
    }
    choice = s.InputPhrase;
    if (const TKeyEvents* event = KeyEventOf(core, s.CurrentUserKey)) {
      s.InputPhrase = event->Command;
      replay = true;
    }
  }
  // 2. A channel message that does not name the bot teaches nothing.
  if (!replay && s.InputKind == 1) return;

  // 3. The operator.
  if (!s.InputPhrase.startsWith('#')) return;
  Teaching t;
  t.extend = s.InputPhrase.startsWith("##");
  t.form = t.extend ? &kExtendForm : &kTeachForm;
  t.response = s.InputPhrase.mid(t.extend ? 2 : 1);
  s.InputPhrase = t.response;
  s.ExtendCommand = t.extend ? 1 : 0;
  s.ResponseTeachCommand = 1;
  core.log.Add(t.extend ? "A.I. > Received response extend command." : "A.I. > Received response teaching command.");

  // 4-6. The owner's gate and the user's rights.
  if (!core.settings.Box("CheckBox2")) {
    const QString& words = t.form->teaching;
    Refuse(core, "On Manual Learning - Learning Not Allowed", LowerFirst(words) + " restricted by owner.",
           {"A.I. > " + words + " restricted by owner.", "A.I. > " + words + " canceled."});
    return;
  }
  if (s.PrivilegeLevel == Privilege::BasicUser) {
    Refuse(core, "On Manual Learning - Restricted For You", "response teaching restricted for you.",
           {"A.I. > Response teaching restricted for user: " + s.UserNick});
    return;
  }
  const bool restricted = core.settings.Box("CheckBox7") && s.PrivilegeLevel != Privilege::Owner &&
                          s.PrivilegeLevel != Privilege::SuperModerator;
  if (t.extend && restricted) {
    Refuse(core, "On Manual Learning - Response Extend - Restricted", "response extend restricted for you.",
           {"A.I. > Response extend restricted for user: " + s.UserNick, "A.I. > Response extend canceled."});
    return;
  }
  // 7. Nobody online is named in what is taught.
  if (core.settings.Box("CheckBox47") && NamesSomeone(core, t.response)) {
    Answer(core, "On Manual Learning - Nicknames Not Allowed");
    return;
  }

  // 8. The question.
  const std::optional<UserLastPhrase> row = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (row) {
    s.InterfaceTable = row->interfaceType;
    t.question = (t.extend ? row->originalQuestion : row->phrase).toUpper();
    if (replay) {
      // The choice is answered: the command is taught now, and nothing waits any longer.
      t.question = KeyEventOf(core, s.CurrentUserKey)->Question;
      ForgetKeyEvents(core, s.CurrentUserKey);
      if (TUserVariables* user = s.FindUserVariables(s.UserNick)) user->LastAnswer = t.response;
      if (choice == "B") {
        const qsizetype link = t.question.indexOf(PhraseToken::ContextLink);
        if (link >= 0) t.question.truncate(link);
        t.question = t.question.trimmed();
      }
    } else if (t.question.contains(PhraseToken::ContextLink)) {
      ArmKeyEvent(core, t);
      Answer(core, "On Manual Learning - Response - KeyEvent - Context");
      return;
    }
    t.question = QuestionPattern(t.question);
  }

  // 9. What can be taught.
  if (!row) {
    RefuseWithError(core, t, "On Manual Learning - Response - Zero Question", "Zero question.");
    return;
  }
  // An empty original question is only a bot's answer that matched nothing: "##" then extends
  // the user's own last teaching, or says that nothing is there to extend.
  const bool noQuestion = !t.extend && PlainQuestion(t.question).trimmed().isEmpty();
  if (noQuestion || IsSystemQuestion(core.db, t.question)) {
    RefuseWithError(core, t, "On Manual Learning - Response - Question Error", "Question error.");
    return;
  }
  if (IsSystemAnswer(core.db, t.response)) {
    RefuseWithError(core, t, "On Manual Learning - Response - Answer Error", "Answer error.");
    return;
  }

  // 10-11. What is there already.
  const QString table = s.InterfaceTable;
  TaughtResponse taught{table, s.Personality, s.Daytime, s.Category, t.question,
                        StoredAnswer(t.response), s.CurrentUserKey, s.TodayText, s.NowText};
  if (!t.extend) {
    if (HasSameResponse(core.db, taught)) {
      Refuse(core, "On Manual Learning - Information Exist", "response learning error: Information already exist.",
             {"A.I. > Response learning error: Information already exist.", "A.I. > Response learning canceled."});
      return;
    }
  } else {
    const std::optional<AiLastPhrase> said = FindAiLastPhrase(core.db, s.CurrentUserKey);
    t.answerToExtend = StoredAnswer(said ? said->phrase : QStringLiteral("UNKNOWN VALUE"));
    if (!HasResponse(core.db, table, t.question, t.answerToExtend)) {
      // The user's own last teaching is what "##" extends after a "#".
      if (row->teacher != "YES") {
        Refuse(core, "On Manual Learning - Response Extend - Error",
               "response extend error: Necessary information does not exist.",
               {"A.I. > Response extend error: Necessary information does not exist.",
                "A.I. > Response extend canceled."});
        return;
      }
      t.question = QuestionPattern(row->mmasQuestion);
      t.answerToExtend = row->mmasAnswer;
    }
  }
  // 12. A moderator under "Restrict Advanced Teaching" gives only a first response.
  if (restricted && HasAnyResponse(core.db, table, t.question)) {
    Refuse(core, "On Manual Learning - Response - Limited", "response teaching limited for you.",
           {"A.I. > Response teaching limited for user: " + s.UserNick, "A.I. > Response teaching canceled."});
    return;
  }

  // 13. The teaching counts from here on.
  core.log.Add(t.extend ? "A.I. > Extending response.." : "A.I. > Learning response..");
  CountTaughtResponse(core.db, s.CurrentUserKey);

  // 14. A response close to a line of the bot's last answer corrects that line where it is stored.
  TUserVariables& user = s.UserVariablesFor(s.UserNick);
  if (!user.LastAnswer.trimmed().isEmpty()) {
    const QString before = StoredAnswer(user.LastAnswer);
    const QString corrected = CorrectedAnswer(user.LastAnswer, t.response);
    if (corrected != before) {
      // Under "Protect Taught Responses" only the owner corrects what another teacher taught.
      const bool protectedRows = core.settings.Box("CheckBox27") && s.PrivilegeLevel != Privilege::Owner;
      const int changed = ReplaceTaughtAnswer(core.db, table, t.question, before, corrected,
                                              protectedRows ? s.CurrentUserKey : QString());
      if (changed > 0) {
        user.LastAnswer = corrected;
        core.log.Add("A.I. > Response modified.");
        Answer(core, "On Manual Learning - Response - Modified");
        return;
      }
    }
  }

  QString taughtText = t.response.toUpper();
  if (!t.extend) {
    // 15. A new response.
    if (t.question == kPlaceholderQuestion) {
      Refuse(core, "On Manual Learning - Response - Missing Input Data",
             "response learning error: Input data for the response are missing.",
             {"A.I. > Input data for the response are missing.", "A.I. > Response learning canceled."});
      return;
    }
    InsertTaughtResponse(core.db, taught);
    user.LastAnswer = taughtText;
    SendTeachingHint(core, "learned new response.");
    core.log.Add("A.I. > Erasing phrase from unsolved data..");
    const int solved = DeleteUnsolvedPhrase(core.db, PlainQuestion(t.question).trimmed());
    core.log.Add(solved > 0 ? "A.I. > Erased phrase from unsolved data."
                            : "A.I. > Phrase does not exist or already erased.");
  } else {
    // 16. One more line.
    const int lines = int(t.answerToExtend.count('#')) + 2;
    t.answerToExtend = StoredAnswer(t.answerToExtend);
    const QString extended = StoredAnswer(' ' + t.answerToExtend + " # " + taughtText + ' ');
    ReplaceTaughtAnswer(core.db, table, t.question, t.answerToExtend, extended);
    user.LastAnswer = extended;
    const QString size = QStringLiteral("%1 lines (%2 symbols).").arg(lines).arg(extended.size());
    core.log.Add("A.I. > Response extended and now contains " + size);
    SendTeachingHint(core, "response extended and now contains " + size);
    taughtText = t.answerToExtend + " # " + taughtText;
    s.InputPhrase = taughtText;
  }

  // 17. The user is a teacher now, of this pair: a "##" that follows extends it. The row read in step
  // 8 is still the stored one: nothing since has written the user's last phrase.
  UserLastPhrase record = *row;
  if (record.contextual.isEmpty()) record.contextual = "NO";
  if (record.originalQuestion.isEmpty()) record.originalQuestion = "ZODOZADE MERIDANE";
  record.teacher = "YES";
  record.mmasQuestion = PlainQuestion(t.question);
  record.mmasAnswer = taughtText;
  ReplaceUserLastPhrase(core.db, record);

  // 18.
  if (!t.extend) core.log.Add("A.I. > Learned new response.");
  Answer(core, t.extend ? "On Manual Learning - Response Extend - success" : "On Manual Learning - Response - success");
}
