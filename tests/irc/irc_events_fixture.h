#pragma once
// The bot on a real ngircd: a Core on the private brain whose IrcClient has the IRC event handlers
// installed, and plain socket clients as the other users. Every test gets its own nicks and
// channels, so the server shared by the test program carries nothing from one test to the next.
//
// The handlers take the lines one at a time, in the order the server sent them. A test that checks
// that a line changed nothing sends a marker message after it and waits until the bot took the
// marker in: by then the line before it has been handled.

#include "core/core.h"
#include "irc/irc_events.h"
#include "irc/irc_state.h"
#include "irc/irc_test_support.h"
#include "irc/scripted_irc_server.h"
#include "platform/irc/irc_client.h"
#include "platform/irc/irc_message.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/irc_user.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <memory>

// Another user on the server. Every peer registers under the user name "peer", so peers on one
// loopback address share their user@host.
class IrcPeer : public TestIrcUser {
 public:
  IrcPeer() : TestIrcUser(QStringLiteral("peer")) {}
};

class IrcEventsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    server = &TestIrcServer::Shared();
    ASSERT_TRUE(server->IsRunning()) << server->Error().toStdString();
    static int serial = 0;
    tag = QString::number(++serial) + QString::number(QCoreApplication::applicationPid() % 1000);
    botNick = "Bot" + tag;
    core.settings.SetText("inickname", botNick);
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)));
    core.chatWindow = [this](const QString& line) { chatLines << line; };
    core.seams.flashTrayIcon = [this](const QString& icon) { flashes << icon.section('/', -1); };

    bot = std::make_unique<IrcClient>();
    core.irc = bot.get();
    bot->SetHost(server->Host());
    bot->SetPort(server->Port());
    bot->SetNick(botNick);
    bot->SetUsername("telv");
    // A marker a peer sends overtakes a line of the bot's that waits for its turn; here every line
    // goes at once (the pacing has tests of its own).
    bot->SetPacing({1000, 1000});
    InstallIrcEventHandlers(core);
    QObject::connect(bot.get(), &IrcClient::Received, [this](const QString& line) { botReceived << line; });
    QObject::connect(bot.get(), &IrcClient::Joined, [this](const QString& channel) { botJoined << channel; });
    QString error;
    ASSERT_TRUE(bot->Connect(5000, &error)) << error.toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ReceivedCommand("001"); }));
  }

  void TearDown() override {
    if (bot) bot->Quit("bye");
    bot.reset();
    core.irc = nullptr;
    TimeSource::SetNowForTests(QDateTime());
    CoreTest::TearDown();
  }

  QString Channel(const QString& name) const { return "#" + name + tag; }

  // The bot joins and has taken in the names of the channel.
  void BotJoins(const QString& channel) {
    const qsizetype seen = botReceived.size();
    bot->Join(channel);
    ASSERT_TRUE(ProcessEventsUntil([&] {
      for (qsizetype i = seen; i < botReceived.size(); ++i)
        if (ParseIrcLine(botReceived[i]).Numeric() == 366) return true;
      return false;
    })) << "the bot did not get the names of "
        << channel.toStdString();
  }

  // A user who is connected (from the given loopback address, when given) and, when given, on the
  // channel.
  std::unique_ptr<IrcPeer> Peer(const QString& name, const QString& channel = {}, const QString& source = {}) {
    auto peer = std::make_unique<IrcPeer>();
    EXPECT_TRUE(peer->Connect(*server, name + tag, source));
    if (!channel.isEmpty()) {
      EXPECT_TRUE(peer->Join(channel));
    }
    return peer;
  }

  // The peer sends a private marker and the bot has taken it in: every line before it is handled.
  void Settle(IrcPeer& peer) {
    const QString marker = "marker " + QString::number(++markers);
    peer.Send("PRIVMSG " + bot->CurrentNick() + " :" + marker);
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == marker; }));
  }

  // The bot's own lines sent so far have reached the server and their replies have come back.
  void SyncBot() {
    const QString token = "sync" + QString::number(++markers);
    bot->Raw("PING :" + token);
    ASSERT_TRUE(ProcessEventsUntil([&] {
      for (const QString& line : botReceived) {
        const IrcMessage m = ParseIrcLine(line);
        if (m.command == "PONG" && m.params.contains(token)) return true;
      }
      return false;
    }));
  }

  // Waits until the bot has received a line of the given command from the given nick.
  bool WaitForBotLine(const QString& command, const QString& nick = {}) {
    return ProcessEventsUntil([&] {
      for (const QString& line : botReceived) {
        const IrcMessage m = ParseIrcLine(line);
        if (m.command == command && (nick.isEmpty() || m.nick == nick)) return true;
      }
      return false;
    });
  }

  bool ReceivedCommand(const QString& command) const {
    for (const QString& line : botReceived)
      if (ParseIrcLine(line).command == command) return true;
    return false;
  }

  const TIsOp* Status(const QString& channel) const {
    for (const TIsOp& entry : core.Part<IrcState>().ChannelStatusList)
      if (entry.Channel == channel) return &entry;
    return nullptr;
  }

  QStringList OnlineUsers(const QString& channel) {
    return Column("SELECT user FROM users_online WHERE channel = ? ORDER BY user", {channel});
  }

  TestIrcServer* server = nullptr;
  std::unique_ptr<IrcClient> bot;
  QString tag;
  QString botNick;
  QStringList botReceived;
  QStringList botJoined;
  QStringList chatLines;
  QStringList flashes;
  int markers = 0;
};
