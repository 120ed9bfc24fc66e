#include "core/user_key.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue_test_support.h"

#include <QDir>
#include <QFileInfo>

namespace {

using InputQueueTest = DialogueTest;

// Permissions as the owner reads them (the "user" bits are the owner's own).
const QFile::Permissions kPrivateFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
const QFile::Permissions kPrivateFolder = kPrivateFile | QFile::ExeOwner | QFile::ExeUser;

QStringList QueuedNicksAndPhrases(const EngineState& s) {
  QStringList entries;
  for (const TInput& input : s.InputQueue) entries << input.UserNick + ":" + input.Phrase;
  return entries;
}

TEST_F(InputQueueTest, TheKindFollowsLocalPrivateAndHighlight) {
  struct Case {
    int local, priv, highlighted;
    InputFrom kind;
  };
  const Case cases[] = {
      {1, 1, 0, InputFrom::Local},   {1, 0, 1, InputFrom::Local},
      {0, 0, 0, InputFrom::Channel}, {0, 0, 1, InputFrom::ChannelNamingBot},
      {0, 1, 0, InputFrom::Private}, {0, 1, 1, InputFrom::Private},
  };
  for (const Case& c : cases) {
    core.state.IsLocalInput = c.local;
    core.state.Input.IsPrivateInput = c.priv;
    core.state.Input.Highlighted = c.highlighted;
    ResolveInputKind(core);
    EXPECT_EQ(core.state.Input.InputKind, c.kind) << c.local << c.priv << c.highlighted;
    EXPECT_EQ(core.state.IsLocalInput, 0);
  }
}

TEST_F(InputQueueTest, TheSameTextFromOneNickIsQueuedOnceUntilItIsProcessed) {
  Receive(InputFrom::Private, "Ann", "hello");
  Receive(InputFrom::Private, "Ann", "HELLO");  // the phrase is compared in upper case
  Receive(InputFrom::Private, "Bob", "hello");
  EXPECT_EQ(QueuedNicksAndPhrases(core.state), QStringList({"Ann:HELLO", "Bob:HELLO"}));
  EXPECT_EQ(core.log.Lines().filter("preparing process").join("|"),
            "A.I. > NLP (Natural Language Processing) preparing process: 1|"
            "A.I. > NLP (Natural Language Processing) preparing process: 1|"
            "A.I. > NLP (Natural Language Processing) preparing process: 2");

  NLPtimerTimer(core);
  Receive(InputFrom::Private, "Ann", "hello");
  EXPECT_EQ(QueuedNicksAndPhrases(core.state), QStringList({"Bob:HELLO", "Ann:HELLO"}));
}

// Only an entry of the same nick with the same phrase keeps an input out; either one alone does
// not, and any queued entry counts, not only the last.
TEST_F(InputQueueTest, AnInputIsDroppedOnlyForTheSameNickAndPhrase) {
  struct Case {
    const char* name;
    QStringList received;  // "nick:text", in order
    QStringList queued;
  };
  const Case cases[] = {
      {"same nick, same text", {"Ann:hello", "Ann:Hello"}, {"Ann:HELLO"}},
      {"same nick, other text", {"Ann:hello", "Ann:bye"}, {"Ann:HELLO", "Ann:BYE"}},
      {"other nick, same text", {"Ann:hello", "Bob:hello"}, {"Ann:HELLO", "Bob:HELLO"}},
      {"nick in other letter case", {"Ann:hello", "ANN:hello"}, {"Ann:HELLO", "ANN:HELLO"}},
      {"an earlier entry", {"Ann:hello", "Bob:hi", "Ann:hello"}, {"Ann:HELLO", "Bob:HI"}},
  };
  for (const Case& c : cases) {
    core.state.InputQueue.clear();
    for (const QString& input : c.received) {
      const QStringList parts = input.split(':');
      Receive(InputFrom::Private, parts[0], parts[1]);
    }
    EXPECT_EQ(QueuedNicksAndPhrases(core.state), c.queued) << c.name;
  }
}

// A user who pastes a page has a few inputs waiting and the rest of the burst dropped, named once
// on the console; the others' inputs go on in their order, and once his have been processed he is
// taken again (a new burst is named again).
TEST_F(InputQueueTest, OneUsersFloodKeepsAFewInputsAndTheOthersTheirOrder) {
  const auto floodLines = [this] { return core.log.Lines().filter("further lines from this user are dropped"); };
  Receive(InputFrom::Private, "Bob", "first");
  for (int line = 1; line <= 40; ++line) {
    Receive(InputFrom::Private, "Ann", "line " + QString::number(line));
    if (line == 3) Receive(InputFrom::Private, "Cid", "between");
  }
  Receive(InputFrom::Private, "Bob", "second");
  QStringList expected{"Bob:FIRST"};
  for (int line = 1; line <= kMaxWaitingInputsPerUser; ++line) {
    expected << "Ann:LINE " + QString::number(line);
    if (line == 3) expected << "Cid:BETWEEN";
  }
  expected << "Bob:SECOND";
  EXPECT_EQ(QueuedNicksAndPhrases(core.state), expected);
  EXPECT_EQ(floodLines(), QStringList{"A.I. > Ann has 5 inputs waiting: further lines from this user are "
                                      "dropped until they are processed."});

  NLPtimerTimer(core);  // Bob's
  NLPtimerTimer(core);  // Ann's first: one of hers is taken again
  Receive(InputFrom::Private, "Ann", "line 41");
  Receive(InputFrom::Private, "Ann", "line 42");
  EXPECT_EQ(QueuedNicksAndPhrases(core.state).filter("Ann:").size(), kMaxWaitingInputsPerUser);
  EXPECT_EQ(QueuedNicksAndPhrases(core.state).last(), "Ann:LINE 41");
  EXPECT_EQ(floodLines().size(), 2);
}

// An input waits until its answer has started: answers queued for the user and not started yet
// count among his waiting inputs, those of others do not.
TEST_F(InputQueueTest, AnswersNotStartedYetCountAsWaitingInputs) {
  for (int answer = 0; answer < 3; ++answer)
    core.state.MmasQueue.append(
        TMMAS{EncodeUserKey("Dan_x"), "ANSWER " + QString::number(answer), "Dan_x", InputFrom::Private});
  core.state.MmasQueue.append(TMMAS{EncodeUserKey("Eve"), "ANSWER", "Eve", InputFrom::Private});
  for (int line = 1; line <= 4; ++line) {
    Receive(InputFrom::Private, "Dan_x", "line " + QString::number(line));
    Receive(InputFrom::Private, "Eve", "line " + QString::number(line));
  }
  EXPECT_EQ(QueuedNicksAndPhrases(core.state).filter("Dan_x:").size(), kMaxWaitingInputsPerUser - 3);
  EXPECT_EQ(QueuedNicksAndPhrases(core.state).filter("Eve:").size(), 4);
}

// The cap holds a user's IRC chat lines only. With five of "Ann[" waiting, a line that stops a
// long answer or names a "!" command is still queued, and so is local input; the nick is the same
// nick however the server folds it (rfc1459 while it has not said).
TEST_F(InputQueueTest, TheCapDropsOnlyAUsersFurtherIrcChatLines) {
  struct Case {
    const char* name;
    InputFrom kind;
    QString nick, text;
    bool queued;
  };
  const Case cases[] = {
      {"a sixth chat line", InputFrom::Private, "Ann[", "line six", false},
      {"in a channel", InputFrom::Channel, "Ann[", "line six", false},
      {"the nick in upper case", InputFrom::Private, "ANN[", "line six", false},
      {"the nick as rfc1459 folds it", InputFrom::ChannelNamingBot, "ann{", "line six", false},
      {"a bang that names no command", InputFrom::Private, "Ann[", "wow!", false},
      {"[STOPMAS]", InputFrom::Private, "Ann[", "[stopmas]", true},
      {"[STOPMAS] in a channel line", InputFrom::ChannelNamingBot, "ANN{", "MeridaneBOT please [STOPMAS]", true},
      {"!HELP", InputFrom::Private, "Ann[", "!help", true},
      {"a command within the message", InputFrom::Channel, "Ann[", "so !LAST PHRASE please", true},
      {"a local line", InputFrom::Local, "Ann[", "line six", true},
      {"another user", InputFrom::Private, "Bob", "line six", true},
  };
  for (const Case& c : cases) {
    core.state.InputQueue.clear();
    core.state.InputFloodNicks.clear();
    for (int line = 1; line <= kMaxWaitingInputsPerUser; ++line)
      Receive(InputFrom::Private, "Ann[", "line " + QString::number(line));
    Receive(c.kind, c.nick, c.text);
    EXPECT_EQ(QueuedNicksAndPhrases(core.state).contains(c.nick + ":" + c.text.toUpper()), c.queued) << c.name;
  }
}

// Local inputs and local answers are not counted among a user's waiting inputs.
TEST_F(InputQueueTest, LocalInputsAndAnswersAreNotCounted) {
  for (int line = 1; line <= 3; ++line) {
    Receive(InputFrom::Local, "Owner", "local " + QString::number(line));
    core.state.MmasQueue.append(
        TMMAS{EncodeUserKey("Owner"), "ANSWER " + QString::number(line), "Owner", InputFrom::Local});
  }
  for (int line = 1; line <= kMaxWaitingInputsPerUser; ++line)
    Receive(InputFrom::Private, "Owner", "irc " + QString::number(line));
  EXPECT_EQ(QueuedNicksAndPhrases(core.state).filter("Owner:IRC").size(), kMaxWaitingInputsPerUser);
  Receive(InputFrom::Private, "Owner", "irc six");
  EXPECT_EQ(QueuedNicksAndPhrases(core.state).filter("Owner:IRC").size(), kMaxWaitingInputsPerUser);
}

// A user whose nick is too long for his key is counted by his nick, as anyone else.
TEST_F(InputQueueTest, AnswersOfALongNickCountAsHisWaitingInputs) {
  const QString nick = QString(49, u'_') + "z";
  for (int answer = 0; answer < 3; ++answer)
    core.state.MmasQueue.append(
        TMMAS{EncodeUserKey(nick), "ANSWER " + QString::number(answer), nick, InputFrom::Private});
  for (int line = 1; line <= 4; ++line) Receive(InputFrom::Private, nick, "line " + QString::number(line));
  EXPECT_EQ(QueuedNicksAndPhrases(core.state).size(), kMaxWaitingInputsPerUser - 3);
}

TEST_F(InputQueueTest, TheQueuedEntryKeepsTheInputAsReceived) {
  Receive(InputFrom::ChannelNamingBot, "Ann", "MeridaneBOT hi there", "#room");
  ASSERT_EQ(core.state.InputQueue.size(), 1);
  const TInput& input = core.state.InputQueue.first();
  EXPECT_EQ(input.InputKind, InputFrom::ChannelNamingBot);
  EXPECT_EQ(input.UserAddress, "user@host.example");
  EXPECT_EQ(input.ReplyTarget, "#room");
  EXPECT_EQ(input.UserNick, "Ann");
  EXPECT_EQ(input.Text, "MeridaneBOT hi there");
  EXPECT_EQ(input.Phrase, "MERIDANEBOT HI THERE");
  EXPECT_EQ(input.Highlighted, 1);
}

// A pass works on the input it popped, as it was queued, whatever was taken in after it.
TEST_F(InputQueueTest, EachPassTakesItsQueuedInputWhole) {
  Receive(InputFrom::Private, "Ann", "hello");
  Receive(InputFrom::Channel, "Bob", "hi all", "#room");
  struct Pass {
    QString nick, target;
    InputFrom kind;
    int isPrivate;
  };
  const Pass passes[] = {{"Ann", "Ann", InputFrom::Private, 1}, {"Bob", "#room", InputFrom::Channel, 0}};
  for (const Pass& p : passes) {
    NLPtimerTimer(core);
    const TInput& current = core.state.Input;
    EXPECT_EQ(current.UserNick, p.nick);
    EXPECT_EQ(current.ReplyTarget, p.target) << p.nick.toStdString();
    EXPECT_EQ(current.InputKind, p.kind) << p.nick.toStdString();
    EXPECT_EQ(current.IsPrivateInput, p.isPrivate) << p.nick.toStdString();
    EXPECT_EQ(current.UserAddress, "user@host.example") << p.nick.toStdString();
  }
}

// The reply target names a channel's logs, the nick a private partner's; whatever the name holds,
// the file stays inside its log folder.
TEST_F(InputQueueTest, EnqueueCreatesBothLogsUnderASafeName) {
  struct Case {
    InputFrom kind;
    QString nick, channel, file;
  };
  const Case cases[] = {
      {InputFrom::Channel, "Ann", "#Chat|Room", "#ChatRoom.log"},
      {InputFrom::Private, "a*b", "", "a_b.log"},
      {InputFrom::Private, "x\\y", "", "xy.log"},
      {InputFrom::Private, "../x", "", "..x.log"},
      {InputFrom::Private, "..", "", "...log"},
      {InputFrom::Local, "Owner", "", "Owner.log"},
  };
  for (const Case& c : cases) {
    Receive(c.kind, c.nick, "hi", c.channel);
    for (const QString& dir : {Paths::NlpLogDir(), Paths::ChatLogDir()}) {
      const QString expected = dir + "/" + c.file;
      const QString path = dir == Paths::NlpLogDir()
                               ? NlpLogPath(ConversationName(core.state.Input.ReplyTarget, c.nick))
                               : ChatLogPath(ConversationName(core.state.Input.ReplyTarget, c.nick));
      EXPECT_EQ(path, expected);
      const QFileInfo info(expected);
      ASSERT_TRUE(info.isFile()) << expected.toStdString();
      EXPECT_EQ(info.canonicalPath(), QFileInfo(dir).canonicalFilePath());
      EXPECT_EQ(info.permissions(), kPrivateFile) << expected.toStdString();
    }
  }
  EXPECT_EQ(QFileInfo(Paths::NlpLogDir()).permissions(), kPrivateFolder);
  EXPECT_EQ(QFileInfo(Paths::ChatLogDir()).permissions(), kPrivateFolder);
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/xy.log"), "NLP LOG CREATED IN: " + Stamp() + "\n");
  EXPECT_EQ(ReadText(Paths::ChatLogDir() + "/xy.log"), "CHAT LOG CREATED IN: " + Stamp() + "\n");
}

// The folders are looked at when a log is new: a log folder removed while the bot runs comes back,
// private, with the log started again in it.
TEST_F(InputQueueTest, ALogFolderRemovedWhileRunningIsMadeAgain) {
  Receive(InputFrom::Private, "Ann", "one");
  ASSERT_TRUE(QDir(Paths::LogsDir()).removeRecursively());
  Receive(InputFrom::Private, "Ann", "two");
  for (const QString& dir : {Paths::NlpLogDir(), Paths::ChatLogDir()}) {
    EXPECT_TRUE(QFileInfo(dir + "/Ann.log").isFile()) << dir.toStdString();
    EXPECT_EQ(QFileInfo(dir).permissions(), kPrivateFolder) << dir.toStdString();
  }
  EXPECT_EQ(QFileInfo(Paths::LogsDir()).permissions(), kPrivateFolder);
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/Ann.log"), "NLP LOG CREATED IN: " + Stamp() + "\n");
}

TEST_F(InputQueueTest, AnExistingLogIsNotStartedAgain) {
  Receive(InputFrom::Private, "Ann", "one");
  TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 6), QTime(10, 0, 0)));
  Receive(InputFrom::Private, "Ann", "two");
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/Ann.log"), "NLP LOG CREATED IN: " + Stamp() + "\n");
}

}  // namespace
