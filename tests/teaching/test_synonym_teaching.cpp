// Synonyms and corrections taught by chat on the private brain: the table each definition goes to,
// the checks that keep the tables free of loops, the rewrite of stored data and its reversal, and
// the substitution's copy that follows the teaching without reading its table again.

#include <gtest/gtest.h>

#include "brain/pattern_index.h"
#include "brain/question_index.h"
#include "teaching/synonym_teaching.h"
#include "teaching/teaching_test_support.h"

namespace {

class SynonymTeachingTest : public TeachingTest {
 protected:
  void FreshTables() {
    Fresh();
    for (const char* table : {"words_cmd_syn", "words_correction", "words_relationship", "words_context"})
      Sql(QString("TRUNCATE TABLE ") + table);
  }

  // "command synonyms|corrections|synonyms", each row as "indefinite>definite".
  QString Definitions() {
    QStringList tables;
    for (const char* table : {"words_cmd_syn", "words_correction", "words_relationship"})
      tables << Column(QString("SELECT CONCAT(indefinite, '>', definite) FROM ") + table +
                       " ORDER BY `index`")
                    .join(',');
    return tables.join('|');
  }
};

TEST(SynonymTolerance, GrowsWithTheRightSide) {
  const std::pair<int, int> cases[] = {{1, 1},  {2, 1},  {3, 2},  {10, 2}, {11, 3},
                                       {15, 3}, {16, 4}, {20, 4}, {21, 5}, {80, 5}};
  for (const auto& [length, tolerance] : cases)
    EXPECT_EQ(CorrectionDistanceTolerance(length), tolerance) << length;
}

// The kind of a definition decides its table.
TEST_F(SynonymTeachingTest, TheKindDecidesTheTable) {
  struct Case {
    const char* input;
    QString event;
    QString definitions;
    QString log;
  };
  const Case cases[] = {
      {"colour=color", "On Manual Learning - Correction - success", "|COLOUR>COLOR|",
       "A.I. > LD algorithm result: 1/2"},
      {"cat = feline", "On Manual Learning - Synonym - success", "||CAT>FELINE", "A.I. > Synonym is a word."},
      {"hi there=hello", "On Manual Learning - Synonym - success", "||HI THERE>HELLO",
       "A.I. > Synonym is a phrase."},
      {"teach it=>>", "On Manual Learning - Synonym - success", "TEACH IT>>>||",
       "A.I. > Synonym is a command synonym."},
      {"learn=<<", "On Manual Learning - Synonym - success", "LEARN><<||",
       "A.I. > Synonym is a command synonym."},
      {"ab=cde", "On Manual Learning - Synonym - Incorrect", "||", "A.I. > Incorrect synonym."},
      {"colour=colour", "On Manual Learning - Synonym - Incorrect", "||", "A.I. > Incorrect synonym."},
      {"(((=abc", "On Manual Learning - Synonym - Incorrect", "||", "A.I. > Incorrect synonym."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    FreshTables();
    EXPECT_EQ(Say(kOwner, c.input), c.event);
    EXPECT_EQ(Definitions(), c.definitions);
    EXPECT_TRUE(LogHas(c.log)) << Text(Logged());
  }
  // After a refused pattern the next input is answered as any other.
  EXPECT_EQ(Say(kOwner, "hello"), "On Unknown Answer - Standard Level 1");
}

// A right side of "#" or "##" as the step receives it: a phrase makes a command synonym of
// either, one word of "##" only a word synonym.
TEST_F(SynonymTeachingTest, ResponseOperatorsOnTheRight) {
  struct Case {
    const char* phrase;
    QString definitions;
  };
  const Case cases[] = {{"TEACH IT=#", "TEACH IT>#||"},
                        {"GO ON=##", "GO ON>##||"},
                        {"LEARN=#", "LEARN>#||"},
                        {"MORE=##", "||MORE>##"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    FreshTables();
    EngineState& s = core.state;
    s.Input.InputKind = InputFrom::Local;
    s.PrivilegeLevel = 1;
    s.Learned = s.Answered = 0;
    s.InputPhrase = s.InputPhraseVariant = c.phrase;
    LearnSynonym(core);
    EXPECT_EQ(s.Learned, 1);
    EXPECT_EQ(Definitions(), c.definitions);
  }
}

// Gates and levels; a too short side is refused before the gate.
TEST_F(SynonymTeachingTest, GatesAndLevelsRefuse) {
  struct Case {
    const char* nick;
    const char* box;  // switched off
    const char* input;
    QString event;
  };
  const Case cases[] = {
      {"co", "CheckBox2", "cat=feline", "On Manual Learning - Learning Not Allowed"},
      {"co", "CheckBox2", "ab=feline", "On Manual Learning - Synonym - Incorrect"},
      {"co", "CheckBox4", "cat<>feline", "On Manual Erasing - Erasing Not Allowed"},
      {"al", nullptr, "cat=feline", "On Manual Learning - Restricted For You"},
      {"mo", nullptr, "cat<>feline", "On Manual Erasing - Limited For You"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    FreshTables();
    if (c.box) core.settings.SetBox(c.box, false);
    EXPECT_EQ(Say(c.nick, c.input), c.event);
    EXPECT_EQ(Definitions(), "||");
  }
}

// No chains, no second definition of a left side; the tables stay as they were.
TEST_F(SynonymTeachingTest, LoopsAndRedefinitionsAreRefused) {
  FreshTables();
  Sql("INSERT INTO system_commands (command) VALUES ('XXSTOPMASYY')");
  EXPECT_EQ(Say(kOwner, "cat=feline"), "On Manual Learning - Synonym - success");
  struct Case {
    const char* input;
    QString event;
  };
  const Case cases[] = {
      {"feline=kitty", "On Manual Learning - Synonym - Recursive"},
      {"kitty=cat", "On Manual Learning - Synonym - Recursive"},
      {"feline=cat", "On Manual Learning - Synonym - Recursive"},
      {"cat=kitty", "On Manual Learning - Synonym - Already Defined"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Say("su", c.input), c.event) << c.input;
    EXPECT_EQ(Definitions(), "||CAT>FELINE") << c.input;
  }
  // Erasing finds the pair only in the table its kind names.
  EXPECT_EQ(Say(kOwner, "cat<>felino"), "On Manual Erasing - Information Not Exist");
  EXPECT_EQ(Say(kOwner, "cat<>feline"), "On Manual Erasing - Synonym - success");
  EXPECT_EQ(Definitions(), "||");
}

// With the rewrite options on, a correction rewrites whole words of the stored questions, answers,
// context keywords and event messages, and erasing it gives them back; a word synonym rewrites
// whole words of the questions only.
TEST_F(SynonymTeachingTest, StoredDataFollowsTheDefinitionByWholeWords) {
  FreshTables();
  for (const char* box : {"CheckBox36", "CheckBox51", "CheckBox26", "CheckBox18"})
    core.settings.SetBox(box, true);
  TeachRow("%NICE%COLOUR%", " WHAT COLOUR , COLOUR ");
  TeachRow("%COLOURFUL%CATALOG%", " COLOURFUL ", "TEACHER", "interface_q");
  TeachRow("%CAT%COLOUR%COLOUR%", " CAT ", "TEACHER", "interface_q");
  Sql("INSERT INTO words_context (context_words) VALUES (' COLOUR '), (' COLOURS ')");
  Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES "
      "('Test_en', '', ' my colour . '), ('Test_en', '', ' colourful . ')");
  const QStringList before = Responses("interface_q") + Responses("interface_s");
  const auto stored = [this] {
    return Responses("interface_q") + Responses("interface_s") +
           Column("SELECT context_words FROM words_context ORDER BY `index`") +
           Column("SELECT event_message FROM system_messages WHERE event_name = 'Test_en' ORDER BY `index`");
  };
  const QStringList original = stored();

  EXPECT_EQ(Say(kOwner, "colour=color"), "On Manual Learning - Correction - success");
  EXPECT_EQ(stored(),
            QStringList({"%COLOURFUL%CATALOG%| COLOURFUL |TEACHER", "%CAT%COLOR%COLOR%| CAT |TEACHER",
                         "%NICE%COLOR%| WHAT COLOR , COLOR |TEACHER", " COLOR ", " COLOURS ", " my color . ",
                         " colourful . "}))
      << Text(stored());
  for (const char* line :
       {"A.I. > Updating (question interface) questions..", "A.I. > Updated 1 questions.",
        "A.I. > Updated 1 standard phrases.", "A.I. > Modified: 3 occurences in T.E.L.V™ interface.",
        "A.I. > Modified: 1 occurences in context keyword database.",
        "A.I. > Modified: 1 occurences in event system messages."})
    EXPECT_TRUE(LogHas(line)) << line;

  EXPECT_EQ(Say(kOwner, "colour<>color"), "On Manual Erasing - Correction - success");
  EXPECT_EQ(stored(), original);
  EXPECT_EQ(Definitions(), "||");

  // A word synonym: the questions' whole words only.
  EXPECT_EQ(Say(kOwner, "cat=dog"), "On Manual Learning - Synonym - success");
  EXPECT_EQ(Responses("interface_q"),
            QStringList({"%COLOURFUL%CATALOG%| COLOURFUL |TEACHER", "%DOG%COLOUR%COLOUR%| CAT |TEACHER"}));
  EXPECT_EQ(Say(kOwner, "cat<>dog"), "On Manual Erasing - Synonym - success");
  EXPECT_EQ(Responses("interface_q") + Responses("interface_s"), before);

  // Without the options nothing stored changes.
  for (const char* box : {"CheckBox36", "CheckBox51", "CheckBox26"}) core.settings.SetBox(box, false);
  EXPECT_EQ(Say(kOwner, "colour=color"), "On Manual Learning - Correction - success");
  EXPECT_EQ(stored(), original);
}

// What is taught takes effect at the next input, from the copies in memory, which are not read
// again from their tables.
TEST_F(SynonymTeachingTest, TheCopiesFollowWithoutReadingTheTables) {
  FreshTables();
  core.settings.SetBox("CheckBox36", true);
  TeachRow("%NICE%COLOR%", " THANKS ");
  TeachRow("%NICE%DAY%", " INDEED ");
  EXPECT_EQ(Say(kOwner, "nice colour"), "On Unknown Answer - Standard Level 1");
  const int patternReads = PatternTableReads();
  const int questionReads = QuestionIndex::TableReads();
  EXPECT_EQ(Say(kOwner, "colour=color"), "On Manual Learning - Correction - success");
  EXPECT_EQ(Say(kOwner, "nice colour"), "");
  // Erasing gives the stored question its old word back.
  EXPECT_EQ(Say(kOwner, "colour<>color"), "On Manual Erasing - Correction - success");
  EXPECT_EQ(Say("co", "nice color"), "On Unknown Answer - Standard Level 1");
  EXPECT_EQ(Say("su", "nice colour"), "");
  EXPECT_EQ(Say(kOwner, "ugly=nice"), "On Manual Learning - Synonym - success");
  EXPECT_EQ(Say(kOwner, "ugly day"), "");
  EXPECT_EQ(PatternTableReads(), patternReads);
  EXPECT_EQ(QuestionIndex::TableReads(), questionReads);
}

}  // namespace
