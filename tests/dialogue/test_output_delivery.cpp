/*
 * Checks what leaves the program when an answer is delivered: chat window lines, sounds, chat log
 * files, log messages and database rows. A test hands its answer to Send, which waits until all of
 * it has gone out, and then reads what the fixture and its base recorded. The input kind passed
 * along decides whether the answer is treated as local or as IRC. Settings boxes have to be set
 * before Send, because delivery happens inside that call.
 */
#include "tests/dialogue/mmas_test_support.h"
#include "tests/fixtures/input_from_print.h"

namespace {

class DeliveryTest : public MmasTest {
 protected:
  void SetUp() override {
    MmasTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so without this check
    // the seams would be set on a fixture that failed to start.
    if (HasFatalFailure()) return;
    core.seams.showLocalChat = [this] { ++localChatShown; };
    // Keeping the bare file name makes the expected "ltt.wav" independent of the directory the
    // sounds are played from.
    core.seams.playSound = [this](const QString& file) { sounds << QFileInfo(file).fileName(); };
    // The fixed moment is what the expected texts rely on: "10:05" in the chat window and
    // "01.02.2024 AT 10:05:07" in the chat logs.
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 2, 1), QTime(10, 5, 7)));
  }

  // The assertion makes this a void helper, and when it fails it leaves Send but not the calling
  // test, which goes on to its own checks.
  void Send(const QString& userKey, const QString& answer, const QString& target, InputFrom kind) {
    Answer(userKey, answer, target, kind);
    ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  }

  int localChatShown = 0;
  QStringList sounds;
};

// Local answers always reach the chat window, and show it; the echo of IRC answers is left out
// with "Show Only Local Chat".
TEST_F(DeliveryTest, LocalAnswersGoToTheChatWindowAndIrcAnswersAreEchoed) {
  struct Case {
    InputFrom kind;
    bool onlyLocal;
    QString echoed;  // empty: no chat window line
  } cases[] = {
      {InputFrom::Local, false, "line Owner: hello"},   {InputFrom::Local, true, "line Owner: hello"},
      {InputFrom::Private, false, "line Bob: hello"},   {InputFrom::Private, true, ""},
      {InputFrom::Channel, false, "line Bob: hello"},   {InputFrom::ChannelNamingBot, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " only local " << c.onlyLocal);
    // All six cases share one fixture, so records left by the previous case would be compared with
    // this one's expectations.
    events.clear();
    sounds.clear();
    localChatShown = 0;
    core.settings.SetBox("TForm2.CheckBox1", c.onlyLocal);
    const QString key = c.kind == InputFrom::Local ? "Owner" : "Bob";
    // Both channel kinds are sent to "#room", yet the expected echo still names the user, Bob, and
    // not the channel.
    const bool onChannel = c.kind == InputFrom::Channel || c.kind == InputFrom::ChannelNamingBot;
    Send(key, "HELLO", onChannel ? "#room" : key, c.kind);
    // The first five characters, "line ", are cut off, so "line Bob: hello" is compared as "Bob:
    // hello".
    EXPECT_EQ(LinesOnly(), c.echoed.isEmpty() ? QStringList() : QStringList{c.echoed.mid(5)});
    EXPECT_EQ(localChatShown, c.kind == InputFrom::Local ? 1 : 0);
    // The sound goes with the chat window line: an IRC answer whose echo is left out is silent
    // too.
    EXPECT_EQ(sounds, c.echoed.isEmpty() ? QStringList() : QStringList{"ltt.wav"});
  }
}

TEST_F(DeliveryTest, NoSoundWithConsoleSoundsOff) {
  core.settings.SetBox("CheckBox17", false);
  Send("Owner", "HELLO", "Owner", InputFrom::Local);
  // The line must still arrive, otherwise the empty sound list would prove nothing.
  EXPECT_EQ(LinesOnly().size(), 1);
  EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(DeliveryTest, ABareQuestionMarkIsShownAfterTheConversationsName) {
  Send("Bob", "?", "Bob", InputFrom::Private);
  ASSERT_EQ(chatLines.size(), 1);
  // The part before the first " > " is the time. Only its start is checked, and the whole is
  // reused below, so the rest of its format stays open.
  const QString time = chatLines[0].section(" > ", 0, 0);
  EXPECT_TRUE(time.startsWith("10:05")) << chatLines[0].toStdString();
  EXPECT_EQ(chatLines[0], time + " > MeridaneBOT > Bob?");
}

// A local answer of several lines, "Show Only Local Chat" on: every line in the chat window with its
// sound, a bare mark said to the owner.
TEST_F(DeliveryTest, EveryLineOfALocalAnswerReachesTheChatWindow) {
  core.settings.SetBox("TForm2.CheckBox1", true);
  // " # " separates the lines of one answer, so this is delivered as three.
  Send("Owner", "HELLO OWNER # ? # HOW ARE YOU", "Owner", InputFrom::Local);
  ASSERT_EQ(chatLines.size(), 3);
  EXPECT_EQ(Plain(chatLines[0].section(" > ", 1)), QString("meridanebot > owner : hello owner"));
  // Compared without Plain, so the capitals of both names count here.
  EXPECT_EQ(chatLines[1].section(" > ", 1), QString("MeridaneBOT > Owner?"));
  EXPECT_EQ(Plain(chatLines[2].section(" > ", 1)), QString("meridanebot > owner : how are you"));
  EXPECT_EQ(sounds, (QStringList{"ltt.wav", "ltt.wav", "ltt.wav"}));
}

TEST_F(DeliveryTest, AnActionIsShownAsTheBotDoingIt) {
  // The tag gives way to an asterisk and the bot's name, so "[ACTION] WAVES" is shown as
  // "*meridanebot waves".
  Send("Owner", "[ACTION] WAVES", "Owner", InputFrom::Local);
  ASSERT_EQ(chatLines.size(), 1);
  EXPECT_EQ(Plain(chatLines[0].section(" > ", 1)), QString("meridanebot > owner : *meridanebot waves"));
}

// The chat log of the conversation gets one output line per line delivered, in the form of its
// kind; a missing file is started with that line.
TEST_F(DeliveryTest, EachDeliveredLineIsWrittenToTheConversationsChatLog) {
  struct Case {
    InputFrom kind;
    QString userKey;
    QString target;
    // The name comes from the target, adapted for the file system: "#Chat|Room" loses its bar, and
    // in "[a]*b" the asterisk becomes an underscore.
    QString file;
    // The addressee is part of the head for local answers and for channel input naming the bot;
    // the other two kinds go without it.
    QString head;
  } cases[] = {
      {InputFrom::Local, "Owner", "Owner", "Owner.log", "01.02.2024 AT 10:05:07 | MeridaneBOT (LOCAL) > Owner > "},
      {InputFrom::Channel, "Bob", "#Chat|Room", "#ChatRoom.log", "01.02.2024 AT 10:05:07 | MeridaneBOT > "},
      {InputFrom::ChannelNamingBot, "Bob", "#room", "#room.log", "01.02.2024 AT 10:05:07 | MeridaneBOT > Bob > "},
      {InputFrom::Private, "SPCLFTBRCKTaSPCRGTBRCKT*b", "[a]*b", "[a]_b.log", "01.02.2024 AT 10:05:07 | MeridaneBOT > "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    Send(c.userKey, "FIRST # SECOND", c.target, c.kind);
    const QStringList lines = FileText(Paths::ChatLogDir() + "/" + c.file).split('\n', Qt::SkipEmptyParts);
    // Two lines for "FIRST # SECOND" also show that a new file gets no heading of its own. The
    // check is fatal because the loop below indexes both entries.
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(lines[i].startsWith(c.head)) << lines[i].toStdString();
      EXPECT_EQ(Plain(lines[i].mid(c.head.size())), i == 0 ? QString("first") : QString("second"));
    }
  }
}

TEST_F(DeliveryTest, AnEmptyLineSendsNothing) {
  // The piece between the separators is empty, so two lines go out instead of three.
  Send("Bob", "ONE ## # TWO", "Bob", InputFrom::Private);
  Send("Ann", "", "Ann", InputFrom::Private);
  EXPECT_EQ(LinesOnly(), (QStringList{"Bob: one", "Bob: two"}));
  EXPECT_FALSE(QFile::exists(Paths::ChatLogDir() + "/Ann.log"));
  // Although nothing was sent, the row has to be finished.
  EXPECT_EQ(Column("SELECT `finished` FROM `mmas` WHERE `user` = 'Ann'"), QStringList{"YES"});
}

// Quiet processing mode consumes IRC answers without a trace outside: the row still advances and
// the answer still becomes the user's last answer and output context. Local answers go out.
TEST_F(DeliveryTest, QuietModeConsumesIrcAnswersButNotLocalOnes) {
  core.settings.SetBox("CheckBox39", true);
  Send("Bob", "SECRET # PLANS", "Bob", InputFrom::Private);
  EXPECT_TRUE(LinesOnly().isEmpty());
  // The message is logged once per line, hence two for "SECRET # PLANS".
  EXPECT_EQ(core.log.Lines()
                .filter("A.I. > Unable to respond, because quiet processing mode in IRC is enabled.")
                .size(),
            2);
  EXPECT_FALSE(QFile::exists(Paths::ChatLogDir() + "/Bob.log"));
  // The whole answer is remembered, separator included, not just the line handled last.
  EXPECT_EQ(core.state.UserVariablesFor("Bob").LastAnswer, QString("SECRET # PLANS"));
  EXPECT_EQ(Column("SELECT `phrase` FROM `lastphrase_ai` WHERE `user` = 'Bob'"),
            QStringList{"SECRET # PLANS"});
  EXPECT_EQ(Column("SELECT `finished` FROM `mmas` WHERE `user` = 'Bob'"), QStringList{"YES"});

  // Quiet mode is still on here, and Bob's lines would show up in the same list if they had been
  // held back rather than consumed.
  Send("Owner", "LOCAL", "Owner", InputFrom::Local);
  EXPECT_EQ(LinesOnly(), QStringList{"Owner: local"});
}

TEST_F(DeliveryTest, TheDetailedLogFollowsOneLineOnItsWay) {
  core.settings.SetBox("CheckBox18", true);
  Send("Bob", "HI", "Bob", InputFrom::Private);
  const QStringList wanted = {
      "A.I. > MMAS preparing..",
      "A.I. > MMAS prepared.",
      "A.I. > Total MMAS length is 2 symbols.",
      "A.I. > MMAS started.",
      "A.I. > Broadcasting MMAS message 1 of 1 to user Bob.",
      "A.I. > Output target type: private",
      "A.I. > Saving basic output context..",
      "A.I. > Saved basic output context.",
      "A.I. > Saving MMAS output context..",
      "A.I. > Saved MMAS output context.",
      "A.I. > MMAS finished.",
  };
  // Other log lines are passed over, but the wanted ones are kept in logged order with repeats, so
  // a missing, doubled or misplaced step fails the comparison.
  QStringList seen;
  for (const QString& line : core.log.Lines())
    if (wanted.contains(line)) seen << line;
  EXPECT_EQ(seen, wanted);
}

}  // namespace
