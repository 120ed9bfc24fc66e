// Stopping the bot, and the texts of its quit and kick lines.

#include "irc/irc_link_fixture.h"
#include "irc/irc_state.h"

#include <gtest/gtest.h>

namespace {

// Each test calls the code under test directly, StopAI or PrepareIrcEventText, and then reads the
// engine state. Only the first test needs a server and a second client.
class StopAITest : public IrcLinkTest {
 protected:
  // The one quit message the brain holds for this test. Event messages come back upper case with
  // " [SYSMSG]" after them; the state is given that text beforehand as well.
  void OneQuitMessage() {
    // The trailing % also matches names with a language suffix, so the "_en" row inserted next is
    // the only text left to choose.
    Sql("DELETE FROM system_messages WHERE event_name LIKE ?", {"On Disconnect - Quit Message%"});
    Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, ?, ?)",
        {"On Disconnect - Quit Message_en", "test", " see you soon "});
    // Two blanks stand before the mark: one ends " see you soon ", the other begins " [SYSMSG]".
    core.state.ResponseText = " SEE YOU SOON  [SYSMSG]";
  }

  // Puts one entry in each place the tests later expect to be empty; without them those checks
  // would pass even if stopping cleared nothing.
  void FillStateToEmpty() {
    core.state.LonelyTimers.append(TLTimers{InputFrom::Channel, "#home", "someone", "10:00:00"});
    core.Part<IrcState>().ChannelStatusList.append(TIsOp{"#home", 1, 0});
    Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {"someone", "#home"});
  }
};

TEST_F(StopAITest, QuitsWithTheEventTextAndLeavesTheBotStopped) {
  StartServer();
  ObserverClient& watcher = Observer("watcher");
  watcher.Send("JOIN #home");
  ASSERT_TRUE(watcher.Sync("joined"));
  ConnectToServer(core, true);
  // A server relays a QUIT only to users who share a channel with the one leaving, so both must be
  // in #home before the stop.
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  OneQuitMessage();
  FillStateToEmpty();
  // A reconnect armed before the stop must not start the bot again.
  core.timers.irc_connector.start();

  StopAI(core);

  // Nothing is waited for here: the link must already be down when StopAI returns.
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(core.state.EventName, "On Disconnect - Quit Message");
  const std::optional<QByteArray> quit = watcher.WaitFor(
      [](const QByteArray& line) {
        return line.startsWith(QByteArray(":") + kBotNick + "!") && line.contains(" QUIT :");
      });
  ASSERT_TRUE(quit.has_value());
  EXPECT_TRUE(quit->toLower().contains("see you soon")) << quit->toStdString();
  EXPECT_FALSE(quit->toUpper().contains("[SYSMSG]")) << quit->toStdString();

  EXPECT_FALSE(core.timers.irc_connector.isActive());
  EXPECT_FALSE(core.timers.irc_ccheck.isActive());
  EXPECT_TRUE(core.timers.Timer4.isActive());
  // Connecting may have reported to this list too, so only the last entry counts; the offline test
  // compares the whole list.
  EXPECT_EQ(controls.last(), false);
  EXPECT_TRUE(Column("SELECT user FROM users_online").isEmpty());
  EXPECT_TRUE(core.state.LonelyTimers.isEmpty());
  EXPECT_TRUE(core.Part<IrcState>().ChannelStatusList.isEmpty());
  EXPECT_TRUE(LogHas("A.I. > IRC server disconnected."));
}

TEST_F(StopAITest, WhileOfflineItSendsNothingButStillResetsTheConsole) {
  FillStateToEmpty();
  core.timers.irc_connector.start();
  StopAI(core);
  // PrepareIrcEventText sets EventName, so an empty name shows that no quit text was prepared.
  EXPECT_TRUE(core.state.EventName.isEmpty());
  EXPECT_FALSE(core.timers.irc_connector.isActive());
  EXPECT_TRUE(core.timers.Timer4.isActive());
  EXPECT_EQ(controls, QList<bool>({false}));
  EXPECT_TRUE(Column("SELECT user FROM users_online").isEmpty());
  EXPECT_TRUE(core.state.LonelyTimers.isEmpty());
  EXPECT_TRUE(core.Part<IrcState>().ChannelStatusList.isEmpty());
}

TEST_F(StopAITest, TheEventTextLosesItsSystemMark) {
  OneQuitMessage();
  PrepareIrcEventText(core, "On Disconnect - Quit Message", "someone");
  EXPECT_EQ(core.state.EventName, "On Disconnect - Quit Message");
  EXPECT_FALSE(core.state.ResponseText.contains("SYSMSG"));
  EXPECT_TRUE(core.state.ResponseText.contains("SEE YOU SOON"));
  // ResponseText is matched in upper case, but OutputText in any letter case, so this test does
  // not fix its capitals.
  EXPECT_TRUE(core.state.OutputText.contains("see you soon", Qt::CaseInsensitive));
  EXPECT_FALSE(core.state.OutputText.contains("sysmsg", Qt::CaseInsensitive));
}

}  // namespace
