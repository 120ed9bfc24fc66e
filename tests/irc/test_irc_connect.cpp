// Connecting to the IRC server: the two attempts, the default channel and the channel registry.

#include "fixtures/test_dialogs.h"
#include "irc/irc_link_fixture.h"
#include "irc/irc_supervision.h"
#include "platform/error_guard.h"
#include "tests/fixtures/fixture_support.h"

#include <gtest/gtest.h>

namespace {

// Expected logs of a manual start through StartAI begin with this line. A direct ConnectToServer
// call does not write it, so those logs begin with kTrying.
const QString kStarting = "A.I. > Starting artificial intelect in online mode..";
const QString kTrying = "A.I. > Trying to connect IRC server..";

TEST_F(IrcLinkTest, StartRegistersTheNickJoinsTheDefaultChannelThenTheOtherRegisteredOnes) {
  StartServer();
  // Rows put in the registry before the start. The final query on the table must give the same
  // three, so joining a registered channel may not add a second row.
  for (const char* channel : {"#home", "#second", "#third"})
    Sql("INSERT INTO system_channels (channel) VALUES (?)", {channel});
  bool logViewShown = false;
  core.seams.showLogView = [&](bool shown) { logViewShown = shown; };

  StartAI(core);
  // Checked with no event processing in between, so the connection has to stand by the time
  // StartAI returns.
  ASSERT_TRUE(client.IsConnected());
  EXPECT_TRUE(logViewShown);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #third joined."));
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #second joined."));

  const QStringList log = LogFrom(kStarting);
  ASSERT_GE(log.size(), 3);
  EXPECT_EQ(log.mid(0, 3), QStringList({kStarting, kTrying, "A.I. > IRC server connected."}));
  EXPECT_FALSE(log.contains("A.I. > Can not connect to IRC server."));
  // The other channels are asked for while the default channel's join is handled.
  const qsizetype others = log.indexOf("A.I. > Joining also other channels..");
  // indexOf gives -1 for a line that is absent, so this fails when the other channels were never
  // asked for. In the same way the two checks below fail when a join line is missing.
  EXPECT_GT(others, log.indexOf("A.I. > Joining default channel.."));
  EXPECT_GT(log.indexOf("A.I. > Channel: #home joined."), others);
  EXPECT_GT(log.indexOf("A.I. > Channel: #second joined."), others);

  EXPECT_FALSE(core.timers.joiner.isActive());
  EXPECT_TRUE(core.timers.irc_ccheck.isActive());
  EXPECT_TRUE(core.timers.UptimeOnline.isActive());
  EXPECT_TRUE(controls.contains(true));
  // The bot's own rows carry its nick as typed; the registry gained nothing.
  EXPECT_EQ(Column("SELECT channel FROM users_online WHERE user = ? ORDER BY channel", {kBotNick}),
            QStringList({"#home", "#second", "#third"}));
  EXPECT_EQ(Column("SELECT channel FROM system_channels ORDER BY channel"),
            QStringList({"#home", "#second", "#third"}));

  // The server's own member lists, asked for by a third client, so the result does not rest on the
  // bot's tables alone.
  ObserverClient& watcher = Observer("watcher");
  for (const QByteArray channel : {"#home", "#second", "#third"})
    EXPECT_TRUE(watcher.Names(channel).contains(kBotNick)) << channel.toStdString();
}

TEST_F(IrcLinkTest, OnlyTheDefaultChannelRegisteredMeansNoOtherJoins) {
  StartServer();
  Sql("INSERT INTO system_channels (channel) VALUES (?)", {"#home"});
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  // In the first test this line comes before the join line of #home. Once that join is logged, its
  // absence is final.
  EXPECT_FALSE(LogHas("A.I. > Joining also other channels.."));
  EXPECT_EQ(Column("SELECT channel FROM system_channels"), QStringList({"#home"}));
}

// No row is inserted here, so the one found at the end can only come from the join itself.
TEST_F(IrcLinkTest, AnUnregisteredDefaultChannelIsRegisteredWhenJoined) {
  StartServer();
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  EXPECT_EQ(Column("SELECT channel FROM system_channels"), QStringList({"#home"}));
}

TEST_F(IrcLinkTest, AnInvitationIsFollowedAndTheChannelRegistered) {
  StartServer();
  core.settings.SetBox("CheckBox37", true);
  ObserverClient& host = Observer("host");
  // No Sync is needed: the server takes one client's commands in order, so the host is on #party
  // before its INVITE is handled.
  host.Send("JOIN #party");
  ConnectToServer(core, true);
  // The bot must be on the server before it is invited, as an INVITE to an unknown nick goes
  // nowhere.
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));

  host.Send(QByteArray("INVITE ") + kBotNick + " #party");
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #party joined."));
  EXPECT_TRUE(Column("SELECT channel FROM system_channels").contains("#party"));
  EXPECT_TRUE(Column("SELECT user FROM users_online WHERE channel = ?", {"#party"}).contains(kBotNick));
}

TEST_F(IrcLinkTest, AKickIsAnsweredByARejoinOnlyWhenAllowed) {
  StartServer();
  Sql("INSERT INTO system_channels (channel) VALUES (?)", {"#home"});
  Sql("INSERT INTO system_channels (channel) VALUES (?)", {"#ring"});
  ObserverClient& op = Observer("op");
  op.Send("JOIN #ring");
  // The first user on a channel becomes its operator, and KICK needs that. Without this wait the
  // bot could reach #ring first.
  ASSERT_TRUE(op.Sync("joined"));
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #ring joined."));

  // The order matters: the rejoin of the first round puts the bot back on #ring, where the second
  // kick finds it. The other way round there would be nobody left to kick.
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed ? "rejoin allowed" : "rejoin not allowed");
    core.settings.SetBox("CheckBox38", allowed);
    // Takes out the earlier join line, which WaitForLog and LogHas would otherwise find again.
    core.log.TakeLines();
    op.Send(QByteArray("KICK #ring ") + kBotNick + " :out");
    if (allowed) {
      EXPECT_TRUE(WaitForLog("A.I. > Channel: #ring joined."));
      EXPECT_TRUE(op.Names("#ring").contains(kBotNick));
    } else {
      // The op's own PING is answered after the kick went out to the bot, and the bot's after that.
      ASSERT_TRUE(op.Sync("kicked"));
      ASSERT_TRUE(SettleBot());
      EXPECT_FALSE(LogHas("A.I. > Channel: #ring joined."));
      EXPECT_FALSE(op.Names("#ring").contains(kBotNick));
    }
  }
}

TEST_F(IrcLinkTest, BothAttemptsFailingEndAsTheModeSays) {
  // Nothing listens on this port and no server is started, so each attempt fails.
  core.settings.SetText("iport", QString::number(FixtureSupport::FreeLoopbackPort()));
  const QString cannot = "A.I. > Can not connect to IRC server.";
  const QString again = "A.I. > Trying to connect IRC server again..";

  // Manual start: the console goes back to its idle view; no retry.
  StartAI(core);
  // The whole list is compared, so a third attempt or a line about a later retry would fail the
  // test.
  EXPECT_EQ(LogFrom(kStarting), QStringList({kStarting, kTrying, cannot, again, cannot,
                                             "A.I. > Can not start artificial intelect in online mode!"}));
  EXPECT_TRUE(core.timers.Timer4.isActive());
  EXPECT_FALSE(core.timers.irc_connector.isActive());

  // Automatic start: a new run in 3 minutes, and that run arms the next one when it fails too.
  core.timers.Timer4.stop();
  core.log.TakeLines();
  ConnectToServer(core, true);
  const QString later = "A.I. > Will try connecting to IRC server after 3 minutes.";
  EXPECT_EQ(core.log.Lines(), QStringList({kTrying, cannot, again, cannot, later}));
  EXPECT_TRUE(core.timers.irc_connector.isActive());
  // Timer4 was stopped by hand above, so if it ran now, this automatic run would have started it.
  EXPECT_FALSE(core.timers.Timer4.isActive());
  // The log is not emptied after the direct call, so the second such line has to come from the run
  // that the timer started.
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.log.Lines().count(later) == 2; }));
  EXPECT_TRUE(core.timers.irc_connector.isActive());
}

TEST_F(IrcLinkTest, APortThatIsNoNumberIsRefusedWithALogLine) {
  TestDialogs dialogs;
  // No digits, nothing at all, one above the range (66000 > 65535), one below it (0), and two
  // numbers with a space between.
  for (const char* port : {"abc", "", "66000", "0", "66 67"}) {
    SCOPED_TRACE(port);
    core.log.TakeLines();
    core.settings.SetText("iport", port);
    // Through the reconnect timer, so the handler's error guard would show any error box.
    core.timers.irc_connector.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !core.timers.irc_connector.isActive(); }));
    // A single kTrying and no line about 3 minutes: a bad port ends the run at once, with no
    // second attempt and no later retry.
    EXPECT_EQ(core.log.Lines(),
              QStringList({kTrying, QString("A.I. > The IRC server port \"%1\" is not a port number "
                                            "(1 to 65535).").arg(port)}));
    EXPECT_FALSE(core.timers.Timer4.isActive());
  }
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(IrcLinkTest, AReconnectTickWhileConnectedLeavesTheLinkAlone) {
  StartServer();
  ConnectToServer(core, false);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  core.log.TakeLines();
  core.timers.irc_connector.start();
  // Called directly, with no events processed since start(), so it is the handler itself that must
  // stop the timer.
  irc_connectorTimer(core);
  EXPECT_FALSE(core.timers.irc_connector.isActive());
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(core.log.Lines().isEmpty()) << core.log.Lines().join(" | ").toStdString();
  EXPECT_TRUE(Observer("watcher").Names("#home").contains(kBotNick));
}

TEST_F(IrcLinkTest, LeavingAChannelDropsItsOnlineRowsOnly) {
  StartServer();
  Sql("INSERT INTO system_channels (channel) VALUES (?)", {"#home"});
  Sql("INSERT INTO system_channels (channel) VALUES (?)", {"#second"});
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #second joined."));
  // This user never was on the server. Its row must go too, which shows that rows are dropped by
  // channel and not just for the bot.
  Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {"someone", "#second"});
  client.Part("#second");
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return Column("SELECT user FROM users_online WHERE channel = ?", {"#second"}).isEmpty(); }));
  EXPECT_EQ(Column("SELECT channel FROM users_online"), QStringList({"#home"}));
}

// A join whose statement failed has the brain link probed. When the link explains the failure (its
// server had gone and runs again), the join is taken as if nothing had happened: the IRC server
// will not tell of it again. Otherwise the error is shown and the join goes no further.
TEST_F(IrcLinkTest, AJoinWhoseStatementFailedIsTakenOnceTheLinkExplainsIt) {
  struct Case {
    const char* name;
    QString channel;
    // What the probe returns. The fields below are the outcome: whether the join is carried
    // through, and how many error boxes appear.
    bool linkExplains;
    bool taken;
    int boxes;
  };
  const QList<Case> cases{
      {"the link was brought back", "#home", true, true, 0},
      {"the link stood: the statement failed on its own", "#second", false, false, 1},
  };
  StartServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the join's statement on system_channels fail. The probe renames the table back in both
    // cases, so only its return value decides whether the join is taken.
    Sql("RENAME TABLE system_channels TO system_channels_away");
    int probes = 0;
    Platform::SetBrainLinkCheck([&] {
      ++probes;
      Sql("RENAME TABLE system_channels_away TO system_channels");
      return c.linkExplains;
    });
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    // The first case connects, which joins #home by itself. The second uses the same connection
    // and joins #second, so the order of the cases matters.
    if (client.IsConnected())
      client.Join(c.channel);
    else
      ConnectToServer(core, true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return probes > 0; }));
    ASSERT_TRUE(SettleBot());
    // The check holds references to probes and c, which end with this round, so it has to be
    // removed before then.
    Platform::SetBrainLinkCheck({});

    // Exactly one probe: the join that is taken after all must not set off another.
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(dialogs.boxes.size(), c.boxes);
    EXPECT_EQ(LogHas("A.I. > Channel: " + c.channel + " joined."), c.taken);
    EXPECT_EQ(Column("SELECT channel FROM users_online WHERE user = ? AND channel = ?", {kBotNick, c.channel}),
              c.taken ? QStringList{c.channel} : QStringList());
    // The table has its name back by now, so an empty result means that the channel was not
    // registered, not that the query failed.
    EXPECT_EQ(Column("SELECT channel FROM system_channels WHERE channel = ?", {c.channel}),
              c.taken ? QStringList{c.channel} : QStringList());
  }
  // The online timer runs although the very first join had failed at first, so the rest of the
  // join's handling was carried out as well.
  EXPECT_TRUE(core.timers.UptimeOnline.isActive());
}

}  // namespace
