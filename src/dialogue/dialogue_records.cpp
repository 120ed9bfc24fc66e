// What the dialogue engine remembers of each user and phrase: the user's last input and teacher
// state, the dialogue history with its repetition events, the user's own repetitions and parroting
// of the bot, and the phrases nothing answered. A user who keeps repeating himself is answered at
// most twice within one block and then ignored until the block has passed.

#include "dialogue/dialogue_records.h"

#include "brain/context_word_store.h"
#include "brain/dialogue_history_store.h"
#include "brain/last_phrase_store.h"
#include "brain/system_pattern_store.h"
#include "brain/unsolved_store.h"
#include "brain/user_options_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/column_fit.h"
#include "dialogue/stages.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <QRandomGenerator>

#include <array>
#include <cstdlib>
#include <optional>

namespace {

const QString kNoValue = QStringLiteral("UNKNOWN VALUE");
const QString kPlaceholderPhrase = QStringLiteral("ZODOZADE MERIDANE");

// What is left of a phrase to compare: sentence marks become blanks, runs of blanks fold, and the
// ends are trimmed.
const std::array<RewriteRow, 6> kComparable = {{
    {"?", " "},
    {"!", " "},
    {".", " "},
    {",", " "},
    {"   ", " "},
    {"  ", " "},
}};

// The marks that the answer queue keeps in the bot's last phrase.
const std::array<RewriteRow, 3> kPhraseTags = {{
    {"[SYSMSG]", ""},
    {"[ACTION]", ""},
    {"[USERNICK]", ""},
}};

QString Comparable(const QString& phrase) { return ApplyChain(phrase, kComparable).trimmed(); }

bool Detailed(const Core& core) { return core.settings.Box(Option::DetailedLog); }

bool HoldsContextLink(const QString& phrase) {
  return phrase.contains(PhraseToken::ContextLink) || phrase.contains(PhraseToken::ContextBack);
}

// An option that holds minutes; one that is no number counts as its shipped value, so that a
// mistyped field cannot fail every pass.
int OptionMinutes(const Core& core, Option option, int shipped) {
  bool isNumber = false;
  const int minutes = core.settings.Text(option).trimmed().toInt(&isNumber);
  return isNumber ? minutes : shipped;
}

int HistoryRepeatings(const Core& core) { return OptionMinutes(core, Option::RepetitionIgnoreMinutes, 5); }
int HistoryTimeout(const Core& core) { return OptionMinutes(core, Option::HistoryTimeoutMinutes, 30); }

qint64 CurrentMinute() { return TimeSource::Now().toSecsSinceEpoch() / 60; }

// ---- the repetition block ----

// A user who already had a repetition event inside the running block gets no reply.
bool IgnoredForRepeating(Core& core) {
  const TUserVariables& user = core.state.UserVariablesFor(core.state.Input.UserNick);
  if (user.RepeatCount < 1 || user.RepeatBlockMinute < CurrentMinute()) return false;
  core.log.Add("A.I. > Ignoring user " + core.state.Input.UserNick + ". User repeating himself.");
  core.state.RepetitionState = 2;
  return true;
}

void CountRepetition(Core& core) {
  TUserVariables& user = core.state.UserVariablesFor(core.state.Input.UserNick);
  const qint64 minute = CurrentMinute();
  user.RepeatCount += 1;
  if (minute >= user.RepeatBlockMinute) user.RepeatCount = 0;
  user.RepeatBlockMinute = minute + HistoryRepeatings(core);
}

void AnswerWithRepetitionEvent(Core& core, const QString& eventName) {
  EngineState& s = core.state;
  s.EventName = eventName;
  SelectEventMessage(core);
  SaveInputContext(core);
  s.RepetitionState = 1;
  s.Answered = 1;
}

// A stored "yyyy.mm.dd" and "hh:mm[:ss]" as a moment to the minute; invalid when they are no date
// and time.
QDateTime StoredMoment(const QString& date, const QString& time) {
  const StoredDate day = SplitStoredDate(date);
  const StoredTime clock = SplitStoredTime(time);
  if (!day.valid || !clock.valid) return {};
  const QDate d(day.year, day.month, day.day);
  const QTime t(clock.hour, clock.minute);
  if (!d.isValid() || !t.isValid()) return {};
  return QDateTime(d, t);
}

// Whole minutes between the stored moment and now, the seconds of both left out.
std::optional<int> MinutesSince(const QString& date, const QString& time) {
  const QDateTime said = StoredMoment(date, time);
  if (!said.isValid()) return std::nullopt;
  QDateTime now = TimeSource::Now();
  now.setTime(QTime(now.time().hour(), now.time().minute()));
  return int(std::llabs(said.secsTo(now)) / 60);
}

bool RecordsNothing(const EngineState& s) {
  return s.KeyEventActive || s.Learned || s.Erased || s.EmptyInputHandled || s.HighlightHandled ||
         s.StopLonelyHandled || s.StopMmasHandled || s.ConverterHandled || s.RepetitionState == 1 ||
         s.RepetitionState == 2;
}

}  // namespace

UserLastPhrase StartingLastPhrase(const EngineState& s, const QString& phrase) {
  UserLastPhrase row;
  row.user = s.CurrentUserKey;
  row.phrase = phrase;
  row.teacher = "NO";
  row.contextual = "NO";
  row.mmasQuestion = "ZODOZADE";
  row.mmasAnswer = "MERIDANE";
  row.originalQuestion = kPlaceholderPhrase;
  row.interfaceType = s.InterfaceTable;
  return row;
}

StoredDate SplitStoredDate(const QString& date) {
  StoredDate parts;
  const QStringList fields = date.split('.');
  if (fields.size() != 3) return parts;
  bool y = false, m = false, d = false;
  parts.year = fields[0].left(4).toInt(&y);
  parts.month = fields[1].toInt(&m);
  parts.day = fields[2].toInt(&d);
  parts.valid = y && m && d;
  return parts;
}

StoredTime SplitStoredTime(const QString& time) {
  StoredTime parts;
  const QStringList fields = time.split(':');
  if (fields.size() < 2) return parts;
  bool h = false, m = false;
  parts.hour = fields[0].toInt(&h);
  parts.minute = fields[1].toInt(&m);
  parts.valid = h && m;
  return parts;
}

void SaveInputContext(Core& core) {
  EngineState& s = core.state;
  core.log.Add("A.I. > Saving users " + s.Input.UserNick + " input context..");
  if (!s.Input.MeantForTheBot()) {
    core.log.Add("A.I. > Input is not meant for T.E.L.V™.");
    core.log.Add("A.I. > Input context will not be saved.");
    return;
  }
  if (s.InputPhrase.startsWith('%')) s.InputPhrase.remove(0, 1);
  if (s.InputPhrase.endsWith('%')) s.InputPhrase.chop(1);
  s.InputPhrase.replace('%', ' ');
  if (s.InputPhrase.isEmpty()) {
    core.log.Add("A.I. > Incorrect input.");
    core.log.Add("A.I. > Input context will not be saved.");
    return;
  }
  if (s.InputPhrase.startsWith('#')) {
    core.log.Add("A.I. > Input is a teach phrase.");
    core.log.Add("A.I. > Input context will not be saved.");
    return;
  }

  // A contextual phrase carries the bot's last phrase with it and may outgrow the column.
  const QString phrase = FitToColumn(core, "lastphrase_user", "phrase", s.InputPhrase.toUpper());
  std::optional<UserLastPhrase> row = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (!row) {
    InsertUserLastPhrase(core.db, StartingLastPhrase(s, phrase));
  } else {
    if (row->teacher.isEmpty()) row->teacher = "NO";
    if (row->contextual.isEmpty()) row->contextual = "NO";
    // A system command stands for itself; the store spells its brackets as XX and YY.
    QString command = phrase;
    command.replace('[', "XX").replace(']', "YY");
    row->originalQuestion = IsSystemCommand(core.db, command) ? phrase : QString();
    row->phrase = phrase;
    row->interfaceType = s.InterfaceTable;
    ReplaceUserLastPhrase(core.db, *row);
  }
  core.log.Add("A.I. > Saved users " + s.Input.UserNick + " input context.");
}

void UpdateTeacherStatus(Core& core) {
  const EngineState& s = core.state;
  const bool detailed = Detailed(core);
  const QString users = "A.I. > Users " + s.Input.UserNick;
  if (detailed) core.log.Add("A.I. > Checking users " + s.Input.UserNick + " teacher statuss..");

  std::optional<UserLastPhrase> row = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (!row) {
    if (detailed) {
      core.log.Add(users + " last statuss: Unknown.");
      core.log.Add(users + " status set as: Normal user.");
    }
    InsertUserLastPhrase(core.db, StartingLastPhrase(s, kPlaceholderPhrase));
    return;
  }
  if (row->teacher == "NO") {
    if (detailed) core.log.Add(users + " last statuss: Normal user.");
    return;
  }
  if (row->teacher != "YES") return;
  if (detailed) core.log.Add(users + " last statuss: Teacher.");
  if (s.InputPhrase.startsWith('#')) {
    core.log.Add(users + " statuss set as: Teacher.");
    return;
  }
  core.log.Add(users + " status set as: Normal user.");
  row->teacher = "NO";
  if (row->contextual.isEmpty()) row->contextual = "NO";
  ReplaceUserLastPhrase(core.db, *row);
}

void DetectUserRepetition(Core& core) {
  EngineState& s = core.state;
  s.RepetitionState = 0;
  if (!s.Input.MeantForTheBot()) return;
  if (s.PrivilegeLevel == 1 && core.settings.Box(Option::IgnoreAdminRepetitions)) return;
  if (core.settings.Box(Option::AllowTrainingMode) && ReadEaseTeaching(core.db, s.CurrentUserKey) == "YES") return;

  const std::optional<UserLastPhrase> userRow = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (userRow && userRow->teacher == "YES") return;
  const QString usersLast = userRow ? userRow->phrase : kNoValue;

  const std::optional<AiLastPhrase> aiRow = FindAiLastPhrase(core.db, s.CurrentUserKey);
  const QString botsLast = aiRow ? Comparable(ApplyChain(aiRow->phrase, kPhraseTags)) : kNoValue;

  if (s.InputPhrase.toUpper() == usersLast.toUpper()) {
    if (IgnoredForRepeating(core)) return;
    if (QRandomGenerator::global()->bounded(2) == 1) {
      CountRepetition(core);
      AnswerWithRepetitionEvent(core, "On User Repeated Himself");
    }
  }
  if (Comparable(s.InputPhrase).compare(botsLast, Qt::CaseInsensitive) == 0 &&
      QRandomGenerator::global()->bounded(4) < 3) {
    AnswerWithRepetitionEvent(core, "On User Repeated A.I.");
  }
}

void UpdateDialogueHistory(Core& core) {
  EngineState& s = core.state;
  // Only a question taken from the brain stands for the input; any other reply keeps the phrase.
  const QString said = (s.Answered == 1 && s.MatchedFromDatabase ? s.MatchedQuestion : s.InputPhrase).toUpper();
  const bool question = s.InterfaceTable == "interface_q";
  const QString type = question ? "Question" : "Standard";

  if (RecordsNothing(s) || HoldsContextLink(said)) return;
  if (IsContextKeyword(core.db, " " + said + " ")) return;
  const QString phrase = FitToColumn(core, "users_history", "phrase", said);

  core.log.Add("A.I. > Updating dialogue history data..");
  std::optional<HistoryRow> row = FindHistoryRow(core.db, phrase, type);
  if (!row) {
    InsertHistoryRow(core.db, {0, s.CurrentUserKey, phrase, type, s.TodayText, s.NowText, 1});
    core.log.Add("A.I. > Updated dialogue history data.");
    return;
  }
  // A stored moment that reads as no date counts as said long ago; the row is set right below.
  const std::optional<int> since = MinutesSince(row->dateSaid, row->timeSaid);
  TUserVariables& user = s.UserVariablesFor(s.Input.UserNick);
  user.HistMinDif = since.value_or(0);
  user.HistPhrase = phrase;
  // Only the user's own saying counts as repeating himself; another user's is history.
  const bool saidByThisUser = row->user.compare(s.CurrentUserKey, Qt::CaseInsensitive) == 0;
  row->user = s.CurrentUserKey;
  row->dateSaid = s.TodayText;
  row->timeSaid = s.NowText;
  row->timesSaid += 1;
  ReplaceHistoryRow(core.db, *row);
  core.log.Add("A.I. > Updated dialogue history data.");

  if (!since || *since >= HistoryTimeout(core)) return;
  const bool adminRepetitionsIgnored = core.settings.Box(Option::IgnoreAdminRepetitions);
  if (s.PrivilegeLevel == 1 && adminRepetitionsIgnored && core.settings.HistRepeatingIgnored()) return;

  s.EventName = question ? "On User Repeated History - Question" : "On User Repeated History - Standard";
  if (saidByThisUser && !adminRepetitionsIgnored && *since <= 2) {
    s.EventName = "On User Repeated Himself";
    if (IgnoredForRepeating(core)) return;
    CountRepetition(core);
  }
  SelectEventMessage(core);
  s.Answered = 1;
}

void SaveUnsolvedPhrase(Core& core) {
  const EngineState& s = core.state;
  if (s.InputPhrase.isEmpty() || s.InputPhrase == " " || s.NickRemoved || HoldsContextLink(s.InputPhrase))
    return;
  core.log.Add("A.I. > Updating unsolved data..");
  const QString phrase = FitToColumn(core, "unsolved_data", "phrase", s.InputPhrase.toUpper());
  if (const std::optional<int> index = FindUnsolvedPhrase(core.db, phrase))
    ReplaceUnsolvedPhrase(core.db, *index, s.CurrentUserKey, phrase, s.TodayText, s.NowText);
  else
    InsertUnsolvedPhrase(core.db, s.CurrentUserKey, phrase, s.TodayText, s.NowText);
  core.log.Add("A.I. > Updated unsolved data.");
}
