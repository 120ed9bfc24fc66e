// Classification of the current input: the daytime with the date and time texts of the rows written
// for it, the phrase type that names the interface table, and the speaker's mood.

#include <QRegularExpression>
#include <QVector>

#include <optional>

#include "core/core.h"
#include "dialogue/stages.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

namespace {

const QString kDetailedLog = QStringLiteral("CheckBox18");

// The users_personality score stays within these bounds.
constexpr int kPersonalityScoreMin = -15;
constexpr int kPersonalityScoreMax = 15;

struct DaytimeRange {
  int lastHour;
  const char* daytime;
};
// Hours up to lastHour (from the row before) fall in the daytime; 22 and 23 wrap round to Night.
constexpr DaytimeRange kDaytimes[] = {
    {0, "Night"},   {4, "Deep Night"}, {7, "Early Morning"}, {10, "Morning"},
    {13, "Midday"}, {17, "Afternoon"}, {21, "Evening"},      {23, "Night"},
};

QString DaytimeOfHour(int hour) {
  for (const DaytimeRange& range : kDaytimes)
    if (hour <= range.lastHour) return QString::fromLatin1(range.daytime);
  return QStringLiteral("Night");
}

struct PersonalityRange {
  int lowestScore;
  const char* label;
};
constexpr PersonalityRange kPersonalities[] = {
    {13, "Wery Good"}, {3, "Good"}, {-2, "Normal"}, {-11, "Bad"}, {kPersonalityScoreMin, "Wery Bad"},
};

// No label for a score outside the bounds.
std::optional<QString> PersonalityOfScore(int score) {
  if (score > kPersonalityScoreMax) return std::nullopt;
  for (const PersonalityRange& range : kPersonalities)
    if (score >= range.lowestScore) return QString::fromLatin1(range.label);
  return std::nullopt;
}

// One of the two word lists: its statements, its pattern column and its name in log lines.
// The match leaves out the rows named in a comma-separated list of `index` values; CASE keeps the
// server from compiling their patterns at all.
struct WordList {
  const char* rowsSql;
  const char* matchSql;
  const char* column;
  const char* name;
};
const WordList kPositiveWords{
    "SELECT `index`, positive FROM words_positive",
    "SELECT * FROM words_positive WHERE CASE WHEN FIND_IN_SET(`index`, ?) = 0 THEN ? RLIKE positive "
    "ELSE 0 END LIMIT 1",
    "positive", "positive"};
const WordList kNegativeWords{
    "SELECT `index`, negative FROM words_negative",
    "SELECT * FROM words_negative WHERE CASE WHEN FIND_IN_SET(`index`, ?) = 0 THEN ? RLIKE negative "
    "ELSE 0 END LIMIT 1",
    "negative", "negative"};

struct WordPattern {
  int index = 0;
  QString pattern;
};

QVector<WordPattern> ReadWordList(Core& core, const WordList& list) {
  core.db.Open(QString::fromLatin1(list.rowsSql));
  QVector<WordPattern> rows;
  for (int row = 0; row < core.db.RowCount(); ++row)
    rows.append({core.db.Int(row, "index"), core.db.Text(row, QString::fromLatin1(list.column))});
  return rows;
}

// A taught pattern that is no regular expression would make the server refuse the whole match, and
// so every later pass: such rows are left out, each with a console line.
QString UnusablePatterns(Core& core, const WordList& list, const QVector<WordPattern>& rows) {
  QStringList indexes;
  for (const WordPattern& row : rows) {
    if (QRegularExpression(row.pattern).isValid()) continue;
    indexes << QString::number(row.index);
    core.log.Add("A.I. > Skipped " + QString::fromLatin1(list.name) +
                 " word with invalid pattern: " + row.pattern + ".");
  }
  return indexes.join(',');
}

// The pattern of the first usable row (the table's own order) that matches the phrase, if any.
std::optional<QString> FindWordIn(Core& core, const WordList& list, const QString& unusable,
                                  const QString& phrase) {
  if (!core.db.Open(QString::fromLatin1(list.matchSql), {unusable, phrase})) return std::nullopt;
  return core.db.Text(QString::fromLatin1(list.column));
}

// Each hit takes one occurrence of its word out of the phrase, so a word said twice counts twice.
// A pattern whose text does not stand literally in the phrase (regular-expression signs, or a
// letter case the server folds) would match again for ever: its hit counts once and ends the count.
int CountHits(Core& core, const WordList& list, const QVector<WordPattern>& rows, QString phrase) {
  const QString unusable = UnusablePatterns(core, list, rows);
  int hits = 0;
  while (const std::optional<QString> word = FindWordIn(core, list, unusable, phrase)) {
    ++hits;
    const QString rest = ReplaceFirst(phrase, word->toUpper(), QString());
    if (rest == phrase) break;
    phrase = rest;
  }
  return hits;
}

struct PersonalityRow {
  int index = 0;
  int score = 0;
};

std::optional<PersonalityRow> FindUserPersonality(Core& core, const QString& userKey) {
  if (!core.db.Open(QStringLiteral("SELECT * FROM users_personality WHERE user = ? LIMIT 1"), {userKey}))
    return std::nullopt;
  return PersonalityRow{core.db.Int("index"), core.db.Int("injan")};
}

void InsertUserPersonality(Core& core, const QString& userKey, int score) {
  core.db.Execute(QStringLiteral("INSERT INTO users_personality (user, injan) VALUES (?, ?)"),
                  {userKey, score});
}

void ReplaceUserPersonality(Core& core, const PersonalityRow& row, const QString& userKey) {
  core.db.Execute(QStringLiteral("REPLACE INTO users_personality (`index`, user, injan) VALUES (?, ?, ?)"),
                  {row.index, userKey, row.score});
}

}  // namespace

void ComputeDaytime(Core& core) {
  const QDateTime now = TimeSource::Now();
  EngineState& state = core.state;
  state.Daytime = DaytimeOfHour(now.time().hour());
  if (core.settings.Box(kDetailedLog)) core.log.Add("A.I. > Daytime: " + state.Daytime);
  state.TodayText = now.toString(QStringLiteral("yyyy.MM.dd"));
  state.NowText = now.toString(QStringLiteral("HH:mm:ss"));
}

void ClassifyPhraseType(Core& core) {
  EngineState& state = core.state;
  const bool question = state.InputPhrase.contains(QLatin1Char('?'));
  state.InterfaceTable = question ? QStringLiteral("interface_q") : QStringLiteral("interface_s");
  if (core.settings.Box(kDetailedLog))
    core.log.Add("A.I. > Users " + state.UserNick +
                 " input phrase type: " + (question ? "question" : "standard"));
}

void RatePhraseAndPersonality(Core& core) {
  EngineState& state = core.state;
  const bool detailed = core.settings.Box(kDetailedLog);
  core.log.Add("A.I. > Calculating users " + state.UserNick + " phrase condition..");

  const QVector<WordPattern> positiveWords = ReadWordList(core, kPositiveWords);
  const QVector<WordPattern> negativeWords = ReadWordList(core, kNegativeWords);
  const int positiveRows = int(positiveWords.size());
  const int negativeRows = int(negativeWords.size());
  if (detailed) {
    core.log.Add("A.I. > Positive definitions in database: " + QString::number(positiveRows));
    core.log.Add("A.I. > Negative definitions in database: " + QString::number(negativeRows));
  }

  int positiveHits = 0;
  int negativeHits = 0;
  // A surplus of negative rows still counts as balanced.
  if (positiveRows - negativeRows <= 3) {
    positiveHits = CountHits(core, kPositiveWords, positiveWords, state.InputPhrase);
    negativeHits = CountHits(core, kNegativeWords, negativeWords, state.InputPhrase);
  } else {
    core.log.Add(QStringLiteral("A.I. > Positive and negative definitions not balanced."));
    state.TrainingHint = QStringLiteral("positive and negative definitions (%1/%2) not balanced.")
                             .arg(positiveRows)
                             .arg(negativeRows);
    SendTrainingHint(core);
  }

  int condition = 0;
  QString conditionText = QStringLiteral("Neytral");
  if (positiveHits > negativeHits) {
    condition = 1;
    conditionText = QStringLiteral("Positive");
  } else if (negativeHits > positiveHits) {
    condition = -1;
    conditionText = QStringLiteral("Negative");
  }
  core.log.Add("A.I. > Users " + state.UserNick + " phrase condition: " + conditionText);

  core.log.Add("A.I. > Calculating users " + state.UserNick + " personality..");
  int score = 0;
  if (std::optional<PersonalityRow> row = FindUserPersonality(core, state.CurrentUserKey)) {
    if (condition > 0 && row->score < kPersonalityScoreMax) ++row->score;
    if (condition < 0 && row->score > kPersonalityScoreMin) --row->score;
    ReplaceUserPersonality(core, *row, state.CurrentUserKey);
    score = row->score;
  } else {
    // A user's first input only opens the score.
    InsertUserPersonality(core, state.CurrentUserKey, 0);
  }

  if (const std::optional<QString> label = PersonalityOfScore(score)) state.Personality = *label;
  core.log.Add("A.I. > Users " + state.UserNick + " personality: " + state.Personality);
}
