// How fast the channel guard reacts on a real ngircd: the time from a user's send of the line that
// crosses a limit to the moment that user reads the bot's KICK, for each rule. The user is a plain
// socket on a thread of its own, bound to a loopback address of its own; the bot is the program's
// IRC client with the IRC handlers installed, on the private brain, on the main thread's event loop.
// Every run takes a fresh channel (the bot is its operator) and a fresh nick, so no count carries
// over, and the lines before the crossing one are taken in before it is sent. One line per case:
// median, 99th percentile and the slowest run.
//
//   build/bench/bench_channel_guard [runs per case, default 100]

#include "core/core.h"
#include "irc/irc_events.h"
#include "irc/irc_state.h"
#include "platform/irc/irc_client.h"
#include "platform/irc/irc_message.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/mariadb_fixture.h"
#include "tests/fixtures/ngircd_fixture.h"
#include "tests/irc/guard_test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A user on the server: a blocking socket read line by line.
class Peer {
 public:
  ~Peer() {
    if (fd_ >= 0) close(fd_);
  }

  bool Connect(quint16 port, const char* source, const std::string& nick) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) return false;
    Send("NICK " + nick);
    Send("USER bench 0 * :Bench");
    return WaitFor(" 001 ");
  }

  void Send(const std::string& line) {
    const std::string wire = line + "\r\n";
    (void)!write(fd_, wire.data(), wire.size());
  }

  // Reads until a line holds the text; false after 5 s.
  bool WaitFor(const std::string& text) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      const std::size_t end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        if (line.rfind("PING ", 0) == 0) Send("PONG " + line.substr(5));
        if (line.find(text) != std::string::npos) return true;
        continue;
      }
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return false;
      // Acknowledge at once: a delayed acknowledgement would hold the server's next line (Nagle) and
      // add the peer's own 40 ms to what is measured.
      const int one = 1;
      setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return false;
  }

  bool Rename(const std::string& nick) {
    Send("NICK " + nick);
    return WaitFor(" NICK ");
  }
  bool Join(const std::string& channel) {
    Send("JOIN " + channel);
    return WaitFor(" 366 ");
  }
  // Sends the line and waits for the bot's KICK (the only one this user can get); milliseconds, or -1.
  double TimeKick(const std::string& line) {
    const Clock::time_point start = Clock::now();
    Send(line);
    if (!WaitFor(" KICK ")) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

 private:
  int fd_ = -1;
  std::string buffer_;
};

struct Case {
  const char* name;
  QList<QPair<QString, QString>> options;
  // Prepares the run (the user is on the channel under a fresh nick) and returns the crossing line.
  std::function<std::string(Peer&, const std::string& channel, const std::string& nick)> prepare;
};

// The pause before the crossing line: longer than a delayed acknowledgement (40 ms), so the server
// never holds that line back for the acknowledgement of the line before it (Nagle), which would
// measure the kernels rather than the bot.
constexpr int kSettleMs = 60;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const QList<QPair<QString, QString>> kAllOff = {
    {"CheckBox43", "0"}, {"CheckBox46", "0"}, {"CheckBox42", "0"}, {"CheckBox44", "0"}, {"CheckBox41", "0"}};

}  // namespace

int main(int argc, char** argv) {
  qputenv("MERIDANE_UNATTENDED", "1");
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100;

  int status = 0;
  {
    TestDb& database = TestDb::Get();
    const DbServer::DbResult loaded = database.IsReady()
                                          ? database.LoadSqlFiles({"schema.sql", "system_messages.sql"})
                                          : DbServer::DbResult{false, -1, database.StartError()};
    TestIrcServer server;
    if (!loaded.ok || !server.Start()) {
      std::fprintf(stderr, "%s\n", qPrintable(loaded.ok ? server.Error() : loaded.errorText));
      FixtureSupport::RunProgramEndHooks();
      return 1;
    }
    QSqlQuery(database.Open("bench")).exec("INSERT INTO words_bc (bc) VALUES ('BADWORD')");

    Core core;
    core.db.SetDatabase(database.Open("core"));
    core.DbReady = true;
    core.settings.SetText("inickname", "GuardBot");
    IrcClient bot;
    core.irc = &bot;
    bot.SetHost(server.Host());
    bot.SetPort(server.Port());
    bot.SetNick("GuardBot");
    InstallIrcEventHandlers(core);
    QString error;
    if (!bot.Connect(5000, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      FixtureSupport::RunProgramEndHooks();
      return 1;
    }

    // The peer thread reaches the bot's side only through these, run on the main thread.
    const auto onMain = [&](const std::function<void()>& work) {
      QMetaObject::invokeMethod(&app, work, Qt::BlockingQueuedConnection);
    };
    const auto botIsOp = [&](const QString& channel) {
      bool op = false;
      onMain([&] {
        for (const TIsOp& entry : core.Part<IrcState>().ChannelStatusList)
          if (entry.Channel.compare(channel, Qt::CaseInsensitive) == 0) op = entry.Op == 1;
      });
      return op;
    };

    const QList<Case> cases = {
        {"message flood, 4th line in 1000 ms (kick)",
         {{"CheckBox43", "1"}, {"FloodMs", "1000"}, {"FloodLines", "3"}, {"FloodKicks", "1000000"}},
         [](Peer& peer, const std::string& channel, const std::string&) {
           for (int i = 1; i <= 3; ++i) peer.Send("PRIVMSG " + channel + " :line " + std::to_string(i));
           Pause(kSettleMs);
           return "PRIVMSG " + channel + " :line 4";
         }},
        {"message flood, 4th line in 1000 ms (two bans, kick)",
         {{"CheckBox43", "1"}, {"FloodMs", "1000"}, {"FloodLines", "3"}, {"FloodKicks", "0"}},
         [](Peer& peer, const std::string& channel, const std::string&) {
           for (int i = 1; i <= 3; ++i) peer.Send("PRIVMSG " + channel + " :line " + std::to_string(i));
           Pause(kSettleMs);
           return "PRIVMSG " + channel + " :line 4";
         }},
        {"capitals, 21 capitals over 20",
         {{"CheckBox46", "1"}, {"SpamCapsFrom", "20"}, {"SpamMaxCaps", "0"}},
         [](Peer& peer, const std::string& channel, const std::string&) {
           peer.Send("PRIVMSG " + channel + " :hello");
           Pause(kSettleMs);
           return "PRIVMSG " + channel + " :ABCDEFGHIJKLMNOPQRSTU";
         }},
        {"bad content word",
         {{"CheckBox42", "1"}, {"BcAllowed", "0"}},
         [](Peer& peer, const std::string& channel, const std::string&) {
           peer.Send("PRIVMSG " + channel + " :hello");
           Pause(kSettleMs);
           return "PRIVMSG " + channel + " :this is badword!";
         }},
        {"join flood, 2nd join in 5000 ms",
         {{"CheckBox44", "1"}, {"JoinFloodMs", "5000"}, {"JoinFloodAllowed", "0"}, {"JoinFloodKicks", "1000000"}},
         [](Peer& peer, const std::string& channel, const std::string&) {
           peer.Send("PART " + channel);
           peer.WaitFor(" PART ");
           Pause(kSettleMs);
           return "JOIN " + channel;
         }},
        {"bad nick joining",
         {{"CheckBox44", "1"}, {"JoinFloodMs", "0"}, {"CheckBox41", "1"}, {"BnKicks", "1000000"}},
         [](Peer& peer, const std::string& channel, const std::string& nick) {
           peer.Send("PART " + channel);
           peer.WaitFor(" PART ");
           peer.Rename("badword" + nick);
           Pause(kSettleMs);
           return "JOIN " + channel;
         }},
        {"rename to a bad nick",
         {{"CheckBox44", "1"}, {"JoinFloodMs", "0"}, {"CheckBox41", "1"}, {"BnKicks", "1000000"}},
         [](Peer&, const std::string&, const std::string& nick) {
           Pause(kSettleMs);
           return "NICK " + nick + "badword";
         }},
    };

    std::thread peerThread([&] {
      Peer peer;
      if (!peer.Connect(server.Port(), "127.0.0.2", "benchpeer")) {
        std::fprintf(stderr, "the peer could not connect\n");
        status = 1;
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
      }
      std::printf("channel guard reaction on ngircd, %d runs per case: send of the crossing line to the "
                  "KICK read by the user\n",
                  runs);
      int serial = 0;
      for (const Case& c : cases) {
        onMain([&] { ApplyOptions(core.settings, kAllOff + c.options); });
        std::vector<double> ms;
        for (int run = 0; run < runs; ++run) {
          const std::string channel = "#g" + std::to_string(++serial);
          const std::string nick = "u" + std::to_string(serial);
          onMain([&] { bot.Join(QString::fromStdString(channel)); });
          while (!botIsOp(QString::fromStdString(channel))) Pause(1);
          peer.Rename(nick);
          peer.Join(channel);
          Pause(kSettleMs);
          const std::string line = c.prepare(peer, channel, nick);
          const double taken = peer.TimeKick(line);
          if (taken < 0) {
            std::fprintf(stderr, "%s: no kick in run %d\n", c.name, run + 1);
            status = 1;
            break;
          }
          ms.push_back(taken);
          onMain([&] {
            bot.Part(QString::fromStdString(channel));
            core.log.TakeLines();
          });
        }
        if (ms.empty()) continue;
        std::sort(ms.begin(), ms.end());
        std::printf("%-52s median %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", c.name, ms[ms.size() / 2],
                    ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back());
        std::fflush(stdout);
      }
      QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    peerThread.join();
    bot.Quit("bye");
    core.irc = nullptr;
    core.db.SetDatabase(QSqlDatabase());
  }
  FixtureSupport::RunProgramEndHooks();
  return status;
}
