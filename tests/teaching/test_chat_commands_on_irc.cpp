// The chat commands end to end on a real ngircd: users type them, the link, the pass and the
// commands' replies run on their timers, and the users read what reaches them. The help menu's
// pauses are real here, on a server that keeps its own flood limits.

#include "brain/brain_counts.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "fixtures/irc_user.h"
#include "fixtures/test_dialogs.h"
#include "irc/irc_dialogue_fixture.h"
#include "teaching/chat_replies.h"
#include "teaching/privileges.h"

#include <array>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

// A user on the server who reads the bot's lines by their arrival times.
class StampedUser : public TestIrcUser {
 public:
  // The messages from a nick, with their arrival times.
  QVector<Line> From(const QString& nick) const {
    QVector<Line> found;
    for (const Line& line : Lines())
      if (line.message.nick == nick && (line.message.command == "PRIVMSG" || line.message.command == "NOTICE"))
        found << line;
    return found;
  }
  // A message as "COMMAND target :text".
  static QString Shown(const IrcMessage& m) { return m.command + " " + m.Param(0) + " :" + m.Param(1); }
};

class ChatCommandsOnIrcTest : public IrcDialogueTest {
 protected:
  static constexpr const char* kOwner = "Boss";

  void SetUp() override {
    IrcDialogueTest::SetUp();
    if (HasFatalFailure()) return;
    core.settings.SetText("ownersnick", kOwner);
    TeachGreeting();
  }

  std::unique_ptr<StampedUser> User(const QString& nick) {
    auto user = std::make_unique<StampedUser>();
    EXPECT_TRUE(user->Connect(server, nick)) << nick.toStdString();
    return user;
  }

  // The owner's nick enrols its host with the code the console shows.
  std::unique_ptr<StampedUser> Owner() {
    auto owner = User(kOwner);
    owner->Say(kBotNick, OwnerActivationCode(core));
    EXPECT_TRUE(ProcessEventsUntil([&] { return !OwnerAwaitsActivation(core); }));
    return owner;
  }

  // The user has said something and so has a privilege row.
  void Introduce(StampedUser& user, const QString& nick) {
    user.Say(kBotNick, "hi");
    EXPECT_TRUE(user.WaitUntilReceived([](const IrcMessage& m) { return m.command == "PRIVMSG"; }));
    EXPECT_TRUE(ProcessEventsUntil([&] {
      return !Column("SELECT user FROM users_privileges WHERE user = ?", {nick}).isEmpty();
    }));
  }

  // Waits until the user has the wanted message from the bot; returns it as Shown, or "(none)".
  QString Await(StampedUser& user, const std::function<bool(const QString&)>& wanted) {
    QString found = "(none)";
    user.WaitUntilReceived([&](const IrcMessage& m) {
      if (m.nick != kBotNick || !wanted(StampedUser::Shown(m))) return false;
      found = StampedUser::Shown(m);
      return true;
    });
    return found;
  }

  static std::function<bool(const QString&)> Is(const QString& shown) {
    return [shown](const QString& s) { return s == shown; };
  }

  // The pass has taken every input and every command reply has gone out.
  bool RepliesSent() {
    return core.state.InputQueue.isEmpty() && !core.timers.NLPtimer.isActive() && !RepliesPending(core);
  }
};

const QStringList kMenu = {
    "Welcome to the T.E.L.V™ Zodozade Meridane™ help system!",
    "This help system will provide you with:",
    "0. Information about T.E.L.V™.",
    "1. User commands.",
    "2. Owner and co-owner commands.",
    "3. Instructions on program training.",
    "4. Technical information.",
    "5. Developers' contact information.",
    "To begin type !Help + number of section!",
    "EXAMPLE: !Help 5",
    "CAUTION: Use all commands only in program's private section!",
};

// Ten "!HELP" within a second give one menu, its pauses real while the link paces the lines; the
// bot answers another user meanwhile and stays on a server that keeps its flood limits.
TEST_F(ChatCommandsOnIrcTest, TenHelpsInASecondGiveOnePausedMenuWhileOthersAreAnswered) {
  server.KeepFloodLimits(true);
  // Online at a pace the server takes (one join, not one every few milliseconds), with every line
  // of the joining through, then real time.
  TimeSource::SetScale(0.05);
  core.timers.Configure(false);
  GoOnline();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(SettleBot());
  TimeSource::SetScale(1);
  core.timers.Configure(false);

  auto al = User("al");
  auto bob = User("bob");
  for (int i = 0; i < 10; ++i) {
    al->Say(kBotNick, "!HELP");
    TimeSource::WaitProcessingEvents(100);
  }
  ASSERT_EQ(Await(*al, Is("PRIVMSG al :" + kMenu[1])), "PRIVMSG al :" + kMenu[1]) << Text(core.log.Lines());
  bob->Say(kBotNick, "hi");
  ASSERT_NE(Await(*al, Is("PRIVMSG al :" + kMenu.last())), "(none)");
  ASSERT_NE(Await(*bob, Is("PRIVMSG bob :Hello, how are you?")), "(none)");
  ASSERT_TRUE(ProcessEventsUntil([&] { return RepliesSent(); }));
  al->Send("PING :done");
  ASSERT_TRUE(al->WaitUntilReceived([](const IrcMessage& m) { return m.command == "PONG"; }));

  const QVector<StampedUser::Line> toAl = al->From(kBotNick);
  QStringList menu;
  for (const StampedUser::Line& line : toAl) menu << line.message.Param(1);
  EXPECT_EQ(Text(menu), Text(kMenu));
  ASSERT_EQ(toAl.size(), 11);
  // The two pauses of the menu, each counted from the line before it.
  EXPECT_GE(toAl[2].atMs - toAl[1].atMs, 1900);
  EXPECT_GE(toAl[8].atMs - toAl[7].atMs, 1900);
  // The other user's answer came while the menu was still on its way.
  EXPECT_LT(bob->From(kBotNick).value(0).atMs, toAl[10].atMs);
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(LogHas("A.I. > Replies to al are still being sent: command \"!HELP\" is not run."));
  // The repeat that did not run is logged as skipped, the first one as run.
  EXPECT_TRUE(LogHas("A.I. > Command \"!HELP\" skipped."));
  EXPECT_TRUE(LogHas("A.I. > Command \"!HELP\" succeed."));
}

// The owner, enrolled by his code, sets a user's type; the user hears of it; a co-owner cannot
// ignore the owner.
TEST_F(ChatCommandsOnIrcTest, TheOwnerSetsAModeratorAndACoOwnerCannotIgnoreTheOwner) {
  GoOnline();
  if (HasFatalFailure()) return;
  auto boss = Owner();
  auto bob = User("bob");
  auto carl = User("carl");
  Introduce(*bob, "bob");
  Introduce(*carl, "carl");
  const QString bobIndex = Column("SELECT `index` FROM users_privileges WHERE user = 'bob'").value(0);
  const QString bobHost = Column("SELECT host FROM users_privileges WHERE user = 'bob'").value(0);

  boss->Say(kBotNick, "!SET BMODERATOR bob");
  EXPECT_EQ(Await(*bob, [](const QString& s) { return s.startsWith("NOTICE"); }),
            "NOTICE bob :Your status is now set as a T.E.L.V™ basic moderator!");
  EXPECT_NE(Await(*boss, Is("PRIVMSG Boss :Users bob hostname is " + bobHost + ".")), "(none)");
  EXPECT_NE(Await(*boss, Is("PRIVMSG Boss :User bob is now set as a T.E.L.V™ basic moderator!")), "(none)");
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', `index`, type) FROM users_privileges WHERE user = 'bob'"),
            QStringList({bobIndex + "|BASIC MODERATOR"}));

  boss->Say(kBotNick, "!SET COWNER carl");
  EXPECT_NE(Await(*carl, [](const QString& s) { return s.startsWith("NOTICE"); }), "(none)");
  const QStringList before = Column("SELECT CONCAT_WS('|', user, host, type, incognito) FROM users_privileges");
  carl->Say(kBotNick, "!SET IGNORED Boss");
  EXPECT_NE(Await(*carl, Is("PRIVMSG carl :You cannot change the status of the T.E.L.V™ owner.")), "(none)");
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', user, host, type, incognito) FROM users_privileges"), before);
  EXPECT_TRUE(LogHas("A.I. > Command \"!SET IGNORED BOSS\" succeed."));
}

TEST_F(ChatCommandsOnIrcTest, TheOwnerJoinsAChannelOnceAndItIsRegistered) {
  GoOnline();
  if (HasFatalFailure()) return;
  auto boss = Owner();
  ObserverClient& watcher = Observer("watcher");
  watcher.Send("JOIN #test");
  ASSERT_TRUE(watcher.WaitFor([](const QByteArray& line) { return line.contains(" 366 "); }));

  boss->Say(kBotNick, "!JOIN test");
  EXPECT_TRUE(watcher.WaitFor([](const QByteArray& line) {
    return line.startsWith(QByteArray(":") + kBotNick + "!") && line.contains(" JOIN ");
  }));
  EXPECT_NE(Await(*boss, Is("PRIVMSG Boss :\x01" "ACTION joined channel: #test\x01")), "(none)");
  const QString registered = "SELECT channel FROM system_channels WHERE channel LIKE '%test'";
  EXPECT_EQ(Column(registered), QStringList({"#test"}));

  boss->Say(kBotNick, "!join #test");
  EXPECT_NE(Await(*boss, Is("PRIVMSG Boss :\x01" "ACTION is already inside channel: #test\x01")), "(none)");
  EXPECT_EQ(Column(registered), QStringList({"#test"}));
}

// The statistics are the tables' row counts; signs that a pattern would read break nothing, and the
// greeting in a channel still comes afterwards.
TEST_F(ChatCommandsOnIrcTest, BrainInfoCountsTheTablesAndPatternSignsBreakNothing) {
  TestDialogs dialogs{TestDialogs::kDefaultAnswers};
  GoOnline();
  if (HasFatalFailure()) return;
  Sql("INSERT INTO words_relationship (indefinite, definite) VALUES ('%A%', 'B'), ('%C%', 'D')");
  Sql("INSERT INTO words_context (context_words) VALUES ('X')");
  auto boss = Owner();
  auto al = User("al");

  al->Say(kBotNick, "!Brain info");
  ASSERT_NE(Await(*al, [](const QString& s) { return s.contains("Unsolved phrases: "); }), "(none)");
  const std::array<int, 12> counts = CountBrainRows(core.db);
  QStringList numbers;
  for (const StampedUser::Line& line : al->From(kBotNick).mid(1)) numbers << line.message.Param(1).section(": ", 1);
  QStringList expected;
  for (const int count : counts) expected << QString::number(count);
  EXPECT_EQ(Text(numbers), Text(expected));
  EXPECT_EQ(counts[3], 2);

  al->Say(kBotNick, "!QMATCHES (");
  EXPECT_NE(Await(*al, Is("PRIVMSG al :\x01" "ACTION finished counting.\x01")), "(none)");
  boss->Say(kBotNick, "!BC ADD (");
  EXPECT_NE(Await(*boss, [](const QString& s) { return s.contains("cannot add bad content"); }), "(none)");

  ObserverClient& carol = Observer("carol");
  carol.Send("JOIN #home");
  ASSERT_TRUE(carol.WaitFor([](const QByteArray& line) { return line.contains(" 366 "); }));
  carol.Send("PRIVMSG #home :!hello telv");
  EXPECT_TRUE(carol.WaitFor([](const QByteArray& line) {
    return line.contains(" PRIVMSG #home :\x01" "ACTION is a T.E.L.V™. Hello!\x01");
  }));
  EXPECT_TRUE(dialogs.boxes.isEmpty()) << Text(dialogs.Texts());
}

// With the commands not allowed, a command is ordinary text: the engine answers it through the
// answer queue, and the command itself does not run.
TEST_F(ChatCommandsOnIrcTest, CommandsNotAllowedAreOrdinaryText) {
  core.settings.SetBox("CheckBox24", false);
  GoOnline();
  if (HasFatalFailure()) return;
  auto al = User("al");
  al->Say(kBotNick, "!WHO IS OWNER");
  const QString reply = Await(*al, [](const QString& s) { return s.startsWith("PRIVMSG al :"); });
  EXPECT_NE(reply, "(none)");
  EXPECT_NE(reply, "PRIVMSG al :My owner is: Boss");
  EXPECT_FALSE(LogHas("A.I. > Command \"!WHO IS OWNER\" succeed."));

  core.settings.SetBox("CheckBox24", true);
  al->Say(kBotNick, "!who is owner");
  EXPECT_NE(Await(*al, Is("PRIVMSG al :My owner is: Boss")), "(none)");
  EXPECT_TRUE(LogHas("A.I. > Command \"!WHO IS OWNER\" succeed."));
}

}  // namespace
