// The channel guard on a real ngircd: users on hosts of their own (127.0.0.N) talk, join and change
// nick; what they see of the bot's kicks and bans is what the server carried out. The guard's clock
// is the test's, moved before each message, so the intervals are exact however fast the test runs.

#include "irc/channel_status.h"
#include "irc/guard_test_support.h"
#include "irc/irc_events_fixture.h"

#include <gtest/gtest.h>

namespace {

class ChannelGuardServerTest : public IrcEventsTest {
 protected:
  void SetUp() override {
    IrcEventsTest::SetUp();
    if (HasFatalFailure()) return;
    UseKnownKickTexts([this](const QString& statement, const QVariantList& values) { Sql(statement, values); });
    core.Part<IrcState>().GuardClock = [this] { return clock; };
  }

  void TearDown() override {
    TimeSource::SetScale(0);
    IrcEventsTest::TearDown();
  }

  // The peer says the text on the channel after the clock moved on; the bot has taken it in.
  void Say(IrcPeer& peer, const QString& channel, const QString& text, int afterMs = 200) {
    clock += afterMs;
    peer.Send("PRIVMSG " + channel + " :" + text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == text; })) << text.toStdString();
  }

  // The bot's kick and ban lines on the channel as the server carried them out, as the bot saw them
  // ("MODE +b mask", "KICK nick reason"). Every line sent so far is in.
  QStringList Actions(const QString& channel) {
    SyncBot();
    QStringList actions;
    for (const QString& line : botReceived) {
      const IrcMessage m = ParseIrcLine(line);
      if (m.nick != bot->CurrentNick() || m.Param(0) != channel) continue;
      if (m.command == "KICK") actions << "KICK " + m.Param(1) + " " + m.Param(2);
      if (m.command == "MODE" && m.Param(1) == "+b") actions << "MODE +b " + m.Param(2);
    }
    return actions;
  }

  QStringList Bans() {
    return Column("SELECT CONCAT_WS('/', user, host, ban_type) FROM users_banned ORDER BY `index`");
  }

  quint32 clock = 1000000;
};

const QList<QPair<QString, QString>> kFlood = {
    {"CheckBox43", "1"}, {"FloodMs", "1000"}, {"FloodLines", "3"}, {"FloodKicks", "1"}};

TEST_F(ChannelGuardServerTest, FloodKicksThenBansByNickAndHost) {
  const QString channel = Channel("flood");
  BotJoins(channel);
  auto al = Peer("al", channel, "127.0.0.2");
  ASSERT_TRUE(al->Address().endsWith("@127.0.0.2")) << al->Address().toStdString();
  ApplyOptions(core.settings, kFlood);

  for (const QString text : {"one", "two", "three", "four"}) Say(*al, channel, text);
  const IrcMessage kick = al->WaitForCommand("KICK");
  EXPECT_EQ(kick.Param(1), al->Nick());
  EXPECT_EQ(kick.Param(2), "Flood kick.");

  ASSERT_TRUE(al->Join(channel));
  clock += 5000;
  for (const QString text : {"five", "six", "seven", "eight"}) Say(*al, channel, text);
  EXPECT_TRUE(al->WaitFor([&](const IrcMessage& m) { return m.command == "KICK"; }).IsValid());
  EXPECT_EQ(Actions(channel), QStringList({"KICK " + al->Nick() + " Flood kick.",
                                           "MODE +b " + al->Nick() + "!*@*", "MODE +b *!*@127.0.0.2",
                                           "KICK " + al->Nick() + " Flood ban."}));
  EXPECT_EQ(Bans(), QStringList({al->Nick() + "/" + al->Nick() + "!*@*/FLOOD", al->Nick() + "/*!*@127.0.0.2/FLOOD"}));
}

TEST_F(ChannelGuardServerTest, TwoUsersTakingTurnsFromTwoHostsAreBothKicked) {
  const QString channel = Channel("turns");
  BotJoins(channel);
  auto al = Peer("al", channel, "127.0.0.3");
  auto bo = Peer("bo", channel, "127.0.0.4");
  ApplyOptions(core.settings, kFlood);
  for (int i = 1; i <= 4; ++i) {
    Say(*al, channel, "al " + QString::number(i), 100);
    Say(*bo, channel, "bo " + QString::number(i), 100);
  }
  EXPECT_EQ(Actions(channel), QStringList({"KICK " + al->Nick() + " Flood kick.", "KICK " + bo->Nick() + " Flood kick."}));
}

TEST_F(ChannelGuardServerTest, CapitalsAndBadContentKickWhileTheMessagesGoOn) {
  const QString channel = Channel("spam");
  BotJoins(channel);
  auto al = Peer("al", channel, "127.0.0.5");
  auto bo = Peer("bo", channel, "127.0.0.6");
  auto cy = Peer("cy", channel, "127.0.0.7");
  Sql("INSERT INTO words_bc (bc) VALUES ('BADWORD')");
  ApplyOptions(core.settings, {{"CheckBox46", "1"}, {"SpamCapsFrom", "20"}, {"SpamMaxCaps", "1"}, {"CheckBox42", "1"},
                               {"BcAllowed", "0"}});

  for (IrcPeer* peer : {al.get(), bo.get(), cy.get()}) Say(*peer, channel, "hello from " + peer->Nick(), 5000);
  Say(*al, channel, "ABCDEFGHIJKLMNOPQRSTU", 5000);  // 21 characters
  Say(*al, channel, "UTSRQPONMLKJIHGFEDCBA", 5000);
  Say(*bo, channel, "ABCDEFGHIJKLMNOPQRST", 5000);  // 20 characters
  Say(*bo, channel, "TSRQPONMLKJIHGFEDCBA", 5000);
  Say(*cy, channel, "badwords are fine", 5000);
  Say(*cy, channel, "this is badword!", 5000);
  EXPECT_EQ(core.state.InputQueue.last().Text, "this is badword!") << "a bad-content kick drops nothing";
  EXPECT_EQ(Actions(channel), QStringList({"KICK " + al->Nick() + " Spam kick.",
                                           "KICK " + cy->Nick() + " Bad content kick."}));
}

TEST_F(ChannelGuardServerTest, BadNicksAreKickedOnJoinAndOnRenameWhereverTheUserIs) {
  const QString home = Channel("home");
  const QString other = Channel("other");
  BotJoins(home);
  BotJoins(other);
  core.settings.SetText("ichannel", home);
  Sql("INSERT INTO words_bc (bc) VALUES ('BADWORD')");
  ApplyOptions(core.settings, {{"CheckBox44", "1"}, {"CheckBox41", "1"}});

  auto bad = Peer("xBadWordx", home, "127.0.0.8");
  const IrcMessage kick = bad->WaitForCommand("KICK");
  EXPECT_EQ(kick.Param(1), bad->Nick());
  EXPECT_EQ(kick.Param(2), "Bad nick kick.");

  auto al = Peer("al", other, "127.0.0.9");
  Settle(*al);
  al->Send("NICK al" + tag + "badword");
  EXPECT_TRUE(al->WaitForCommand("KICK").IsValid());
  EXPECT_EQ(Actions(home), QStringList({"KICK " + bad->Nick() + " Bad nick kick."})) << "no ban for a first bad nick";
  EXPECT_EQ(Actions(other), QStringList({"KICK al" + tag + "badword Bad nick kick."}));
  EXPECT_TRUE(Bans().isEmpty());
}

TEST_F(ChannelGuardServerTest, NoRuleActsWithoutOperatorStatusOrAgainstAnIncognitoOwner) {
  const QString theirs = Channel("theirs");
  const QString ours = Channel("ours");
  auto owner = Peer("owner", theirs, "127.0.0.10");  // first on the channel: the operator is the user
  BotJoins(theirs);
  BotJoins(ours);
  ASSERT_TRUE(owner->Join(ours));
  Sql("INSERT INTO users_privileges (user, host, type, incognito) VALUES (?, ?, 'OWNER', 'YES')",
      {owner->Nick(), owner->Address()});
  ApplyOptions(core.settings, kFlood);

  for (const QString& channel : {theirs, ours})
    for (int i = 0; i < 6; ++i) Say(*owner, channel, channel + " line " + QString::number(i));
  EXPECT_EQ(core.state.UserVariablesFor(owner->Nick()).FloodLineCount, 0);
  // Every line reached the input queue's door (the queue itself keeps a few of one user's).
  EXPECT_EQ(core.log.Lines().filter("preparing process").size(), 12) << "nothing was dropped";
  EXPECT_TRUE(Actions(theirs).isEmpty());
  EXPECT_TRUE(Actions(ours).isEmpty());
}

TEST_F(ChannelGuardServerTest, ARefusedKickIsLoggedOnceAndTheCountsGoOn) {
  const QString channel = Channel("refused");
  auto op = Peer("op", channel, "127.0.0.11");
  BotJoins(channel);
  auto al = Peer("al", channel, "127.0.0.12");
  // The bot believes it is operator, as after a status loss it did not see.
  ChannelStatusFor(core.Part<IrcState>(), channel).Op = 1;
  ApplyOptions(core.settings, kFlood);

  for (int round = 0; round < 2; ++round) {
    clock += 5000;
    for (int i = 0; i < 4; ++i) Say(*al, channel, QString("round %1 line %2").arg(round).arg(i));
  }
  SyncBot();
  SyncBot();
  const QStringList refusals = core.log.Lines().filter("A.I. > The server refused a kick or ban on " + channel);
  EXPECT_EQ(refusals.size(), 1) << refusals.join('\n').toStdString();
  int refusedLines = 0;
  for (const QString& line : botReceived) refusedLines += ParseIrcLine(line).Numeric() == 482;
  EXPECT_EQ(refusedLines, 4) << "a kick, then two bans and a kick";
  const TUserVariables& user = core.state.UserVariablesFor(al->Nick());
  EXPECT_EQ(user.FloodKickCount, 0);
  EXPECT_EQ(user.FloodLineCount, 0);

  // Made operator, the bot kicks, and a later refusal is told again.
  op->Send("MODE " + channel + " +o " + bot->CurrentNick());
  ASSERT_TRUE(ProcessEventsUntil([&] { return Status(channel)->Op == 1; }));
  clock += 5000;
  for (int i = 0; i < 4; ++i) Say(*al, channel, QString("round 3 line %1").arg(i));
  EXPECT_TRUE(al->WaitForCommand("KICK").IsValid());
  op->Send("MODE " + channel + " -o " + bot->CurrentNick());
  ASSERT_TRUE(ProcessEventsUntil([&] { return Status(channel)->Op == 0; }));
  ChannelStatusFor(core.Part<IrcState>(), channel).Op = 1;
  ASSERT_TRUE(al->Join(channel));
  clock += 5000;
  for (int i = 0; i < 4; ++i) Say(*al, channel, QString("round 4 line %1").arg(i));
  SyncBot();
  EXPECT_EQ(core.log.Lines().filter("A.I. > The server refused a kick or ban on " + channel).size(), 2);
}

// While the bot is busy talking its kicks and bans wait for their turn, ahead of the answers; a
// flooder who leaves in the meantime is spared the kick, but banned and recorded as banned all the
// same, and cannot come back; the flooder who stays is banned and kicked. Every answer still goes out.
TEST_F(ChannelGuardServerTest, AFlooderWhoLeavesBeforeHisTurnIsBannedButNotKicked) {
  // A paced link: the burst is spent on joining and talking, then a line a minute.
  constexpr int kBurst = 12;
  bot->SetPacing({kBurst, 1000});
  TimeSource::SetScale(60);
  QString error;
  ASSERT_TRUE(bot->Connect(5000, &error)) << error.toStdString();
  ASSERT_TRUE(ProcessEventsUntil([&] { return bot->IsRegistered(); }));
  const QString channel = Channel("leaving");
  BotJoins(channel);  // NICK, USER, JOIN and MODE have gone
  auto gone = Peer("gone", channel, "127.0.0.13");
  auto stays = Peer("stays", channel, "127.0.0.14");
  auto asker = Peer("asker");
  constexpr int kAnswers = kBurst - 4 + 3;
  for (int i = 1; i <= kAnswers; ++i) bot->Say(asker->Nick(), "answer " + QString::number(i));
  ApplyOptions(core.settings, {{"CheckBox43", "1"}, {"FloodMs", "1000"}, {"FloodLines", "3"}, {"FloodKicks", "0"}});

  for (IrcPeer* flooder : {gone.get(), stays.get()})
    for (int i = 1; i <= 4; ++i) Say(*flooder, channel, flooder->Nick() + " " + QString::number(i), 100);
  gone->Send("PART " + channel);
  ASSERT_TRUE(WaitForBotLine("PART", gone->Nick()));

  TimeSource::SetScale(0.001);  // the rest leaves with the next line
  const QStringList actions = Actions(channel);
  TimeSource::SetScale(0);
  EXPECT_EQ(actions, QStringList({"MODE +b " + gone->Nick() + "!*@*", "MODE +b *!*@127.0.0.13",
                                  "MODE +b " + stays->Nick() + "!*@*", "MODE +b *!*@127.0.0.14",
                                  "KICK " + stays->Nick() + " Flood ban."}));
  EXPECT_EQ(Bans(), QStringList({gone->Nick() + "/" + gone->Nick() + "!*@*/FLOOD",
                                 gone->Nick() + "/*!*@127.0.0.13/FLOOD",
                                 stays->Nick() + "/" + stays->Nick() + "!*@*/FLOOD",
                                 stays->Nick() + "/*!*@127.0.0.14/FLOOD"}));
  gone->Send("JOIN " + channel);
  const IrcMessage verdict = gone->WaitFor([&](const IrcMessage& m) {
    return (m.command == "JOIN" && m.nick == gone->Nick()) || m.Numeric() == 474;
  });
  EXPECT_EQ(verdict.Numeric(), 474) << "he came back: " << verdict.raw.toStdString();
  for (int i = 1; i <= kAnswers; ++i)
    EXPECT_TRUE(asker->WaitFor([&](const IrcMessage& m) {
      return m.command == "PRIVMSG" && m.Param(1) == "answer " + QString::number(i);
    }).IsValid()) << "answer " << i;
}

}  // namespace
