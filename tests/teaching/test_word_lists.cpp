// The word lists taught by chat on the private brain: case-sensitive words, positive and negative
// words and context keywords, with their gates, their refusals and what the rest of the engine
// then makes of them.

#include <gtest/gtest.h>

#include "teaching/teaching_test_support.h"
#include "teaching/word_lists.h"

namespace {

// The context markers as rows spell them.
const QString kLink = QStringLiteral("0Y1Z0X1Y");
const QString kBack = QStringLiteral("1Y0Z1X0Y");

class WordListTest : public TeachingTest {
 protected:
  void FreshLists() {
    Fresh();
    for (const char* table : {"words_cs", "words_css", "words_positive", "words_negative", "words_context"})
      Sql(QString("TRUNCATE TABLE ") + table);
  }

  // Every list, one text: "cs|css|positive|negative|context".
  QString Lists() {
    QStringList lists;
    for (const char* query :
         {"SELECT word FROM words_cs", "SELECT words FROM words_css", "SELECT positive FROM words_positive",
          "SELECT negative FROM words_negative", "SELECT context_words FROM words_context"})
      lists << Column(query).join(',');
    return lists.join('|');
  }
};

// Each list through its own operators: learned once as typed, refused the second time, erased,
// and then not found to erase; the rows carry the teacher, the date and the time.
TEST_F(WordListTest, EachListIsLearnedAndErased) {
  struct Case {
    const char* learn;
    const char* erase;
    QString lists;  // after the learning
    QString learned;
    QString erased;
    const char* table;
  };
  const Case cases[] = {
      {"[csword] iPhone", "[nocsword] IPHONE", " iPhone ||||",
       "On Manual Learning - Case Sensitive Word - success",
       "On Manual Erasing - Case Sensitive Word - success", "words_cs"},
      {"[CSWORD] New  York", "[NOCSWORD] new york", "| New York |||",
       "On Manual Learning - Case Sensitive Word - success",
       "On Manual Erasing - Case Sensitive Word - success", "words_css"},
      {"[positive] great", "[nopositive] great", "||GREAT||", "On Manual Learning - Positive - success",
       "On Manual Erasing - Positive - success", "words_positive"},
      {"[Negative] awful", "[NONEGATIVE] awful", "|||AWFUL|", "On Manual Learning - Negative - success",
       "On Manual Erasing - Negative - success", "words_negative"},
      {">>and you", "and you<<", "|||| AND YOU ", "On Manual Learning - Context - Success",
       "On Manual Erasing - Context - success", "words_context"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.learn);
    FreshLists();
    EXPECT_EQ(Say(kOwner, c.learn), c.learned);
    EXPECT_EQ(core.state.Learned, 1);
    EXPECT_EQ(Lists(), c.lists);
    EXPECT_EQ(Column(QString("SELECT CONCAT_WS('|', owner, date_learned, time_learned) FROM ") + c.table),
              QStringList({"Boss|2024.03.05|09:07:03"}));
    EXPECT_EQ(Say("co", c.learn), "On Manual Learning - Information Exist");
    EXPECT_EQ(Lists(), c.lists);
    EXPECT_EQ(Say("su", c.erase), c.erased);
    EXPECT_EQ(core.state.Erased, 1);
    EXPECT_EQ(Lists(), "||||");
    EXPECT_EQ(Say(kOwner, c.erase), "On Manual Erasing - Information Not Exist");
  }
}

// The owner's gates and the privilege levels answer before any list is looked at.
TEST_F(WordListTest, GatesAndLevelsRefuse) {
  struct Case {
    const char* nick;
    const char* box;  // switched off
    const char* command;
    QString event;
    const char* log;
  };
  const Case cases[] = {
      {"co", "CheckBox2", "[positive] nice", "On Manual Learning - Learning Not Allowed",
       "A.I. > Positive word(s) learning restricted by owner."},
      {"co", "CheckBox4", "hi<<", "On Manual Erasing - Erasing Not Allowed",
       "A.I. > Context keyword(s) erasing restricted by owner."},
      {"al", nullptr, "[csword] iPod", "On Manual Learning - Restricted For You",
       "A.I. > Case sensitive word(s) learning restricted for user: al"},
      {"mo", nullptr, ">>why", "On Manual Learning - Limited For You",
       "A.I. > Context keyword(s) learning limited for user: mo"},
      {"mo", nullptr, "[nonegative] bad", "On Manual Erasing - Limited For You",
       "A.I. > Negative word(s) erasing limited for user: mo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    FreshLists();
    if (c.box) core.settings.SetBox(c.box, false);
    EXPECT_EQ(Say(c.nick, c.command), c.event);
    EXPECT_TRUE(LogHas(c.log));
    EXPECT_EQ(Lists(), "||||");
  }
  // A channel message that does not name the bot teaches nothing.
  FreshLists();
  Receive(InputFrom::Channel, "co", "[positive] nice");
  core.timers.NLPtimer.start();
  EXPECT_TRUE(ProcessEventsUntil([&] { return Idle(); }, 20000));
  EXPECT_EQ(core.state.Learned, 0);
  EXPECT_EQ(Lists(), "||||");
}

// What the lists refuse to hold: a word of the other mood, a pattern the server cannot read, an
// empty pattern, a context keyword that is a command or nothing at all, and case-sensitive words
// the message does not hold as typed.
TEST_F(WordListTest, RefusalsStoreNothing) {
  struct Case {
    const char* before;  // taught first, when given
    const char* command;
    QString event;
    QString lists;
  };
  const Case cases[] = {
      {"[negative] bad", "[positive] bad", "On Manual Learning - Positive - Wrong", "|||BAD|"},
      {"[positive] good", "[negative] GOOD", "On Manual Learning - Negative - Wrong", "||GOOD||"},
      {nullptr, "[positive] (((", "On Manual Learning - Positive - Wrong", "||||"},
      {nullptr, "[negative] (((", "On Manual Learning - Negative - Wrong", "||||"},
      {nullptr, "[positive]", "On Manual Learning - Positive - Wrong", "||||"},
      {nullptr, ">>[stopmas]", "On Manual Learning - Context - Wrong", "||||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    FreshLists();
    Sql("INSERT INTO system_commands (command) VALUES ('XXSTOPMASYY')");
    if (c.before) Say(kOwner, c.before);
    EXPECT_EQ(Say(kOwner, c.command), c.event);
    EXPECT_EQ(Lists(), c.lists);
  }
  // The next input after a refused pattern is answered as any other.
  EXPECT_EQ(Say(kOwner, "hello"), "On Unknown Answer - Standard Level 1");
}

// A context keyword is kept upper case with its brackets spelt out; nothing, a blank or a command
// is no keyword.
TEST_F(WordListTest, SystemKeywords) {
  FreshLists();
  Sql("INSERT INTO system_commands (command) VALUES ('XXSTOPMASYY')");
  Sql("INSERT INTO system_parameters (parameter) VALUES ('XXACKYY')");
  struct Case {
    const char* keyword;
    bool system;
    QString kept;
  };
  const Case cases[] = {
      {"why", false, "WHY"}, {"[hi]", false, "XXHIYY"},          {"", true, ""},
      {" ", true, " "},      {"[stopmas]", true, "XXSTOPMASYY"}, {"[ack] you", true, "XXACKYY YOU"}};
  for (const Case& c : cases) {
    QString keyword = c.keyword;
    EXPECT_EQ(IsSystemKeyword(core.db, keyword), c.system) << c.keyword;
    EXPECT_EQ(keyword, c.kept);
  }
}

// The operand is cut from the message as typed; when the working phrase no longer spells it as the
// user did, nothing else of the message is stored in its place.
TEST_F(WordListTest, CaseSensitiveWordsComeFromTheMessageAsTyped) {
  EXPECT_EQ(CaseSensitiveOperand("IPHONE", "[csword] iPhone"), "iPhone");
  EXPECT_EQ(CaseSensitiveOperand("NEW YORK", "look: New York!"), "New York");
  EXPECT_EQ(CaseSensitiveOperand("COLOR", "[csword] colour"), std::nullopt);
  EXPECT_EQ(CaseSensitiveOperand("NEW YORK", "[csword] New \t York"), "New \t York");
  EXPECT_EQ(CaseSensitiveOperand("", "[csword]"), std::nullopt);

  FreshLists();
  EXPECT_EQ(Say(kOwner, "[csword]"), "On Manual Learning - Context - Wrong");
  EXPECT_TRUE(LogHas("A.I. > Case sensitive word(s) seems wrong."));
  EXPECT_EQ(Say(kOwner, "[nocsword]"), "On Manual Erasing - Information Not Exist");
  EXPECT_EQ(Lists(), "||||");
}

// A case-sensitive word restores its spelling in the bot's answers.
TEST_F(WordListTest, AnswersSpellCaseSensitiveWordsAsTaught) {
  FreshLists();
  TeachRow("%PHONE%", " I LOVE MY IPHONE ");
  EXPECT_EQ(Say(kOwner, "[CSWORD] iPhone"), "On Manual Learning - Case Sensitive Word - success");
  chat.clear();
  EXPECT_EQ(Say(kOwner, "phone"), "");
  EXPECT_TRUE(Text(chat).find("I love my iPhone") != std::string::npos) << Text(chat);
}

// "<<" and the responses taught in the context of the keyword: counted and kept while contextual
// data is protected, erased with the keyword unless the owner keeps them. The keyword is matched
// whole, as it stands at the start of the contextual question.
TEST_F(WordListTest, ErasingAKeywordMindsItsContextualResponses) {
  const QString good = "%GOOD%MORNING%" + kLink + "%HI%" + kBack + "%HELLO%";
  const QString good2 = "%GOOD%MORNING%" + kLink + "%YO%" + kBack + "%HEY%";
  const QString other = "%THI%" + kLink + "%GOOD%MORNING%" + kBack + "%HELLO%";
  struct Case {
    const char* name;
    bool protect;
    bool keep;
    QString event;
    QString log;
    QStringList rows;  // interface_q, "--", interface_s
    const char* context;
  };
  const QStringList all = {good2 + "| SAME |TEACHER", "--", good + "| MORNING |TEACHER",
                           other + "| NO |TEACHER"};
  const Case cases[] = {
      {"protected", true, false, "On Manual Erasing - Context - Linked With Interface",
       "A.I. > Context keyword(s) \"good morning\" linked with interface data (count: 2).", all,
       " GOOD MORNING "},
      {"kept", false, true, "On Manual Erasing - Context - success",
       "A.I. > Context keyword(s) erase completed successfully.", all, ""},
      {"erased with it",
       false,
       false,
       "On Manual Erasing - Context - success",
       "A.I. > Modified: 2 occurences in T.E.L.V™ interface.",
       {"--", other + "| NO |TEACHER"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLists();
    core.settings.SetBox("CheckBox25", c.protect);
    core.settings.SetBox("CheckBox40", c.keep);
    EXPECT_EQ(Say(kOwner, ">>good morning"), "On Manual Learning - Context - Success");
    TeachRow(good2, " SAME ", "TEACHER", "interface_q");
    TeachRow(good, " MORNING ");
    TeachRow(other, " NO ");
    EXPECT_EQ(Say(kOwner, "good morning<<"), c.event);
    EXPECT_TRUE(LogHas(c.log)) << Text(Logged());
    EXPECT_EQ(Responses("interface_q") + QStringList{"--"} + Responses("interface_s"), c.rows);
    EXPECT_EQ(Column("SELECT context_words FROM words_context").join(','), c.context);
  }
  // "HI" is no keyword of the contextual question that begins with "THI".
  FreshLists();
  core.settings.SetBox("CheckBox25", true);
  Say(kOwner, ">>hi");
  TeachRow(other, " NO ");
  EXPECT_EQ(Say(kOwner, "hi<<"), "On Manual Erasing - Context - success");
}

}  // namespace
