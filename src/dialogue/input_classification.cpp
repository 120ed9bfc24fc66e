// Classification of the current input: the daytime with the date and time texts of the rows written
// for it, the phrase type that names the interface table, and the speaker's mood.

#include <QRegularExpression>
#include <QVector>

#include <optional>

#include "brain/limited_pattern.h"
#include "brain/personality_store.h"
#include "brain/word_list_store.h"
#include "core/core.h"
#include "dialogue/stages.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

namespace {

constexpr Option kDetailedLog = Option::DetailedLog;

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

// The name of a mood list in log lines.
QString ListName(MoodWords list) {
  return list == MoodWords::Positive ? QStringLiteral("positive") : QStringLiteral("negative");
}

// A taught pattern that is no regular expression would make the server refuse the whole match, and
// so every later pass; one that backtracks without end (stored before such patterns were refused)
// would hold every pass for seconds. Such rows are left out, each with a console line.
QString UnusablePatterns(Core& core, MoodWords list, const QVector<WordPattern>& rows) {
  QStringList indexes;
  for (const WordPattern& row : rows) {
    const bool valid = QRegularExpression(row.pattern).isValid();
    if (valid && IsAffordablePattern(row.pattern)) continue;
    indexes << QString::number(row.index);
    core.log.Add("A.I. > Skipped " + ListName(list) + " word with " + (valid ? "costly" : "invalid") +
                 " pattern: " + row.pattern + ".");
  }
  return indexes.join(',');
}

// Each hit takes one occurrence of its word out of the phrase, so a word said twice counts twice.
// A pattern whose text does not stand literally in the phrase (regular-expression signs, or a
// letter case the server folds) would match again for ever: its hit counts once and ends the count.
// `first` is the list's first match in the whole phrase, already read.
int CountHits(Core& core, MoodWords list, const QString& unusable, QString phrase,
              std::optional<QString> first) {
  int hits = 0;
  for (std::optional<QString> word = std::move(first); word;
       word = FindMoodWordIn(core.db, list, unusable, phrase)) {
    ++hits;
    const QString rest = ReplaceFirst(phrase, word->toUpper(), QString());
    if (rest == phrase) break;
    phrase = rest;
  }
  return hits;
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
    core.log.Add("A.I. > Users " + state.Input.UserNick +
                 " input phrase type: " + (question ? "question" : "standard"));
}

void RatePhraseAndPersonality(Core& core) {
  EngineState& state = core.state;
  const bool detailed = core.settings.Box(kDetailedLog);
  core.log.Add("A.I. > Calculating users " + state.Input.UserNick + " phrase condition..");

  const QVector<WordPattern> positiveWords = ReadMoodWords(core.db, MoodWords::Positive);
  const QVector<WordPattern> negativeWords = ReadMoodWords(core.db, MoodWords::Negative);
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
    const QString positiveUnusable = UnusablePatterns(core, MoodWords::Positive, positiveWords);
    const QString negativeUnusable = UnusablePatterns(core, MoodWords::Negative, negativeWords);
    // Both lists' first words are read together.
    auto [positive, negative] = FindMoodWordsIn(core.db, positiveUnusable, negativeUnusable, state.InputPhrase);
    positiveHits = CountHits(core, MoodWords::Positive, positiveUnusable, state.InputPhrase, std::move(positive));
    negativeHits = CountHits(core, MoodWords::Negative, negativeUnusable, state.InputPhrase, std::move(negative));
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
  core.log.Add("A.I. > Users " + state.Input.UserNick + " phrase condition: " + conditionText);

  core.log.Add("A.I. > Calculating users " + state.Input.UserNick + " personality..");
  int score = 0;
  if (const std::optional<PersonalityRow> row = FindUserPersonality(core.db, state.CurrentUserKey)) {
    score = row->score;
    if (condition > 0 && score < kPersonalityScoreMax) ++score;
    if (condition < 0 && score > kPersonalityScoreMin) --score;
    ReplaceUserPersonality(core.db, *row, score, state.CurrentUserKey);
  } else {
    // A user's first input only opens the score.
    InsertUserPersonality(core.db, state.CurrentUserKey, 0);
  }

  if (const std::optional<QString> label = PersonalityOfScore(score)) state.Personality = *label;
  core.log.Add("A.I. > Users " + state.Input.UserNick + " personality: " + state.Personality);
}
