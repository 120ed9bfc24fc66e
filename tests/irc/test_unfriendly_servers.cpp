// The bot's link against servers that do not behave like a friendly ngircd: one that says nothing,
// nicks that are taken, user names a server refuses, and a server's own status symbols and letter
// case rules. A scripted server plays the server where ngircd cannot misbehave.

#include "core/user_key.h"
#include "irc/channel_status.h"
#include "irc/irc_link_fixture.h"
#include "irc/irc_state.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The bot's link on a scripted server: the connect sequence taken, the server's lines written by
// the test. Reads run the test thread's events, so the bot's timers and handlers go on meanwhile.
class ScriptedLinkTest : public IrcLinkTest {
 protected:
  void SetUp() override {
    IrcLinkTest::SetUp();
    if (HasFatalFailure()) return;
    core.settings.SetText("iport", QString::number(script.Port()));
  }

  // Connects and reads the lines up to USER.
  void ConnectScripted() {
    ConnectToServer(core, true);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(script.Accept());
    for (const char* expected : {"msg HostServ on", "NICK MeridaneBOT", "USER "})
      ASSERT_TRUE(NextLine().startsWith(expected)) << expected;
  }

  QByteArray NextLine() {
    if (!ProcessEventsUntil([&] { return script.ReceivedNow().contains("\r\n"); })) return "(none)";
    return script.NextLine().value_or("(none)");
  }

  ScriptedIrcServer script;
};

TEST_F(ScriptedLinkTest, BothNicksRefusedTheBotTakesAVariantAndJoinsOnlyAfterTheWelcome) {
  ConnectScripted();
  script.Send(":irc.test 433 * MeridaneBOT :Nickname is already in use");
  EXPECT_EQ(NextLine(), "NICK TELV3");
  script.Send(":irc.test 433 * TELV3 :Nickname is already in use");
  EXPECT_EQ(NextLine(), "NICK TELV31");

  // The joiner ticks many times meanwhile, and sends nothing.
  TimeSource::WaitProcessingEvents(20 * 6000);
  EXPECT_TRUE(core.timers.joiner.isActive());
  EXPECT_EQ(script.ReceivedNow(), QByteArray());

  script.Send(":irc.test 001 TELV31 :Welcome");
  EXPECT_EQ(NextLine(), "JOIN #home");
  script.Send(":TELV31!u@h JOIN #home");
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  EXPECT_EQ(client.CurrentNick(), "TELV31");
}

TEST_F(ScriptedLinkTest, ASilentServerIsLoggedOnceAsALostLinkAndTheBotConnectsAgain) {
  ConnectScripted();
  // Not a word from the server: the registration bound ends the link, the link check reports it,
  // and the reconnect timer brings the bot back.
  ASSERT_TRUE(ProcessEventsUntil([&] { return script.HasPendingConnection(); }));
  ASSERT_TRUE(script.Accept());
  EXPECT_EQ(NextLine(), "msg HostServ on");
  const QStringList additional = core.log.AdditionalLines();
  EXPECT_EQ(additional.filter("A.I. > Unexpected disconnection from IRC server: ").size(), 1)
      << additional.join('\n').toStdString();
  EXPECT_TRUE(additional.contains("A.I. > Unexpected disconnection from IRC server: The server did not "
                                  "complete the registration in time."))
      << additional.join('\n').toStdString();
  EXPECT_EQ(core.log.Lines().count("A.I. > IRC server disconnected."), 1);
}

TEST_F(ScriptedLinkTest, TheServersStatusSymbolsAndCaseMappingAreUsed) {
  core.settings.SetText("inickname", "Meri[dane]");
  ConnectToServer(core, true);
  ASSERT_TRUE(script.Accept());
  script.Send(":localhost 001 Meri[dane] :Welcome");
  script.Send(":localhost 005 Meri[dane] PREFIX=(Yqaohv)!~&@%+ CASEMAPPING=ascii :are supported");
  // A server name without a dot is still the server's.
  script.Send(":localhost 353 Meri[dane] = #home :!alpha ~beta &gamma @delta %eps +zeta !@MERI[DANE] omega");
  ASSERT_TRUE(WaitForLog("A.I. > User list created."));
  QStringList expected = {"alpha", "beta", "gamma", "delta", "eps", "zeta", "omega"};
  for (QString& nick : expected) nick = EncodeUserKey(nick);
  expected.sort();
  EXPECT_EQ(Column("SELECT user FROM users_online WHERE channel = '#home' ORDER BY user"), expected);
  EXPECT_EQ(FindChannelStatus(core.Part<IrcState>(), "#home")->Op, 1);

  // Under "ascii" brackets are no letters with a case; under "rfc1459" they are.
  script.Send(":op!o@h MODE #one +o meri{dane}");
  script.Send(":localhost 005 Meri[dane] CASEMAPPING=rfc1459 :are supported");
  script.Send(":op!o@h MODE #two +o meri{dane}");
  ASSERT_TRUE(ProcessEventsUntil([&] { return FindChannelStatus(core.Part<IrcState>(), "#two") != nullptr; }));
  EXPECT_EQ(FindChannelStatus(core.Part<IrcState>(), "#one"), nullptr);
  EXPECT_EQ(FindChannelStatus(core.Part<IrcState>(), "#TWO")->Op, 1);
}

TEST_F(IrcLinkTest, BothNicksHeldByOthersTheBotRegistersUnderAThirdAndJoins) {
  StartServer();
  Observer(kBotNick);
  Observer("TELV3");
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  EXPECT_EQ(client.CurrentNick(), "TELV31");
  for (const QString& line : received) EXPECT_FALSE(ParseIrcLine(line).Numeric() == 451) << line.toStdString();
  EXPECT_TRUE(Observer("watcher").Names("#home").contains("TELV31"));
}

TEST_F(IrcLinkTest, AUserNameThatIsEmptyOrHoldsBlanksStillRegisters) {
  StartServer();
  const QList<QPair<QString, QString>> cases = {{"", "T.E.L.V.3"}, {"T.E.L.V 3", "T.E.L.V3"}};
  for (const auto& [line1, sent] : cases) {
    SCOPED_TRACE(line1.toStdString());
    QDir().mkpath(QFileInfo(Paths::AdditionalIni()).absolutePath());
    QFile file(Paths::AdditionalIni());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((line1 + "\nA.I.\n\n").toUtf8());
    file.close();
    ASSERT_TRUE(core.settings.LoadAdditionalIni());
    received.clear();
    ConnectToServer(core, true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return client.IsRegistered(); }));
    const QString welcome = received.filter(" 001 ").value(0);
    EXPECT_TRUE(welcome.endsWith("!~" + sent + "@127.0.0.1")) << welcome.toStdString();
    client.Disconnect();
  }
}

}  // namespace
