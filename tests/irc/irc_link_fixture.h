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
#include "tests/fixtures/ngircd_fixture.h"

#include <QTcpSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// A hand-driven IRC client: registers under a nick, sends lines as written, keeps every line.
class ObserverClient {
 public:
  bool Connect(const QString& host, quint16 port, const QString& nick) {
    nick_ = nick.toUtf8();
    socket_.connectToHost(host, port);
    if (!socket_.waitForConnected(ScriptedIrcServer::kWaitMs)) return false;
    Send("NICK " + nick_);
    Send("USER " + nick_ + " 0 * :observer");
    return WaitFor([&](const QByteArray& line) { return line.contains(" 001 " + nick_ + " "); })
        .has_value();
  }

  void Send(const QByteArray& line) {
    socket_.write(line + "\r\n");
    socket_.flush();
  }

  // Waits for a line after those already taken; lines it passes over are kept in Seen().
  std::optional<QByteArray> WaitFor(const std::function<bool(const QByteArray&)>& wanted) {
    std::optional<QByteArray> found;
    ProcessEventsUntil([&] {
      ReadWaiting();
      while (next_ < seen_.size()) {
        const QByteArray& line = seen_.at(next_++);
        if (wanted(line)) {
          found = line;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  // Waits for the server's answer to a PING of our own: everything the server sent before it is
  // then in Seen().
  bool Sync(const QByteArray& token) {
    Send("PING :" + token);
    return WaitFor([&](const QByteArray& line) {
             return line.contains(" PONG ") && line.endsWith(token);
           }).has_value();
  }

  // The nicks on a channel, by a NAMES query (prefixes removed).
  QStringList Names(const QByteArray& channel) {
    Send("NAMES " + channel);
    QStringList nicks;
    while (auto line = WaitFor([&](const QByteArray& l) {
             return l.contains(" 353 ") || l.contains(" 366 " + nick_ + " " + channel);
           })) {
      if (line->contains(" 366 ")) break;
      const QString list = QString::fromUtf8(line->mid(line->indexOf(" :", 1) + 2));
      for (QString name : list.split(u' ', Qt::SkipEmptyParts)) {
        while (!name.isEmpty() && QStringLiteral("@+%~&").contains(name.front())) name.remove(0, 1);
        nicks << name;
      }
    }
    return nicks;
  }

  const QList<QByteArray>& Seen() const { return seen_; }

 private:
  void ReadWaiting() {
    buffer_ += socket_.readAll();
    qsizetype end;
    while ((end = buffer_.indexOf("\r\n")) >= 0) {
      const QByteArray line = buffer_.left(end);
      buffer_.remove(0, end + 2);
      if (line.startsWith("PING ")) Send("PONG " + line.mid(5));
      seen_ << line;
    }
  }

  QTcpSocket socket_;
  QByteArray nick_;
  QByteArray buffer_;
  QList<QByteArray> seen_;
  qsizetype next_ = 0;
};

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
