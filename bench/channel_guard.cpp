// How fast the channel guard acts on a real ngircd at real speed: the time from a user's send of the
// line that crosses a limit to the moment that user reads the bot's KICK (and, where the kick comes
// with a ban, the second MODE +b), for each rule, twice:
// - an idle bot: nothing waits on its link, and the pace the server allows has come back since its
//   last line (the benchmark waits a paced second for each line the bot sent in the run before);
// - a busy bot: 50 users ask it questions in private, each asking again as soon as an answer comes,
//   so the answers wait on the link for their turn behind the server's pace while the rule is timed.
//   Between two runs the answers have the link for a while (a paced second for each line of the
//   run, and a random part of a second, so the crossing line falls anywhere between two paced
//   turns).
//
// The bot is the program's IRC client with the IRC handlers and the dialogue engine installed, on
// the private brain, on the main thread's event loop. The timed user and the 50 askers are plain
// sockets on threads of their own, waiting in poll(): nothing spins. Each case takes a fresh channel
// (the bot joins it first and so is its operator) and each run a fresh user from a loopback address
// of its own, so no count or ban carries over. A run whose KICK does not come within its wait is
// counted as missed. One line per case: median (p50), 99th percentile and the slowest run.
//
//   build/bench/bench_channel_guard [runs per case, default 20]

#include "bench/irc_bench_support.h"
#include "console/pass_assembly.h"
#include "irc/irc_state.h"
#include "tests/irc/guard_test_support.h"

#include <QApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A user on the server: a blocking socket read line by line, waiting in poll().
class Peer {
 public:
  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer() {
    if (fd_ >= 0) close(fd_);
  }

  bool Connect(quint16 port, const std::string& source, const std::string& nick) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) return false;
    nick_ = nick;
    Send("NICK " + nick);
    Send("USER bench 0 * :Bench");
    return WaitFor([](const std::string& line) { return line.find(" 001 ") != std::string::npos; }, 5000);
  }

  void Send(const std::string& line) {
    const std::string wire = line + "\r\n";
    (void)!write(fd_, wire.data(), wire.size());
  }

  int Fd() const { return fd_; }
  const std::string& Nick() const { return nick_; }
  // The nick the server knows this user by, from the NICK line this user sends next on.
  void SetNick(const std::string& nick) { nick_ = nick; }

  // The next whole line already read, if any; answers PING on the way.
  bool NextLine(std::string* line) {
    for (;;) {
      const std::size_t end = buffer_.find("\r\n");
      if (end == std::string::npos) return false;
      *line = buffer_.substr(0, end);
      buffer_.erase(0, end + 2);
      if (line->rfind("PING ", 0) == 0) {
        Send("PONG " + line->substr(5));
        continue;
      }
      return true;
    }
  }

  // Reads what the socket has; false when the link is gone.
  bool Fill() {
    char chunk[8192];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    // Acknowledge at once: a delayed acknowledgement would hold the server's next line (Nagle) and
    // add the user's own 40 ms to what is measured.
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  // Reads until a line satisfies `wanted`, waiting in poll(); false after timeoutMs.
  bool WaitFor(const std::function<bool(const std::string&)>& wanted, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      std::string line;
      while (NextLine(&line))
        if (wanted(line)) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      if (!Fill()) return false;
    }
  }
  bool WaitForText(const std::string& text, int timeoutMs = 5000) {
    return WaitFor([&](const std::string& line) { return line.find(text) != std::string::npos; }, timeoutMs);
  }

  bool Join(const std::string& channel) {
    Send("JOIN " + channel);
    return WaitForText(" 366 ");
  }

  // Sends the crossing line and waits for this user's KICK, noting the ban lines on the way.
  struct Reaction {
    double kickMs = -1;  // -1: no kick within the wait
    double bansMs = -1;  // when the second ban came; -1: fewer than two came before the kick
  };
  Reaction TimeKick(const std::string& line, int waitMs) {
    Reaction reaction;
    int bans = 0;
    const Clock::time_point start = Clock::now();
    Send(line);
    WaitFor(
        [&](const std::string& l) {
          if (l.find(" MODE ") != std::string::npos && l.find(" +b ") != std::string::npos && ++bans == 2)
            reaction.bansMs = MsSince(start);
          if (l.find(" KICK ") == std::string::npos || l.find(" " + nick_ + " :") == std::string::npos) return false;
          reaction.kickMs = MsSince(start);
          return true;
        },
        waitMs);
    return reaction;
  }

 private:
  int fd_ = -1;
  std::string nick_;
  std::string buffer_;
};

// Fifty users who keep the bot answering: each asks a question in private and asks the next one as
// soon as the bot's answer reaches him. Runs on a thread of its own until stopped.
class AskerLoad {
 public:
  bool Start(quint16 port, int users) {
    for (int i = 0; i < users; ++i) {
      auto peer = std::make_unique<Peer>();
      if (!peer->Connect(port, "127.0.0.1", "asker" + std::to_string(i))) return false;
      askers_.push_back(std::move(peer));
    }
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int Answers() const { return answers_.load(); }
  int InFlight() const { return asked_.load() - answers_.load(); }

 private:
  void Ask(std::size_t who) {
    const QList<QByteArray> topics = IrcBench::Topics();
    const QByteArray topic = topics[int((who + std::size_t(asked_.load())) % std::size_t(topics.size()))];
    askers_[who]->Send("PRIVMSG " + IrcBench::kBot.toStdString() + " :" + topic.toLower().toStdString());
    ++asked_;
  }

  void Run() {
    for (std::size_t i = 0; i < askers_.size(); ++i) Ask(i);
    const std::string fromBot = ":" + IrcBench::kBot.toStdString() + "!";
    std::vector<pollfd> fds;
    for (const auto& peer : askers_) fds.push_back(pollfd{peer->Fd(), POLLIN, 0});
    while (!stop_) {
      // Woken by the sockets; the timeout only lets the thread see that it is to stop.
      if (poll(fds.data(), fds.size(), 200) <= 0) continue;
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & POLLIN) || !askers_[i]->Fill()) continue;
        std::string line;
        while (askers_[i]->NextLine(&line)) {
          if (line.rfind(fromBot, 0) != 0 || line.find(" PRIVMSG " + askers_[i]->Nick() + " :") == std::string::npos)
            continue;
          ++answers_;
          Ask(i);
        }
      }
    }
  }

  std::vector<std::unique_ptr<Peer>> askers_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> asked_{0};
  std::atomic<int> answers_{0};
};

// The channels the bot has the names of, told from the main thread to the thread that waits.
class JoinedChannels {
 public:
  void Add(const QString& channel) {
    std::lock_guard lock(mutex_);
    joined_.insert(channel.toLower().toStdString());
    changed_.notify_all();
  }
  bool WaitFor(const std::string& channel, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return joined_.count(channel) > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> joined_;
};

struct Case {
  const char* name;
  QList<QPair<QString, QString>> options;
  int botLines;  // the lines the bot sends for one run: its bans and kick
  // Prepares the run (the user is on the channel) and returns the crossing line.
  std::function<std::string(Peer&, const std::string& channel)> prepare;
};

// The pause before the crossing line: longer than a delayed acknowledgement (40 ms), so the server
// never holds that line back for the acknowledgement of the line before it (Nagle), which would
// measure the kernels rather than the bot.
constexpr int kSettleMs = 60;
// What the server lets the bot send once its burst is spent: a line a second.
constexpr int kPaceMs = 1000;
constexpr int kAskers = 50;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const QList<QPair<QString, QString>> kAllOff = {{"CheckBox43", "0"}, {"CheckBox46", "0"}, {"CheckBox42", "0"},
                                                {"CheckBox44", "0"}, {"CheckBox41", "0"}, {"CheckBox6", "0"}};

QList<Case> Cases() {
  const auto flood = [](Peer& peer, const std::string& channel) {
    for (int i = 1; i <= 3; ++i) peer.Send("PRIVMSG " + channel + " :line " + std::to_string(i));
    Pause(kSettleMs);
    return "PRIVMSG " + channel + " :line 4";
  };
  return {
      {"message flood, 4th line in 1000 ms (kick)",
       {{"CheckBox43", "1"}, {"FloodMs", "1000"}, {"FloodLines", "3"}, {"FloodKicks", "1000000"}}, 1, flood},
      {"message flood, 4th line in 1000 ms (two bans, kick)",
       {{"CheckBox43", "1"}, {"FloodMs", "1000"}, {"FloodLines", "3"}, {"FloodKicks", "0"}}, 3, flood},
      {"capitals, 21 capitals over 20",
       {{"CheckBox46", "1"}, {"SpamCapsFrom", "20"}, {"SpamMaxCaps", "0"}},
       1,
       [](Peer& peer, const std::string& channel) {
         peer.Send("PRIVMSG " + channel + " :hello");
         Pause(kSettleMs);
         return "PRIVMSG " + channel + " :ABCDEFGHIJKLMNOPQRSTU";
       }},
      {"bad content word",
       {{"CheckBox42", "1"}, {"BcAllowed", "0"}},
       1,
       [](Peer& peer, const std::string& channel) {
         peer.Send("PRIVMSG " + channel + " :hello");
         Pause(kSettleMs);
         return "PRIVMSG " + channel + " :this is badword!";
       }},
      {"join flood, 2nd join in 5000 ms",
       {{"CheckBox44", "1"}, {"JoinFloodMs", "5000"}, {"JoinFloodAllowed", "0"}, {"JoinFloodKicks", "1000000"}},
       1,
       [](Peer& peer, const std::string& channel) {
         peer.Send("PART " + channel);
         peer.WaitForText(" PART ");
         Pause(kSettleMs);
         return "JOIN " + channel;
       }},
      {"bad nick joining",
       {{"CheckBox44", "1"}, {"JoinFloodMs", "0"}, {"CheckBox41", "1"}, {"BnKicks", "1000000"}},
       1,
       [](Peer& peer, const std::string& channel) {
         peer.Send("PART " + channel);
         peer.WaitForText(" PART ");
         peer.SetNick("badword" + peer.Nick());
         peer.Send("NICK " + peer.Nick());
         peer.WaitForText(" NICK ");
         Pause(kSettleMs);
         return "JOIN " + channel;
       }},
      {"rename to a bad nick",
       {{"CheckBox44", "1"}, {"JoinFloodMs", "0"}, {"CheckBox41", "1"}, {"BnKicks", "1000000"}},
       1,
       [](Peer& peer, const std::string&) {
         Pause(kSettleMs);
         peer.SetNick(peer.Nick() + "badword");
         return "NICK " + peer.Nick();
       }},
  };
}

struct Figures {
  std::vector<double> kicks;
  std::vector<double> bans;
  int missed = 0;
};

void PrintLine(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("    %-5s p50 %8.2f ms  p99 %8.2f ms  max %8.2f ms\n", what, ms[ms.size() / 2],
              ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back());
}

void Print(const Case& c, const Figures& f, int runs) {
  std::printf("  %s: %d runs, %d missed\n", c.name, runs, f.missed);
  if (!f.bans.empty()) PrintLine("bans", f.bans);
  if (!f.kicks.empty()) PrintLine("kick", f.kicks);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MERIDANE_UNATTENDED", "1");
  QApplication app(argc, argv);
  AssembleDialoguePass();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

  int status = 0;
  {
    TestIrcServer irc;
    Core core;
    IrcClient bot;
    if (!IrcBench::Prepare(core, bot, irc)) {
      IrcBench::Release(core, bot);
      FixtureSupport::RunProgramEndHooks();
      return 1;
    }
    QSqlQuery(TestDb::Get().Open("bench")).exec("INSERT INTO words_bc (bc) VALUES ('BADWORD')");
    UseKnownKickTexts([](const QString& statement, const QVariantList& values) {
      QSqlQuery query(TestDb::Get().Open("bench"));
      query.prepare(statement);
      for (const QVariant& value : values) query.addBindValue(value);
      query.exec();
    });
    JoinedChannels joined;
    QObject::connect(&bot, &IrcClient::NumericReceived, &bot, [&](const IrcMessage& m) {
      if (m.Numeric() == 366) joined.Add(m.Param(1));
    });

    // The timed users reach the bot's side only through this, run on the main thread.
    const auto onMain = [&](const std::function<void()>& work) {
      QMetaObject::invokeMethod(&app, work, Qt::BlockingQueuedConnection);
    };

    std::thread driver([&] {
      const QList<Case> cases = Cases();
      int serial = 0;
      AskerLoad load;
      std::mt19937 random(36);
      std::uniform_int_distribution<int> phase(0, kPaceMs - 1);
      for (const bool busy : {false, true}) {
        if (busy) {
          // The bot's joins would wait behind the answers: it joins every channel first.
          for (std::size_t i = 0; i < std::size_t(cases.size()); ++i) {
            const std::string channel = "#busy" + std::to_string(i + 1);
            onMain([&] { bot.Join(QString::fromStdString(channel)); });
            if (!joined.WaitFor(channel, 30000)) {
              std::fprintf(stderr, "the bot did not join %s\n", channel.c_str());
              status = 1;
            }
          }
          if (!load.Start(irc.Port(), kAskers)) {
            std::fprintf(stderr, "the askers could not connect\n");
            status = 1;
            break;
          }
          // Until the answers wait on the link: the bot makes them faster than it may send them.
          const Clock::time_point start = Clock::now();
          while (load.Answers() < 20 && MsSince(start) < 120000) Pause(500);
          std::printf("busy bot: %d users asking in private, each again at each answer; %d answers in the "
                      "first %.0f s\n",
                      kAskers, load.Answers(), MsSince(start) / 1000);
        } else {
          std::printf("channel guard on ngircd at real speed, %d runs per case: from the send of the crossing "
                      "line to the user's reading of the KICK (and of the second ban)\n",
                      runs);
          std::printf("idle bot: nothing waits on its link\n");
        }
        const int waitMs = busy ? 10000 : 5000;
        int caseNumber = 0;
        for (const Case& c : cases) {
          onMain([&] { ApplyOptions(core.settings, kAllOff + c.options); });
          const std::string channel = std::string(busy ? "#busy" : "#idle") + std::to_string(++caseNumber);
          if (!busy) {
            onMain([&] { bot.Join(QString::fromStdString(channel)); });
            if (!joined.WaitFor(channel, 10000)) {
              std::fprintf(stderr, "the bot did not join %s\n", channel.c_str());
              status = 1;
              continue;
            }
            // The JOIN and the MODE query the bot sent have had their paced turns.
            Pause(2 * kPaceMs + 200);
          }
          Figures figures;
          const int answersBefore = load.Answers();
          const Clock::time_point caseStart = Clock::now();
          for (int run = 0; run < runs; ++run) {
            ++serial;
            Peer peer;
            const std::string source = "127.0." + std::to_string(1 + serial / 250) + "." + std::to_string(2 + serial % 250);
            if (!peer.Connect(irc.Port(), source, "u" + std::to_string(serial)) || !peer.Join(channel)) {
              std::fprintf(stderr, "%s: the user could not join in run %d\n", c.name, run + 1);
              status = 1;
              break;
            }
            Pause(kSettleMs);
            const Peer::Reaction reaction = peer.TimeKick(c.prepare(peer, channel), waitMs);
            if (reaction.kickMs < 0) {
              ++figures.missed;
              std::fprintf(stderr, "%s (%s bot): no kick within %d ms in run %d\n", c.name, busy ? "busy" : "idle",
                           waitMs, run + 1);
              status = 1;
            } else {
              figures.kicks.push_back(reaction.kickMs);
              if (reaction.bansMs >= 0) figures.bans.push_back(reaction.bansMs);
            }
            peer.Send("QUIT :done");
            // An idle bot has its paced turns back before the next crossing line; a busy one spends
            // them on its answers.
            Pause(c.botLines * kPaceMs + (busy ? int(phase(random)) : 200));
          }
          Print(c, figures, runs);
          if (busy)
            std::printf("    answers meanwhile: %d in %.1f s; questions in flight: %d\n", load.Answers() - answersBefore,
                        MsSince(caseStart) / 1000, load.InFlight());
          onMain([&] {
            if (!busy) bot.Part(QString::fromStdString(channel));
            core.log.TakeLines();
          });
          if (!busy) Pause(kPaceMs + 200);
        }
      }
      load.Stop();
      QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    driver.join();
    IrcBench::Release(core, bot);
  }
  FixtureSupport::RunProgramEndHooks();
  return status;
}
