#include "tests/dialogue/mmas_test_support.h"

#include "core/engine_state.h"

#include <QSqlQuery>

#include <stdexcept>

namespace {

// ---- The phrase, the pauses, the typing pause -------------------------------------------------

TEST(MmasPhrase, LinesEndWithOneHashAndLoseTheirBlanks) {
  struct Case {
    const char* answer;
    const char* phrase;
  } cases[] = {
      {"A # B # C", "A#B#C#"},
      {"HELLO", "HELLO#"},
      {"ONE ## TWO", "ONE#TWO#"},
      {"ONE ### TWO #", "ONE#TWO#"},
      {"", "#"},
  };
  for (const Case& c : cases) EXPECT_EQ(MmasPhrase(c.answer), QString(c.phrase)) << c.answer;
}

TEST(MmasLinePause, MoreLinesLeftMeanLongerPauses) {
  const int byLinesLeft[] = {100, 100, 500, 1000, 2000, 3000, 3000, 3000};
  for (int left = 0; left < 8; ++left) {
    EXPECT_EQ(MmasLinePause(left, false), byLinesLeft[left]) << left;
    EXPECT_EQ(MmasLinePause(left, true), 50) << left;
  }
}

TEST(TypingPause, StepsDivideTheDelayByTheirNumber) {
  struct Case {
    int length;
    bool question;
    int random;
    int pause;
  } cases[] = {
      {10, false, 0, 400 + 400 + 200 + 66 + 16 + 3},
      {0, false, 7, 0},
      {1, false, 19, 59},
      {2, true, 0, 90 + 90},
      {3, false, 5, 125 + 125 + 62},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypingPauseMs(c.length, c.question, c.random), c.pause) << c.length << " " << c.random;
}

// ---- The queue at work ------------------------------------------------------------------------

struct PacedAnswer {
  const char* answer;
  QStringList lines;
  QList<int> pausesAfterLines;  // nominal
};

class MmasPacing : public MmasTest, public ::testing::WithParamInterface<PacedAnswer> {};

// Each line goes out on its own tick; the tick after it was armed with the pause that the number
// of lines left gives, and the tick after the last line finds nothing more to send.
TEST_P(MmasPacing, LinesGoOutInOrderWithThePausesOfTheLinesLeft) {
  const PacedAnswer& p = GetParam();
  Answer("Owner", p.answer, "Owner", InputFrom::Local);
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));

  QStringList expected{Tick(100)};
  for (int i = 0; i < p.lines.size(); ++i)
    expected << "line Owner: " + p.lines[i] << Tick(p.pausesAfterLines[i]);
  EXPECT_EQ(events, expected);
  EXPECT_EQ(Column("SELECT `finished` FROM `mmas` WHERE `user` = ?", {"Owner"}), QStringList{"YES"});
  EXPECT_EQ(Column("SELECT `total` FROM `mmas` WHERE `user` = ?", {"Owner"}),
            QStringList{QString::number(p.lines.size())});
  EXPECT_EQ(core.log.Lines().filter("A.I. > MMAS finished.").size(), 1);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Broadcasting MMAS message 1 of " +
                                        QString::number(p.lines.size()) + " to user Owner."));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MmasPacing,
    ::testing::Values(PacedAnswer{" A # B # C ", {"a", "b", "c"}, {1000, 500, 100}},
                      PacedAnswer{"L1 # L2 # L3 # L4 # L5 # L6",
                                  {"l1", "l2", "l3", "l4", "l5", "l6"},
                                  {3000, 3000, 2000, 1000, 500, 100}},
                      PacedAnswer{"ONLY", {"only"}, {100}}));

TEST_F(MmasTest, UsersAreServedInTheOrderTheirAnswersWereQueued) {
  // Bob's row is the older one; Ann's answer is queued first all the same.
  Sql("INSERT INTO `mmas` (`user`, `phrase`, `finished`, `original`, `channel`, `total`, `type`) "
      "VALUES ('Bob', '', 'YES', 'OLD', 'Bob', 1, 3)");
  Answer("Ann", "A1 # A2", "Ann", InputFrom::Private);
  Answer("Bob", "B1 # B2", "Bob", InputFrom::Private);
  ASSERT_TRUE(core.state.MmasQueue.isEmpty());
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(LinesOnly(), (QStringList{"Ann: a1", "Ann: a2", "Bob: b1", "Bob: b2"}));
  EXPECT_EQ(Column("SELECT `user` FROM `mmas` WHERE `finished` = 'YES' ORDER BY `index`"),
            (QStringList{"Bob", "Ann"}));
}

TEST_F(MmasTest, AUsersNextAnswerWaitsUntilTheRunningOneIsDone) {
  Answer("Ann", "A1 # A2", "Ann", InputFrom::Private);
  Answer("Ann", "A3", "Ann", InputFrom::Private);
  Answer("Bob", "B1", "Bob", InputFrom::Private);
  // Ann's second answer waits at the head, and Bob's behind it.
  ASSERT_EQ(core.state.MmasQueue.size(), 2);
  EXPECT_EQ(core.state.MmasQueue[0].Answer, QString("A3"));
  EXPECT_EQ(core.state.MmasLeft, 2);
  EXPECT_TRUE(core.timers.MMASStarter.isActive());
  EXPECT_TRUE(core.log.Lines().contains("A.I. > MMAS is already busy with user Ann and will launch later."));

  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(LinesOnly(), (QStringList{"Ann: a1", "Ann: a2", "Ann: a3", "Bob: b1"}));
  EXPECT_EQ(core.state.MmasLeft, 0);
}

// A log that is not there yet starts with its header, as every NLP log does.
TEST_F(MmasTest, TheSameAnswerForTheSameUserIsQueuedOnceButLoggedTwice) {
  TimeSource::SetNowForTests(QDateTime(QDate(2024, 2, 1), QTime(10, 5, 7)));
  QueueMmasAnswer(core, "Bob", "HELLO , BOB !", "Bob", InputFrom::Private);
  QueueMmasAnswer(core, "Bob", "HELLO , BOB !", "Bob", InputFrom::Private);
  QueueMmasAnswer(core, "Bob", "SOMETHING ELSE", "Bob", InputFrom::Private);
  QueueMmasAnswer(core, "Ann", "HELLO , BOB !", "Ann", InputFrom::Private);
  ASSERT_EQ(core.state.MmasQueue.size(), 3);
  EXPECT_EQ(core.state.MmasQueue[0].Answer, QString("HELLO , BOB !"));
  EXPECT_EQ(core.state.MmasQueue[1].Answer, QString("SOMETHING ELSE"));
  EXPECT_EQ(core.state.MmasQueue[2].UserKey, QString("Ann"));

  EXPECT_EQ(FileText(Paths::NlpLogDir() + "/Bob.log"),
            QString("NLP LOG CREATED IN: 01.02.2024 AT 10:05:07\n"
                    " | System response: hello, bob!\n"
                    " | System response: hello, bob!\n"
                    " | System response: something else\n"));
}

TEST_F(MmasTest, TheNlpRecordIsCompletedInTheConversationsLog) {
  QDir().mkpath(Paths::NlpLogDir());
  QFile open(Paths::NlpLogDir() + "/#ChatRoom.log");
  ASSERT_TRUE(open.open(QIODevice::WriteOnly));
  open.write("NLP LOG CREATED IN: 01.02.2024 AT 10:00:00\nSystem language: english | System received: hi");
  open.close();
  QueueMmasAnswer(core, "Bob", "  WHAT ?  ", "#Chat|Room", InputFrom::Channel);
  EXPECT_EQ(FileText(Paths::NlpLogDir() + "/#ChatRoom.log"),
            QString("NLP LOG CREATED IN: 01.02.2024 AT 10:00:00\n"
                    "System language: english | System received: hi | System response: what?\n"));
}

// An event system message never becomes the answer that "##" extends, but it is stored as the
// bot's last phrase to the user like any other answer.
TEST_F(MmasTest, EventMessagesAreStoredAsLastPhraseButNeverAsLastAnswer) {
  struct Case {
    const char* answer;
    const char* lastAnswer;
    const char* storedPhrase;
  } cases[] = {
      {"I DO NOT KNOW [SYSMSG]", "EARLIER", "I DO NOT KNOW [SYSMSG]"},
      {"SAY \"CHEESE\" # OK  ?", "SAY \"CHEESE\" # OK  ?", "SAY CHEESE # OK?"},
      {"WELL [sysmsg]", "EARLIER", "WELL [sysmsg]"},
  };
  Sql("INSERT INTO `lastphrase_ai` (`user`, `phrase`, `unanswered`, `answered`, `dialogcount`, "
      "`unknowns`) VALUES ('Bob', 'ZODOZADE MERIDANE', 1, 2, 3, 4)");
  for (const Case& c : cases) {
    core.state.UserVariablesFor("Bob").LastAnswer = "EARLIER";
    Answer("Bob", c.answer, "Bob", InputFrom::Private);
    ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
    EXPECT_EQ(core.state.UserVariablesFor("Bob").LastAnswer, QString(c.lastAnswer)) << c.answer;
    EXPECT_EQ(Column("SELECT `phrase` FROM `lastphrase_ai` WHERE `user` = 'Bob'"),
              QStringList{c.storedPhrase});
    EXPECT_EQ(Column("SELECT CONCAT_WS(',', `unanswered`, `answered`, `dialogcount`, `unknowns`) "
                     "FROM `lastphrase_ai` WHERE `user` = 'Bob'"),
              QStringList{"1,2,3,4"});
  }
}

TEST_F(MmasTest, AUserWithoutAnOutputContextGetsARowWithZeroCounters) {
  Answer("Ann", "HI", "Ann", InputFrom::Private);
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(Column("SELECT CONCAT_WS(',', `phrase`, `unanswered`, `answered`, `dialogcount`, "
                   "`unknowns`) FROM `lastphrase_ai` WHERE `user` = 'Ann'"),
            QStringList{"HI,0,0,0,0"});
}

TEST_F(MmasTest, APrivateRowKeepsTheNickUntilItsFirstLineAndTheKeyAfter) {
  Answer("SPCLFTBRCKTBobSPCRGTBRCKT", "ONE # TWO", "[Bob]", InputFrom::Private);
  EXPECT_EQ(Column("SELECT `channel` FROM `mmas`"), QStringList{"[Bob]"});
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(Column("SELECT `channel` FROM `mmas`"), QStringList{"SPCLFTBRCKTBobSPCRGTBRCKT"});
  EXPECT_EQ(LinesOnly(), (QStringList{"[Bob]: one", "[Bob]: two"}));
  EXPECT_EQ(core.state.UserVariablesFor("[Bob]").LastAnswer, QString("ONE # TWO"));
}

// ---- Failures never stop the queue ------------------------------------------------------------

TEST_F(MmasTest, ALineWhoseDeliveryFailsIsReportedAndTheRestFollows) {
  QStringList reported;
  LogSink::SetSink([&](const QString& line) { reported << line; });
  core.chatWindow = [this](const QString& line) {
    if (line.endsWith(" : b") || line.endsWith(" : B.")) throw std::runtime_error("chat window gone");
    events << "line " + Plain(line.section(" : ", 1));
  };
  Answer("Ann", "A # B # C", "Ann", InputFrom::Private);
  Answer("Bob", "D", "Bob", InputFrom::Private);
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));

  EXPECT_EQ(LinesOnly(), (QStringList{"a", "c", "d"}));
  EXPECT_EQ(reported.filter("Error in MultiLineAnsweringTimer: chat window gone").size(), 1);
  EXPECT_EQ(Column("SELECT `finished` FROM `mmas` ORDER BY `index`"), (QStringList{"YES", "YES"}));
}

TEST_F(MmasTest, AStatementThatFailsInATickIsReportedAndTheRestFollows) {
  QStringList reported;
  // The table is gone for the first line only: the report puts it back.
  Sql("RENAME TABLE `lastphrase_ai` TO `lastphrase_ai_away`");
  LogSink::SetSink([&](const QString& line) {
    reported << line;
    if (line.startsWith("Error in MultiLineAnsweringTimer"))
      QSqlQuery(db).exec("RENAME TABLE `lastphrase_ai_away` TO `lastphrase_ai`");
  });
  Answer("Ann", "A # B # C", "Ann", InputFrom::Private);
  const bool sent = RunUntil([&] { return AllSent(); });
  QSqlQuery(db).exec("RENAME TABLE `lastphrase_ai_away` TO `lastphrase_ai`");
  ASSERT_TRUE(sent);

  EXPECT_EQ(reported.filter("Error in MultiLineAnsweringTimer").size(), 1);
  // The first line's context could not be stored before its echo: it is consumed, the others go.
  EXPECT_EQ(LinesOnly(), (QStringList{"Ann: b", "Ann: c"}));
  EXPECT_EQ(Column("SELECT `finished` FROM `mmas`"), QStringList{"YES"});
  EXPECT_EQ(Column("SELECT `phrase` FROM `lastphrase_ai` WHERE `user` = 'Ann'"),
            QStringList{"A # B # C"});
}

// An unfinished row with the answer timer off (a tick failed before it could take its line) would
// hold the user's next answer at the head of the queue for ever.
TEST_F(MmasTest, StartingAnAnswerRestartsAStoppedTimerOfAnUnfinishedRow) {
  Sql("INSERT INTO `mmas` (`user`, `phrase`, `finished`, `original`, `channel`, `total`, `type`) "
      "VALUES ('Ann', 'X#Y#', 'NO', 'W # X # Y', 'Ann', 3, 3)");
  ASSERT_FALSE(core.timers.MultiLineAnswering.isActive());
  Answer("Ann", "Z", "Ann", InputFrom::Private);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > MMAS is already busy with user Ann and will launch later."));
  EXPECT_TRUE(core.timers.MultiLineAnswering.isActive());
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(LinesOnly(), (QStringList{"Ann: x", "Ann: y", "Ann: z"}));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Broadcasting MMAS message 2 of 3 to user Ann."));
}

// The one-second retry must not keep pushing back a longer pause between lines.
TEST_F(MmasTest, RetryingAWaitingAnswerDoesNotRestartTheRunningPause) {
  Answer("Ann", "A1 # A2 # A3 # A4 # A5", "Ann", InputFrom::Private);
  ASSERT_TRUE(RunUntil([&] { return !LinesOnly().isEmpty(); }));
  QueueMmasAnswer(core, "Ann", "A6", "Ann", InputFrom::Private);
  // A restarted timer gets a new id.
  const int running = core.timers.MultiLineAnswering.timerId();
  ASSERT_GT(running, 0);
  StartMmas(core);
  StartMmas(core);
  EXPECT_EQ(core.timers.MultiLineAnswering.timerId(), running);
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(LinesOnly().size(), 6);
}

// ---- Typing simulation ------------------------------------------------------------------------

class MmasTypingTest : public MmasTest {
 protected:
  double Scale() const override { return 0.1; }
};

// The typing pause is a timer: the event loop goes on while a line is "typed", nothing else goes
// out meanwhile, and the line and the ones after it keep their order.
TEST_F(MmasTypingTest, ALineWaitsForItsTypingPauseWithoutHoldingTheProgram) {
  core.settings.SetBox("CheckBox21", true);
  Answer("Ann", "AB # CD", "Ann", InputFrom::Private);
  ASSERT_TRUE(RunUntil([&] { return LineBeingTyped(core); }));
  EXPECT_TRUE(LinesOnly().isEmpty());
  EXPECT_FALSE(core.timers.MultiLineAnswering.isActive());
  EXPECT_EQ(core.timers.MultiLineAnswering.interval(), TimeSource::Ms(50));

  const auto* typing = core.timers.MultiLineAnswering.findChild<QTimer*>();
  ASSERT_NE(typing, nullptr);
  const QString prepared = core.state.OutputText;
  QList<int> possible;
  for (int r = 0; r < 20; ++r)
    possible << TimeSource::Ms(TypingPauseMs(int(prepared.size()), prepared.contains('?'), r));
  EXPECT_TRUE(possible.contains(typing->interval())) << typing->interval();

  // Another answer started meanwhile waits for the typed line.
  Answer("Bob", "EF", "Bob", InputFrom::Private);
  EXPECT_FALSE(core.timers.MultiLineAnswering.isActive());

  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(events, (QStringList{Tick(100), "line Ann: ab", Tick(50), "line Ann: cd", Tick(50),
                                 "line Bob: ef", Tick(50)}));
}

}  // namespace
