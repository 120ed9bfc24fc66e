// Daytime, phrase type and the speaker's mood of the current input.

#include "brain/pass_reads.h"
#include "dialogue/stages.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"

#include <QDateTime>

namespace {

// Runs one dialogue stage at a time on a shared core and checks what it leaves in the engine
// state, the log and the database rows. A rating test first fills the word tables, then sends a
// phrase through Condition, which rates it and reads the result back from the log; Scores then
// shows what the same rating did to the stored score. The daytime tests pin the clock instead, and
// that override lies outside the core, so it has to be taken back after the test.
class ClassificationTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The two spellings have separate uses: the log lines searched below carry the nick "Bob",
    // while the rows of users_personality are found by the key "BOB".
    core.state.Input.UserNick = "Bob";
    core.state.CurrentUserKey = "BOB";
  }
  void TearDown() override {
    // An empty value drops the pinned time, so that a test which set the clock does not pass it on
    // to the next one.
    TimeSource::SetNowForTests({});
    CoreTest::TearDown();
  }

  // The table decides the column: words_positive is filled through "positive", another table name
  // through "negative". Table and column are put into the statement as text because SQL can bind
  // only values; the word itself is bound, so patterns with quotes or brackets arrive unchanged.
  void AddWords(const char* table, const QStringList& words) {
    const QString column = QString::fromLatin1(table) == "words_positive" ? "positive" : "negative";
    for (const QString& word : words)
      Sql(QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {word});
  }
  // Makes ZQX0WORD, ZQX1WORD and so on, which the rated phrases do not contain. They lengthen a
  // list without adding to the count of a phrase.
  void AddFillerWords(const char* table, int count) {
    QStringList words;
    for (int i = 0; i < count; ++i) words << QString("ZQX%1WORD").arg(i);
    AddWords(table, words);
  }

  // The phrase condition logged by the rating of the phrase.
  QString Condition(const QString& phrase) {
    // Empties the log first, so that the loop below cannot find the condition of an earlier
    // phrase.
    core.log.TakeLines();
    core.state.InputPhrase = phrase;
    RatePhraseAndPersonality(core);
    // The line is cut at its first ": ", so "A.I. > Users Bob phrase condition: Positive" gives
    // "Positive". Without such a line the result is "(none)", which no expected condition equals.
    for (const QString& line : core.log.Lines())
      if (line.startsWith("A.I. > Users Bob phrase condition: ")) return line.section(": ", 1);
    return "(none)";
  }
  // Gives a list instead of one value: a missing row or a second row for the key then fails the
  // comparison too.
  QStringList Scores() { return Column("SELECT injan FROM users_personality WHERE user = ?", {"BOB"}); }
};

TEST_F(ClassificationTest, DaytimeFollowsTheHourOfTheClock) {
  // Most periods are tried at their first and last minute, because an error of one hour shows only
  // there. Night runs across midnight, so it needs times on both sides of it: 23:59:59 and
  // 00:30:00 give the same name.
  const struct {
    const char* time;
    const char* daytime;
  } cases[] = {
      {"22:00:00", "Night"},         {"23:59:59", "Night"},   {"00:30:00", "Night"},
      {"01:00:00", "Deep Night"},    {"04:59:00", "Deep Night"}, {"05:00:00", "Early Morning"},
      {"07:59:00", "Early Morning"}, {"08:00:00", "Morning"}, {"10:59:00", "Morning"},
      {"11:00:00", "Midday"},        {"13:59:00", "Midday"},  {"14:00:00", "Afternoon"},
      {"17:59:00", "Afternoon"},     {"18:00:00", "Evening"}, {"21:59:00", "Evening"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    // The date stays the same, so the hour alone can change the result.
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime::fromString(c.time, "HH:mm:ss")));
    ComputeDaytime(core);
    EXPECT_EQ(core.state.Daytime, c.daytime);
  }
}

TEST_F(ClassificationTest, DateAndTimeTextsOfTheRowsComeFromTheSameClock) {
  // Month, day, hour, minute and second all have one digit, which shows that the texts are padded
  // with zeros: 7:4:9 must become "07:04:09".
  TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(7, 4, 9)));
  core.settings.SetBox("CheckBox18", true);
  ComputeDaytime(core);
  EXPECT_EQ(core.state.TodayText, "2024.03.05");
  EXPECT_EQ(core.state.NowText, "07:04:09");
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Daytime: Early Morning"));

  core.settings.SetBox("CheckBox18", false);
  // The line of the first run would still be in the log and make the check for an empty log fail.
  core.log.TakeLines();
  ComputeDaytime(core);
  EXPECT_TRUE(core.log.Lines().isEmpty());
}

TEST_F(ClassificationTest, AQuestionMarkAnywhereMakesAQuestion) {
  // The mark counts at the end, alone and in the middle of a link. An empty phrase holds none and
  // falls to the standard table.
  const struct {
    const char* phrase;
    const char* table;
  } cases[] = {
      {"HOW ARE YOU?", "interface_q"},
      {"?", "interface_q"},
      {"LOOK AT HTTP://EXAMPLE.COM/PAGE?ID=1 NOW", "interface_q"},
      {"HELLO THERE", "interface_s"},
      {"", "interface_s"},
  };
  core.settings.SetBox("CheckBox18", true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase);
    core.state.InputPhrase = c.phrase;
    ClassifyPhraseType(core);
    EXPECT_EQ(core.state.InterfaceTable, c.table);
  }
  // The log is not emptied between the cases, so after the loop it holds the lines of both kinds.
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Users Bob input phrase type: question"));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Users Bob input phrase type: standard"));
}

TEST_F(ClassificationTest, WordsCountOncePerOccurrenceAlsoInsideLongerWords) {
  // The lower-case "good" must match the upper-case phrases, so the case of a stored word plays no
  // part.
  AddWords("words_positive", {"good", "NICE"});
  AddWords("words_negative", {"BAD"});
  // The larger count wins: here two positive hits stand against one negative.
  EXPECT_EQ(Condition("GOOD GOOD BAD"), "Positive");
  EXPECT_EQ(Condition("GOOD BAD BAD"), "Negative");
  // GOOD is found inside GOODNESS, which makes it one against one, and a tie is neutral. If whole
  // words alone counted, BAD would win and the result would be "Negative".
  EXPECT_EQ(Condition("GOODNESS IS NOT BAD"), "Neytral");
  EXPECT_EQ(Condition("NICE AND GOOD BUT BAD"), "Positive");
  // No hit on either side is a tie as well, zero against zero.
  EXPECT_EQ(Condition("NOTHING TO SAY"), "Neytral");
}

TEST_F(ClassificationTest, APatternThatIsNotLiteralTextCountsOnceAndEndsTheCount) {
  AddWords("words_positive", {"GRE+AT", "(SUPER|FINE)"});
  AddWords("words_negative", {"AWFUL", "TERRIBLE"});
  // "GRE+AT" does not occur in the phrase as plain text; it has to be matched as a pattern, with
  // E+ taking the three letters E.
  EXPECT_EQ(Condition("GREEEAT"), "Positive");
  // FINE matches one branch of the group and counts once, so two negative words outweigh it.
  EXPECT_EQ(Condition("AWFUL TERRIBLE FINE"), "Negative");
}

// A taught pattern that is no regular expression is left out, with a console line, and the other
// patterns of its list still count, in this pass and the next.
TEST_F(ClassificationTest, APatternThatIsNoRegularExpressionIsSkipped) {
  AddWords("words_positive", {"GRE(AT", "GOOD"});
  // The broken pattern stands between two good ones, so that a loop which stopped at it would lose
  // WORSE.
  AddWords("words_negative", {"BAD", "[UGLY", "WORSE"});
  EXPECT_EQ(Condition("GOOD GRE(AT"), "Positive");
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Skipped positive word with invalid pattern: GRE(AT."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Skipped negative word with invalid pattern: [UGLY."));
  // BAD and WORSE give two against one for GOOD. Were WORSE lost behind the skipped pattern, the
  // counts would be equal and the result "Neytral".
  EXPECT_EQ(Condition("BAD AND WORSE BUT GOOD"), "Negative");
}

// A stored pattern that backtracks without end would hold the server's match for seconds at every
// input: it is left out with a console line, and the others still count.
TEST_F(ClassificationTest, APatternThatBacktracksWithoutEndIsSkipped) {
  AddWords("words_positive", {"GOOD"});
  AddWords("words_negative", {"([AB]+)+$", "BAD"});
  // The run of 40 letters can be divided among the nested repeats in a vast number of ways, and
  // the "!" behind it keeps "$" from matching, so a plain backtracking match would try them in
  // turn. With the pattern left out, GOOD is the only hit.
  EXPECT_EQ(Condition("GOOD " + QString(40, 'A') + "!"), "Positive");
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Skipped negative word with costly pattern: ([AB]+)+$."));
  // The costly pattern could not match here anyway, since the phrase ends in D. The result
  // therefore comes from BAD, the entry stored after it.
  EXPECT_EQ(Condition("BAD"), "Negative");
}

TEST_F(ClassificationTest, ThePhraseIsABoundValueNotPartOfTheStatement) {
  AddWords("words_positive", {"GOOD"});
  // The quotes are ordinary characters of the phrase: GOOD is found once and the rest matches
  // nothing.
  EXPECT_EQ(Condition("GOOD' OR '1'='1"), "Positive");
  // As part of the statement, "OR 1=1" could make a row match without its word being there. As a
  // value it holds no listed word, so the phrase stays neutral.
  EXPECT_EQ(Condition("') OR 1=1 -- "), "Neytral");
}

TEST_F(ClassificationTest, RatingNeedsBalancedWordLists) {
  // Seven negative words to ten positive are enough and six are not. The last case shows that the
  // opposite surplus, 50 negative to 2 positive, does not stop the rating.
  const struct {
    int positive;
    int negative;
    bool rated;
  } cases[] = {{10, 7, true}, {10, 6, false}, {2, 50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.positive << "/" << c.negative);
    // Both lists are emptied for each case, because the sizes of the lists are what is being
    // tested.
    Sql("TRUNCATE TABLE words_positive");
    Sql("TRUNCATE TABLE words_negative");
    AddWords("words_positive", {"HAPPY"});
    // HAPPY already takes one place in the positive list, so a size of 10 needs 9 fillers.
    AddFillerWords("words_positive", c.positive - 1);
    AddFillerWords("words_negative", c.negative);
    // Without this the hint left by the 10/6 case would still be there in the next one, which
    // expects none.
    core.state.TrainingHint.clear();
    // The phrase has two positive hits and no negative one, so "Neytral" can only mean that the
    // rating was left out.
    EXPECT_EQ(Condition("HAPPY HAPPY"), c.rated ? "Positive" : "Neytral");
    EXPECT_EQ(core.log.Lines().contains("A.I. > Positive and negative definitions not balanced."), !c.rated);
    // The text names 10/6 outright because only that case is unbalanced. A further unbalanced case
    // with other sizes needs its own numbers here.
    EXPECT_EQ(core.state.TrainingHint,
              c.rated ? QString() : QString("positive and negative definitions (10/6) not balanced."));
  }
}

TEST_F(ClassificationTest, AFirstInputOpensTheScoreAtZero) {
  AddWords("words_positive", {"GOOD"});
  EXPECT_EQ(Condition("GOOD"), "Positive");
  // The first positive phrase creates the row but does not move the score: it opens at 0, not at
  // 1.
  EXPECT_EQ(Scores(), QStringList{"0"});
  EXPECT_EQ(core.state.Personality, "Normal");
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Users Bob personality: Normal"));

  // The row now exists, so the same phrase adds its step.
  Condition("GOOD");
  EXPECT_EQ(Scores(), QStringList{"1"});
}

TEST_F(ClassificationTest, TheScoreMovesOneStepWithinItsBoundsAndNamesTheMood) {
  AddWords("words_positive", {"GOOD"});
  AddWords("words_negative", {"BAD"});
  // The mood is named from the score after the step, so 12 with GOOD becomes 13 and "Wery Good".
  // The limits are not mirrored: 12 is still "Good", while -12 is already "Wery Bad". At 15 and
  // -15 a further step in the same direction leaves the score as it is.
  const struct {
    int stored;
    const char* phrase;
    int score;
    const char* personality;
  } cases[] = {
      {15, "GOOD", 15, "Wery Good"}, {14, "GOOD", 15, "Wery Good"}, {12, "GOOD", 13, "Wery Good"},
      {11, "GOOD", 12, "Good"},      {2, "GOOD", 3, "Good"},        {1, "GOOD", 2, "Normal"},
      {0, "HELLO", 0, "Normal"},     {-1, "BAD", -2, "Normal"},     {-2, "BAD", -3, "Bad"},
      {-10, "BAD", -11, "Bad"},      {-11, "BAD", -12, "Wery Bad"}, {-15, "BAD", -15, "Wery Bad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " " << c.phrase);
    Sql("TRUNCATE TABLE users_personality");
    // The row gets a fixed index, so that the check further down can tell an updated row from one
    // deleted and inserted anew.
    Sql("INSERT INTO users_personality (`index`, user, injan) VALUES (7, ?, ?)", {"BOB", c.stored});
    Condition(c.phrase);
    EXPECT_EQ(Scores(), QStringList{QString::number(c.score)});
    // The query has no user condition, so it also shows that no second row was added.
    EXPECT_EQ(Column("SELECT `index` FROM users_personality"), QStringList{"7"});
    EXPECT_EQ(core.state.Personality, c.personality);
  }
}

// The mood lists are held in memory: a pass reads them only when another client changed one.
TEST_F(ClassificationTest, TheMoodListsFollowChangesOfAnotherClient) {
  core.settings.SetBox("CheckBox18", true);
  AddWords("words_positive", {"GOOD"});
  AddWords("words_negative", {"BAD"});
  // One pass's lines about the lists, and the list reads it made.
  const auto ratePass = [&](const QString& phrase) {
    // Stands before the first reading of the counter, so statements run by its construction are
    // not counted. It lives until the lambda returns and so spans the whole rating.
    const PassReads pass(core.db);
    const quint64 before = core.db.StatementsRun();
    const QString condition = Condition(phrase);
    // The condition comes first and the list lines follow in log order. Whole lists are compared,
    // so an unexpected "Skipped" line fails the test too.
    QStringList lines{condition};
    for (const QString& line : core.log.Lines())
      if (line.contains(" definitions in database: ") || line.contains("Skipped ")) lines << line;
    return std::make_pair(lines, core.db.StatementsRun() - before);
  };
  const QStringList one{"Positive", "A.I. > Positive definitions in database: 1",
                        "A.I. > Negative definitions in database: 1"};
  // The first pass also opens the score row, so its statement count is no measure for later passes
  // and is left unused.
  EXPECT_EQ(ratePass("GOOD").first, one);
  // From here on the row exists and the lists are loaded, which makes this count the base for the
  // comparisons.
  const quint64 unchanged = ratePass("GOOD").second;
  EXPECT_EQ(ratePass("GOOD").second, unchanged);

  Sql("INSERT INTO words_positive (positive) VALUES ('FINE'), ('NICE')");
  // NICE was added just now, so "Positive" shows that the new rows are used for matching and not
  // just counted.
  const auto grown = ratePass("NICE");
  EXPECT_EQ(grown.first, (QStringList{"Positive", "A.I. > Positive definitions in database: 3",
                                      "A.I. > Negative definitions in database: 1"}));
  // The changed list was read: one statement more than a pass over unchanged lists.
  EXPECT_EQ(grown.second, unchanged + 1);

  // The same number of rows, another pattern.
  Sql("UPDATE words_negative SET negative = '(BAD' WHERE negative = 'BAD'");
  // A check of the row count alone would miss this change. The broken pattern still counts as a
  // definition, but it matches nothing, so BAD is neutral now.
  EXPECT_EQ(ratePass("BAD").first,
            (QStringList{"Neytral", "A.I. > Positive definitions in database: 3",
                         "A.I. > Negative definitions in database: 1",
                         "A.I. > Skipped negative word with invalid pattern: (BAD."}));
  Sql("DELETE FROM words_positive WHERE positive <> 'GOOD'");
  Sql("UPDATE words_negative SET negative = 'BAD'");
  // With both lists back at their first contents, the lines must be those of the first pass,
  // without a skipped pattern.
  EXPECT_EQ(ratePass("GOOD").first, one);
}

// A row left as it is when its score stays must still get the user's key as the program spells it.
TEST_F(ClassificationTest, TheRowTakesTheUsersKeyAsSpeltWhenTheScoreStays) {
  // The score can stay for two reasons: a neutral phrase, or a step beyond the upper bound. A
  // spelling that differs from the key is tried with both, and the last case has it right from the
  // start.
  const struct {
    const char* storedUser;
    int stored;
  } cases[] = {{"bob", 0}, {"Bob", 15}, {"BOB", 0}};
  AddWords("words_positive", {"GOOD"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedUser);
    Sql("TRUNCATE TABLE users_personality");
    Sql("INSERT INTO users_personality (`index`, user, injan) VALUES (7, ?, ?)", {c.storedUser, c.stored});
    // At 15 even GOOD adds nothing, and at 0 the unlisted HELLO moves nothing, so the spelling of
    // the key is all that may change.
    Condition(c.stored == 15 ? "GOOD" : "HELLO");
    // Index, user and score are read as one text. The 7 shows that the stored row was corrected in
    // place and not joined by a new one.
    EXPECT_EQ(Column("SELECT CONCAT(`index`, ' ', user, ' ', injan) FROM users_personality"),
              QStringList{QStringLiteral("7 BOB %1").arg(c.stored)});
  }
}

TEST_F(ClassificationTest, AScoreOutsideTheBoundsKeepsThePreviousMood) {
  Sql("INSERT INTO users_personality (user, injan) VALUES (?, ?)", {"BOB", 40});
  // A mood set beforehand tells "left alone" from "named anew": a score of 40 has no mood of its
  // own.
  core.state.Personality = "Bad";
  Condition("HELLO");
  EXPECT_EQ(core.state.Personality, "Bad");
  // The stored score is not pulled back to 15 either.
  EXPECT_EQ(Scores(), QStringList{"40"});
}

TEST_F(ClassificationTest, EachUserHasHisOwnScore) {
  AddWords("words_negative", {"BAD"});
  // Both users start at 5, so a step applied to the wrong row, or to both, shows in the numbers.
  Sql("INSERT INTO users_personality (user, injan) VALUES (?, ?)", {"ANN", 5});
  Sql("INSERT INTO users_personality (user, injan) VALUES (?, ?)", {"BOB", 5});
  Condition("BAD");
  EXPECT_EQ(Column("SELECT injan FROM users_personality WHERE user = ?", {"ANN"}), QStringList{"5"});
  EXPECT_EQ(Scores(), QStringList{"4"});
}

}  // namespace
