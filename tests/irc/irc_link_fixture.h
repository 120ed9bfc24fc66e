#pragma once
// The bot's IRC link on the private brain: a Core with an IrcClient and the link's handlers
// installed, a real ngircd of its own, and plain observer clients that watch what the bot does on
// the server. Waits run the test thread's events, so the bot's handlers go on meanwhile.

#include "core/core.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "irc/irc_supervision.h"
#include "irc/irc_test_support.h"
#include "irc/scripted_irc_server.h"
#include "platform/irc/irc_client.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/irc_user.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// A user who watches what the bot does on the server, registered under its nick.
using ObserverClient = TestIrcUser;

class IrcLinkTest : public CoreTest {
 protected:
  static constexpr const char* kBotNick = "MeridaneBOT";

  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    TimeSource::SetScale(0.001);
    core.timers.Configure(false);
    core.irc = &client;
    InstallIrcConnectionHandlers(core);
    InstallIrcEventHandlers(core);
    FillIrcSeams(core);
    core.seams.setRunningControls = [this](bool running) { controls << running; };
    core.seams.showBalloon = [this](const QString&, const QString& text) { balloons << text; };
    core.settings.SetText("iserver", "127.0.0.1");
    core.settings.SetText("inickname", kBotNick);
    core.settings.SetText("ichannel", "#home");
    core.settings.SetText("nsidentify", "");
    QObject::connect(&client, &IrcClient::Received, [this](const QString& line) { received << line; });
  }

  void TearDown() override {
    StopTimers();
    client.Disconnect();
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }

  void StopTimers() {
    for (QTimer* timer : {&core.timers.irc_connector, &core.timers.irc_ccheck, &core.timers.joiner,
                          &core.timers.Timer4, &core.timers.UptimeOnline})
      timer->stop();
  }

  // Starts this test's own ngircd and points the settings at it.
  void StartServer() {
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    core.settings.SetText("iport", QString::number(server.Port()));
  }

  // An observer registered on this test's server.
  ObserverClient& Observer(const QString& nick) {
    observers.push_back(std::make_unique<ObserverClient>());
    EXPECT_TRUE(observers.back()->Connect(server.Host(), server.Port(), nick)) << nick.toStdString();
    return *observers.back();
  }

  // Lets the bot's link catch up. The answer to a PING of the bot's own comes after whatever the
  // server had already sent the bot, so once it is handled, those lines are handled too; a second
  // round does the same for the server's answers to what the bot's handlers sent meanwhile.
  bool SettleBot() { return PingBot() && PingBot(); }

  bool PingBot() {
    const QString token = QStringLiteral("settle%1").arg(++settles);
    client.Raw("PING :" + token);
    return ProcessEventsUntil([&] {
      return std::any_of(received.cbegin(), received.cend(), [&](const QString& line) {
        return line.contains(" PONG ") && line.endsWith(token);
      });
    });
  }

  bool LogHas(const QString& line) const { return core.log.Lines().contains(line); }
  bool WaitForLog(const QString& line) {
    return ProcessEventsUntil([&] { return LogHas(line); });
  }
  // The log lines from the first one equal to `from` on.
  QStringList LogFrom(const QString& from) const {
    const QStringList& lines = core.log.Lines();
    const qsizetype at = lines.indexOf(from);
    return at < 0 ? QStringList() : lines.mid(at);
  }

  TestIrcServer server;
  IrcClient client;
  std::vector<std::unique_ptr<ObserverClient>> observers;
  QStringList received;  // every line the bot received
  int settles = 0;
  QList<bool> controls;
  QStringList balloons;
};
