// The link check: a stable link is reported as such, a lost one is handled once and a reconnect is
// armed, and nobody stays online without a link.

#include "irc/irc_link_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST_F(IrcLinkTest, TheServerGoingAwayIsHandledOnceAndEmptiesTheOnlineUsers) {
  StartServer();
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  const QString stable = "A.I. > Connections stable. No problems found.";
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.log.AdditionalLines().contains(stable); }));
  const QStringList checks = core.log.AdditionalLines().filter(
      QRegularExpression("^A\\.I\\. > Checking internet and IRC server connections at "));
  EXPECT_FALSE(checks.isEmpty());
  Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {"someone", "#home"});
  ASSERT_FALSE(Column("SELECT user FROM users_online").isEmpty());

  server.Stop();

  // The check finds the lost link, hands it to the reconnect timer, and that one's first run
  // fails against the stopped server.
  ASSERT_TRUE(WaitForLog("A.I. > Trying to connect IRC server again.."));
  const QStringList additional = core.log.AdditionalLines();
  const auto lost = std::count_if(additional.cbegin(), additional.cend(), [](const QString& line) {
    return line.startsWith("A.I. > Unexpected disconnection from IRC server: ") && line.endsWith(".");
  });
  EXPECT_EQ(lost, 1) << additional.join("\n").toStdString();
  EXPECT_EQ(additional.count("A.I. > Will try connecting to IRC server after 3 minutes."), 1);
  EXPECT_FALSE(core.timers.irc_ccheck.isActive());
  EXPECT_FALSE(core.timers.UptimeOnline.isActive());
  EXPECT_TRUE(LogHas("A.I. > IRC server disconnected."));
  EXPECT_TRUE(Column("SELECT user FROM users_online").isEmpty());
}

TEST_F(IrcLinkTest, TheCheckOfALinkThatIsGoneArmsTheReconnect) {
  core.timers.irc_ccheck.start();
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.timers.irc_connector.isActive(); }));
  const QStringList additional = core.log.AdditionalLines();
  ASSERT_EQ(additional.size(), 3) << additional.join("\n").toStdString();
  EXPECT_TRUE(additional[1].startsWith("A.I. > Unexpected disconnection from IRC server: "));
  EXPECT_EQ(additional[2], "A.I. > Will try connecting to IRC server after 3 minutes.");
  EXPECT_FALSE(core.timers.irc_ccheck.isActive());
}

}  // namespace
