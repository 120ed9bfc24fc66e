// Response teaching by chat on the private brain: "#" and "##", what they refuse, the correction
// of the bot's last answer, the context choice, and the answer search's copy of the questions,
// which follows the program's own teaching without reading the table again.

#include "brain/interface_store.h"
#include "brain/question_index.h"
#include "core/phrase_tokens.h"
#include "core/user_key.h"
#include "irc/irc_events.h"
#include "platform/irc/irc_client.h"
#include "teaching/response_teaching.h"
#include "teaching/teaching_state.h"
#include "teaching/teaching_test_support.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ResponseTeachingTest = TeachingTest;

const QString& kLink = PhraseToken::ContextLink;
const QString& kBack = PhraseToken::ContextBack;

// A phrase as rows keep it: the markers spelt as their words.
QString Spelt(QString phrase) { return phrase.replace(kLink, "0Y1Z0X1Y").replace(kBack, "1Y0Z1X0Y"); }

// Teach, ask, extend, ask again: the taught rows as they are stored and answered.
TEST_F(ResponseTeachingTest, TaughtAndExtendedResponsesAnswerOtherUsers) {
  EXPECT_EQ(Say(kOwner, "hello"), "On Unknown Answer - Standard Level 1");
  EXPECT_EQ(Column("SELECT phrase FROM unsolved_data"), QStringList({"HELLO"}));

  EXPECT_EQ(Say(kOwner, "#Hi there"), "On Manual Learning - Response - success");
  EXPECT_EQ(Text(Responses()), "%HELLO%| HI THERE |Boss");
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', personality, daylight_time, category, date_learned, time_learned) "
                   "FROM interface_s"),
            QStringList({"Normal|Morning|DEFAULT|2024.03.05|09:07:03"}));
  EXPECT_EQ(Stats(kOwner), "1/0");
  EXPECT_TRUE(Column("SELECT phrase FROM unsolved_data").isEmpty());
  for (const char* line : {"A.I. > Received response teaching command.", "A.I. > Learning response..",
                           "A.I. > Erased phrase from unsolved data.", "A.I. > Learned new response."})
    EXPECT_TRUE(LogHas(line)) << line;
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', phrase, teacher, mmas_question, mmas_answer, original_question) "
                   "FROM lastphrase_user WHERE user = ?",
                   {kOwner}),
            QStringList({"HELLO|YES|HELLO|HI THERE|ZODOZADE MERIDANE"}));

  EXPECT_EQ(Say("al", "hello"), "");
  EXPECT_EQ(Say(kOwner, "#Hi there"), "On Manual Learning - Information Exist");
  EXPECT_EQ(Stats(kOwner), "1/0");

  // "##" right after a teaching extends what was taught.
  EXPECT_EQ(Say(kOwner, "##Second line"), "On Manual Learning - Response Extend - success");
  EXPECT_TRUE(LogHas("A.I. > Response extended and now contains 2 lines (24 symbols)."));
  EXPECT_EQ(Text(Responses()), "%HELLO%| HI THERE # SECOND LINE |Boss");
  EXPECT_EQ(Stats(kOwner), "2/0");
  EXPECT_EQ(Say("bo", "hello"), "");
  EXPECT_EQ(Text(chat.filter(" > al : ") + chat.filter(" > bo : ")),
            "09:07:03 > MeridaneBOT > al : Hi there.\n"
            "09:07:03 > MeridaneBOT > bo : Hi there.\n"
            "09:07:03 > MeridaneBOT > bo : Second line.");

  // "##" after the bot's answer extends that answer.
  EXPECT_EQ(Say("co", "hello"), "");
  EXPECT_EQ(Say("co", "##Third"), "On Manual Learning - Response Extend - success");
  EXPECT_TRUE(LogHas("A.I. > Response extended and now contains 3 lines (32 symbols)."));
  EXPECT_EQ(Text(Responses()), "%HELLO%| HI THERE # SECOND LINE # THIRD |Boss");
  EXPECT_EQ(Text(Responses("interface_q")), "");
}

// The teacher's count and the taught row are one statement: a row the server refuses is not
// counted, a correction of the last answer counts once, and a row stored is counted with it.
TEST_F(ResponseTeachingTest, TheCountIsWrittenWithTheTaughtRowOrNotAtAll) {
  Sql("DROP TRIGGER IF EXISTS refuse_marked");
  Sql("CREATE TRIGGER refuse_marked BEFORE INSERT ON interface_s FOR EACH ROW "
      "IF NEW.answer LIKE '%REFUSED%' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
  LastExchange("su", "HELLO", "", " HMM . [SYSMSG]");
  Say("su", "#refused here");
  Sql("DROP TRIGGER refuse_marked");
  EXPECT_EQ(Text(Responses()), "");
  EXPECT_EQ(Stats("su"), "");

  LastExchange("su", "HELLO", "", " HMM . [SYSMSG]");
  EXPECT_EQ(Say("su", "#hi there"), "On Manual Learning - Response - success");
  EXPECT_EQ(Stats("su"), "1/0");
  EXPECT_EQ(Say("su", "##and more"), "On Manual Learning - Response Extend - success");
  EXPECT_EQ(Text(Responses()), "%HELLO%| HI THERE # AND MORE |su");
  EXPECT_EQ(Stats("su"), "2/0");
  // Close to a line of the last answer: the stored answer is corrected, and counted once.
  EXPECT_EQ(Say("su", "#hi thera"), "On Manual Learning - Response - Modified");
  EXPECT_EQ(Text(Responses()), "%HELLO%| HI THERA # AND MORE |su");
  EXPECT_EQ(Stats("su"), "3/0");
}

// Every refusal answers with its event and teaches nothing.
TEST_F(ResponseTeachingTest, RefusalsTeachNothing) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    QString nick;
    QString text;
    QString event;
    QStringList log;
    QString stats = "";  // the teacher's users_stats counts afterwards
  };
  const Case cases[] = {
      {"teaching switched off", [this] { core.settings.SetBox("CheckBox2", false); },
       kOwner, "#hi", "On Manual Learning - Learning Not Allowed",
       {"A.I. > Response teaching restricted by owner.", "A.I. > Response teaching canceled."}},
      {"extending switched off", [this] { core.settings.SetBox("CheckBox2", false); },
       "su", "##hi", "On Manual Learning - Learning Not Allowed",
       {"A.I. > Response extend restricted by owner.", "A.I. > Response extend canceled."}},
      {"a basic user", nullptr, "al", "#hi", "On Manual Learning - Restricted For You",
       {"A.I. > Response teaching restricted for user: al"}},
      {"a moderator extending", nullptr, "mo", "##hi", "On Manual Learning - Response Extend - Restricted",
       {"A.I. > Response extend restricted for user: mo", "A.I. > Response extend canceled."}},
      {"a moderator's second response",
       [this] { TeachRow("%HELLO%", " HEY "); }, "mo", "#hi",
       "On Manual Learning - Response - Limited",
       {"A.I. > Response teaching limited for user: mo", "A.I. > Response teaching canceled."}},
      {"a system command as the question",
       [this] { Sql("INSERT INTO system_commands (command) VALUES ('HEL+O')"); }, "su",
       "#hi", "On Manual Learning - Response - Question Error",
       {"A.I. > Response learning error: Question error.", "A.I. > Response learning canceled."}},
      {"a system parameter as the question",
       [this] { Sql("INSERT INTO system_parameters (parameter) VALUES ('ELL')"); }, "su",
       "#hi", "On Manual Learning - Response - Question Error",
       {"A.I. > Response learning error: Question error.", "A.I. > Response learning canceled."}},
      {"a system command in the answer",
       [this] { Sql("INSERT INTO system_commands (command) VALUES ('XXSTOPMASYY')"); },
       "su", "#say [stopmas] now", "On Manual Learning - Response - Answer Error",
       {"A.I. > Response learning error: Answer error.", "A.I. > Response learning canceled."}},
      {"an online user's nick", [this] { Sql("INSERT INTO users_online VALUES (0, 'bo', '#x')"); },
       "su", "#ask bo.", "On Manual Learning - Nicknames Not Allowed", {}},
      {"the bot's nick as a word", nullptr, "su", "#i am MeridaneBOT too", "On Manual Learning - Nicknames Not Allowed",
       {}},
      {"the same response again",
       [this] { TeachRow("%HELLO%", " HI ", "TEACHER", "interface_s", "Normal"); }, "su",
       "#hi", "On Manual Learning - Information Exist",
       {"A.I. > Response learning error: Information already exist.", "A.I. > Response learning canceled."}},
      // Counted before it fails.
      {"no input before it",
       [this] { Sql("DELETE FROM lastphrase_user WHERE user = 'su'"); }, "su", "#hi",
       "On Manual Learning - Response - Missing Input Data",
       {"A.I. > Input data for the response are missing.", "A.I. > Response learning canceled."}, "1/0"},
      {"nothing to extend", nullptr, "su", "##hi", "On Manual Learning - Response Extend - Error",
       {"A.I. > Response extend error: Necessary information does not exist.", "A.I. > Response extend canceled."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    core.settings.SetBox("CheckBox12", false);
    core.settings.SetBox("CheckBox28", false);
    // Everyone's last input is "hello", answered with the unknown answer.
    for (const char* nick : {"al", "mo", "su", kOwner}) LastExchange(nick, "HELLO", "", " HMM . [SYSMSG]");
    if (c.setUp) c.setUp();
    const QStringList before = Responses();
    EXPECT_EQ(Say(c.nick, c.text), c.event);
    EXPECT_EQ(core.state.Learned, 1);
    for (const QString& line : c.log) EXPECT_TRUE(LogHas(line)) << line.toStdString();
    EXPECT_EQ(Responses(), before);
    EXPECT_EQ(Stats(EncodeUserKey(c.nick)), c.stats);
  }
}

// A moderator under "Restrict Advanced Teaching" gives a question its first response; without the
// option a moderator teaches as others do; a super moderator and the owner always.
TEST_F(ResponseTeachingTest, AModeratorGivesOnlyFirstResponses) {
  LastExchange("mo", "HELLO", "", " HMM . [SYSMSG]");
  EXPECT_EQ(Say("mo", "#hi"), "On Manual Learning - Response - success");
  LastExchange("su", "HELLO", "", " HMM . [SYSMSG]");
  EXPECT_EQ(Say("su", "#hey"), "On Manual Learning - Response - success");
  core.settings.SetBox("CheckBox7", false);
  Sql("UPDATE lastphrase_user SET teacher = 'NO', phrase = 'HELLO' WHERE user = 'mo'");
  EXPECT_EQ(Say("mo", "#howdy"), "On Manual Learning - Response - success");
  EXPECT_EQ(Text(Responses()), "%HELLO%| HI |mo\n%HELLO%| HEY |su\n%HELLO%| HOWDY |mo");
}

// A response within reach of a line of the bot's last answer corrects that line where it is
// stored. A correction that changes no row (the answer came from another question, or it is
// another teacher's under "Protect Taught Responses") is taught as a new response instead.
TEST_F(ResponseTeachingTest, AResponseCloseToTheLastAnswerCorrectsIt) {
  struct Case {
    const char* name;
    QString nick;
    QString owner;     // of the stored answer
    QString question;  // under which the answer is stored
    QString event;
    QStringList rows;
  };
  const Case cases[] = {
      {"the owner, another teacher's answer", kOwner, "TEACHER", "%HELLO%", "On Manual Learning - Response - Modified",
       {"%HELLO%| HI THERA # HOW ARE YOU |TEACHER"}},
      {"a super moderator's own answer", "su", "su", "%HELLO%", "On Manual Learning - Response - Modified",
       {"%HELLO%| HI THERA # HOW ARE YOU |su"}},
      {"a super moderator, another teacher's answer", "su", "TEACHER", "%HELLO%",
       "On Manual Learning - Response - success",
       {"%HELLO%| HI THERE # HOW ARE YOU |TEACHER", "%HELLO%| HI THERA |su"}},
      {"an answer found for another question", kOwner, "TEACHER", "%HELLO%YOU%",
       "On Manual Learning - Response - success",
       {"%HELLO%YOU%| HI THERE # HOW ARE YOU |TEACHER", "%HELLO%| HI THERA |Boss"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TeachRow(c.question, " HI THERE # HOW ARE YOU ", c.owner);
    LastExchange(c.nick, "HELLO", PlainQuestion(c.question), " HI THERE # HOW ARE YOU ");
    core.state.UserVariablesFor(c.nick).LastAnswer = " HI THERE # HOW ARE YOU ";
    EXPECT_EQ(Say(c.nick, "#hi thera"), c.event);
    EXPECT_EQ(Responses(), c.rows);
    const QString lastAnswer = core.state.UserVariablesFor(c.nick).LastAnswer;
    EXPECT_EQ(lastAnswer, c.rows.size() == 1 ? " HI THERA # HOW ARE YOU " : "HI THERA");
    EXPECT_EQ(LogHas("A.I. > Response modified."), c.rows.size() == 1);
  }
}

TEST_F(ResponseTeachingTest, TheCorrectionToleranceGrowsWithTheText) {
  const std::pair<int, int> steps[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1},   {10, 2},  {49, 2},
                                       {50, 3}, {99, 3}, {100, 4}, {149, 4}, {150, 5}, {900, 5}};
  for (const auto& [length, tolerance] : steps) EXPECT_EQ(CorrectionTolerance(length), tolerance) << length;

  struct Case {
    QString lastAnswer;
    QString response;
    QString corrected;
  };
  const Case cases[] = {
      {" HI THERE # HOW ARE YOU ", "HOW ARE YO", " HI THERE # HOW ARE YO "},
      {" HI THERE # HOW ARE YOU ", "HOW OLD ARE YOU", " HI THERE # HOW ARE YOU "},
      // A short text is corrected only by itself; a long line is no target for a short text.
      {" OK ", "OH", " OK "},
      {" A VERY LONG LINE OF TEXT ", "A VERY", " A VERY LONG LINE OF TEXT "},
      {"HI THERE", "hi there!", " HI THERE ! "},
  };
  for (const Case& c : cases) EXPECT_EQ(CorrectedAnswer(c.lastAnswer, c.response), c.corrected) << c.response.toStdString();
}

// A response to a contextual input waits for "A" (this context) or "B" (the keyword alone), with
// or without the brackets the question shows them in; anything else is asked about again.
TEST_F(ResponseTeachingTest, AResponseToAContextualInputWaitsForTheChoice) {
  const QString contextual = "WHY " + kLink + " I LIKE CARS " + kBack + " WHAT DO YOU LIKE";
  struct Case {
    QString choice;
    QString question;
  };
  const Case cases[] = {
      {"b", "%WHY%"},
      {"a", "%WHY%0Y1Z0X1Y%I%LIKE%CARS%1Y0Z1X0Y%WHAT%DO%YOU%LIKE%"},
      // The letters as the question shows them, in brackets.
      {"[B]", "%WHY%"},
      {"[a]", "%WHY%0Y1Z0X1Y%I%LIKE%CARS%1Y0Z1X0Y%WHAT%DO%YOU%LIKE%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.toStdString());
    Fresh();
    LastExchange(kOwner, Spelt(contextual), "", " I LIKE CARS ");
    EXPECT_EQ(Say(kOwner, "#because they are fast"), "On Manual Learning - Response - KeyEvent - Context");
    EXPECT_TRUE(Responses().isEmpty());
    EXPECT_EQ(Stats(kOwner), "");
    const QVector<TKeyEvents>& events = core.Part<TeachingState>().KeyEvents;
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].Command, "#BECAUSE THEY ARE FAST");
    EXPECT_EQ(events[0].Question, contextual);

    chat.clear();
    EXPECT_EQ(Say(kOwner, "c"), "On Manual Learning - Response - KeyEvent - Context");
    EXPECT_TRUE(LogHas("A.I. > KeyEvent active for context learning."));
    EXPECT_EQ(chat.size(), 2);
    EXPECT_TRUE(chat.value(0).contains("[a] or [b]", Qt::CaseInsensitive) ||
                chat.value(0).contains("not a choice", Qt::CaseInsensitive))
        << Text(chat);
    EXPECT_TRUE(Responses().isEmpty());

    EXPECT_EQ(Say(kOwner, c.choice), "On Manual Learning - Response - success");
    EXPECT_EQ(Text(Responses()), (c.question + "| BECAUSE THEY ARE FAST |Boss").toStdString());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(Say(kOwner, c.choice), "On Unknown Answer - Standard Level 1");
  }
}

// A choice nobody answers is not waited for: after its lifetime, or once its user has left.
TEST_F(ResponseTeachingTest, AnUnansweredChoiceIsForgotten) {
  const QString contextual = "WHY " + kLink + " I LIKE CARS";
  LastExchange("su", Spelt(contextual), "", " I LIKE CARS ");
  EXPECT_EQ(Say("su", "#fast"), "On Manual Learning - Response - KeyEvent - Context");
  TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(9, 7 + kKeyEventLifetimeMinutes, 4)));
  EXPECT_EQ(Say("su", "b"), "On Unknown Answer - Standard Level 1");
  EXPECT_TRUE(Responses().isEmpty());
  EXPECT_TRUE(core.Part<TeachingState>().KeyEvents.isEmpty());

  Sql("INSERT INTO users_online (user, channel) VALUES ('su', '#one'), ('su', '#two')");
  for (const char* nick : {"su", "al"}) {
    Sql("UPDATE lastphrase_user SET phrase = ?, teacher = 'NO' WHERE user = ?", {contextual, nick});
    if (Column("SELECT user FROM lastphrase_user WHERE user = ?", {nick}).isEmpty())
      LastExchange(nick, contextual, "", " I LIKE CARS ");
  }
  Sql("UPDATE users_privileges SET type = 'SUPER MODERATOR' WHERE user = 'al'");
  EXPECT_EQ(Say("su", "#fast"), "On Manual Learning - Response - KeyEvent - Context");
  EXPECT_EQ(Say("al", "#slow"), "On Manual Learning - Response - KeyEvent - Context");
  const QVector<TKeyEvents>& events = core.Part<TeachingState>().KeyEvents;
  ircPart(core, IrcUser{"su", "su", "host"}, "#one");
  EXPECT_EQ(events.size(), 2);  // still on #two
  ircUserKicked(core, "#two", "su");
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].UserKey, "al");
  ircQuit(core, IrcUser{"al", "al", "host"});
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(ResponseTeachingTest, SystemQuestionsAndAnswers) {
  Sql("INSERT INTO system_commands (command) VALUES ('XXSTOPMASYY'), ('!HELP')");
  Sql("INSERT INTO system_parameters (parameter) VALUES ('XXUSERNICKYY')");
  struct Case {
    QString text;
    bool question;
    bool answer;
  };
  const Case cases[] = {
      {"%HELLO%", false, false},
      {"%[STOPMAS]%", true, true},
      {"%please%[stopmas]%", true, true},
      {"%[USERNICK]%", true, false},
      {"%!HELP%", true, true},
      {"%WHY%" + kLink + "%[STOPMAS]%", false, true},
      {"", false, true},
      {" ", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(IsSystemQuestion(core.db, c.text), c.question);
    EXPECT_EQ(IsSystemAnswer(core.db, c.text), c.answer);
  }
}

// The search's copy of the questions takes what the program teaches and erases without reading
// the table again; a change from anywhere else is still read.
TEST_F(ResponseTeachingTest, TheSearchCopyFollowsTeachingWithoutReadingTheTable) {
  TeachRow("%HEY%", " HO ");
  EXPECT_EQ(Say("al", "hey"), "");
  EXPECT_EQ(core.state.ResponseText, " HO ");
  const int reads = QuestionIndex::TableReads();

  LastExchange(kOwner, "WHAT IS NEW", "", " HMM . [SYSMSG]");
  EXPECT_EQ(Say(kOwner, "#not much"), "On Manual Learning - Response - success");
  EXPECT_EQ(Say(kOwner, "##and you"), "On Manual Learning - Response Extend - success");
  EXPECT_EQ(Say("al", "what is new"), "");
  EXPECT_EQ(core.state.ResponseText, " NOT MUCH # AND YOU ");
  EXPECT_EQ(Say(kOwner, "what is new"), "");
  EXPECT_EQ(Say(kOwner, "[erase]"), "On Manual Erasing - Response - Success");
  EXPECT_EQ(Say("bo", "what is new"), "On Unknown Answer - Standard Level 1");
  EXPECT_EQ(QuestionIndex::TableReads(), reads);

  // Another client's row.
  TeachRow("%WHAT%IS%NEW%", " ALL OLD ");
  EXPECT_EQ(Say("cy", "what is new"), "");
  EXPECT_EQ(core.state.ResponseText, " ALL OLD ");
  EXPECT_EQ(QuestionIndex::TableReads(), reads + 1);
}

// A change that fails part way leaves no table locked, and the copy is read again.
TEST_F(ResponseTeachingTest, AFailedChangeUnlocksTheTables) {
  TeachRow("%HEY%", " HO ");
  ASSERT_NE(QuestionIndex::Current(core.db, "interface_s"), nullptr);
  const int reads = QuestionIndex::TableReads();
  {
    OwnQuestionChange change(core.db, {"interface_s"});
    EXPECT_THROW(core.db.Execute("INSERT INTO interface_s (no_such_column) VALUES (1)"), DbError);
  }
  Sql("SET SESSION lock_wait_timeout = 5");
  TeachRow("%HELLO%", " HI ");
  ASSERT_NE(QuestionIndex::Current(core.db, "interface_s"), nullptr);
  EXPECT_EQ(QuestionIndex::TableReads(), reads + 1);
  EXPECT_EQ(QuestionIndex::Current(core.db, "interface_s")->Size(), 2);
}

}  // namespace
