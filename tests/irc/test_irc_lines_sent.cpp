// The exact lines the bot's link sends, read by a scripted server: the connect sequence, the pongs,
// the NickServ identification, and the joins of the registry, sanitised however the rows read.

#include "console/bot_nicknames.h"
#include "console/console_view.h"
#include "irc/irc_supervision.h"
#include "irc/irc_test_support.h"
#include "irc/scripted_irc_server.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "platform/irc/irc_client.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"

#include <gtest/gtest.h>

namespace {

class IrcLinesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    // The supervision timers stay out of the way: every line read here comes from the test's steps.
    TimeSource::SetScale(10);
    core.timers.Configure(false);
    core.irc = &client;
    // Every line read here goes out at once; the pacing has tests of its own.
    client.SetPacing({1000, 1000});
    InstallIrcConnectionHandlers(core);
    InstallIrcEventHandlers(core);
    core.settings.SetText("iserver", "127.0.0.1");
    core.settings.SetText("iport", QString::number(server.Port()));
    core.settings.SetText("inickname", "MeridaneBOT");
    core.settings.SetText("ichannel", "#home");
  }

  void TearDown() override {
    client.Disconnect();
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }

  // Connects and takes the connect sequence's lines, up to the USER line.
  QList<QByteArray> Connect() {
    ConnectToServer(core, true);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(server.Accept());
    QList<QByteArray> lines;
    while (const std::optional<QByteArray> line = server.NextLine()) {
      lines << *line;
      if (line->startsWith("USER ")) break;
    }
    return lines;
  }

  // The next line the bot sends, while the bot's handlers run.
  QByteArray NextLine() {
    if (!ProcessEventsUntil([&] { return server.ReceivedNow().contains("\r\n"); })) return "(none)";
    return server.NextLine().value_or("(none)");
  }

  ScriptedIrcServer server;
  IrcClient client;
};

TEST_F(IrcLinesTest, ConnectPongAndIdentificationLines) {
  core.settings.SetText("nsidentify", "s3cret word");
  EXPECT_EQ(Connect(), QList<QByteArray>({"msg HostServ on", "PASS s3cret word", "NICK MeridaneBOT",
                                          "USER " + core.settings.Username().toUtf8() + " 0 * :" +
                                              core.settings.RealName().toUtf8()}));
  server.Send(":irc.test 001 MeridaneBOT :Welcome");

  server.Send("PING :tok42");
  EXPECT_EQ(NextLine(), "PONG :tok42");
  EXPECT_EQ(NextLine(), "PONG 127.0.0.1");

  server.Send(":NickServ!NickServ@services.test NOTICE MeridaneBOT :This nickname is registered and "
              "protected.");
  EXPECT_EQ(NextLine(), "NickServ IDENTIFY s3cret word");

  // The same words from anyone else, or from a server, leave the password where it is.
  server.Send(":Eve!e@evil.test NOTICE MeridaneBOT :This nickname is registered and protected.");
  server.Send(":NickServ.evil.test NOTICE MeridaneBOT :This nickname is registered and protected.");
  server.Send("PING :tok43");
  EXPECT_EQ(NextLine(), "PONG :tok43");
  EXPECT_EQ(NextLine(), "PONG 127.0.0.1");

  for (const QString& line : core.log.Lines() + core.log.AdditionalLines())
    EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

TEST_F(IrcLinesTest, TheDefaultChannelInAnotherCaseJoinsTheRegistryWithSafeLines) {
  const QString longName = "#x" + QString(253, QChar(0x0101));  // "ā": two bytes each
  const QString evil = QString::fromUtf8(QByteArray("#evil\r\nPRIVMSG victim :hi\0x", 27));
  for (const QString& channel : {QString("#home"), evil, longName})
    Sql("INSERT INTO system_channels (channel) VALUES (?)", {channel});
  Connect();
  server.Send(":irc.test 001 MeridaneBOT :Welcome");
  ASSERT_TRUE(ProcessEventsUntil([&] { return client.IsRegistered(); }));

  joinerTimer(core);
  EXPECT_EQ(NextLine(), "JOIN #home");
  EXPECT_TRUE(core.timers.joiner.isActive());

  server.Send(":MeridaneBOT!m@bot.test JOIN :#HOME");
  EXPECT_EQ(NextLine(), "MODE #HOME");  // the client's own query
  // The default channel's own row is not joined again.
  EXPECT_EQ(NextLine(), "JOIN #evilPRIVMSG victim :hix");
  const QByteArray cut = NextLine();
  EXPECT_LE(cut.size(), 510);
  EXPECT_GE(cut.size(), 509);
  EXPECT_TRUE(("JOIN " + longName.toUtf8()).startsWith(cut));
  EXPECT_EQ(QString::fromUtf8(cut).toUtf8(), cut) << "cut inside a character";
  server.Send("PING :after");
  EXPECT_EQ(NextLine(), "PONG :after");

  EXPECT_FALSE(core.timers.joiner.isActive());
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Joining also other channels.."));
  EXPECT_EQ(Column("SELECT channel FROM users_online WHERE user = ?", {"MeridaneBOT"}),
            QStringList({"#HOME"}));
}

TEST_F(IrcLinesTest, AChannelJoinedWithoutARowIsRegisteredAndNotJoinedAgain) {
  Sql("INSERT INTO system_channels (channel) VALUES (?)", {"#home"});
  Connect();
  server.Send(":MeridaneBOT!m@bot.test JOIN :#Fresh");
  EXPECT_EQ(NextLine(), "MODE #Fresh");
  // Once the join is handled, nothing it sent comes before the answer to a later PING.
  EXPECT_TRUE(
      ProcessEventsUntil([&] { return core.log.Lines().contains("A.I. > Channel: #Fresh joined."); }));
  server.Send("PING :after");
  EXPECT_EQ(NextLine(), "PONG :after");
  EXPECT_EQ(Column("SELECT channel FROM system_channels ORDER BY `index`"),
            QStringList({"#home", "#Fresh"}));
}

// The online nick change sends only a nick the server can take: no blank, no line break, never an
// empty NICK. A refused nick sends nothing, so the next line read is the valid one's.
TEST_F(IrcLinesTest, TheOnlineNickChangeSendsOnlyANickTheServerTakes) {
  EXPECT_EQ(TrayHintText(core), QString::fromUtf8("T.E.L.V™ status: offline (local mode)"));
  Connect();
  server.Send(":irc.test 001 MeridaneBOT :Welcome");
  EXPECT_EQ(TrayHintText(core), QString::fromUtf8("T.E.L.V™ status: online 127.0.0.1"));
  for (const char* refused : {"", "two words", "a\r\nQUIT :bye", "9lives", "Ālis"}) {
    core.settings.SetText("inickname", QString::fromUtf8(refused));
    inicknameClick(core);
  }
  core.settings.SetText("inickname", "Good[Nick]");
  inicknameClick(core);
  EXPECT_EQ(NextLine(), "nick Good[Nick]");
}

}  // namespace
