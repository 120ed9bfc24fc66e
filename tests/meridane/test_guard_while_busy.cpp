// The real program busy answering many users still guards its channel at once: the kick of a
// flooder passes the answers that wait for their turn on the link, and every answer still arrives;
// a flooder who leaves before his kick had its turn is spared the kick but not the ban.

#include "online_program.h"

#include "tests/fixtures/event_wait.h"
#include "tests/fixtures/irc_user.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kAskers = 50;
const QByteArray kBot = OnlineProgramTest::kBotNick;
const QByteArray kFromBot = ":" + kBot + "!";

// A user on the shared server who notes where the bot's lines to him came among all the lines that
// reached the test's users.
class Listener : public TestIrcUser {
 public:
  using TestIrcUser::Connect;
  // From a loopback address of its own (127.0.0.N) when given: a ban by host then hits this user alone.
  bool Connect(const QByteArray& nick, const QString& source = {}) {
    return Connect(TestIrcServer::Shared(), QString::fromUtf8(nick), source);
  }

  // Sends JOIN and waits for the server's verdict: true when it refused with 474 (banned).
  bool RefusedJoin(const QByteArray& channel) {
    SkipArrived();
    Send("JOIN " + channel);
    return WaitFor([](const IrcMessage& m) { return m.Numeric() == 366 || m.Numeric() == 474; }).Numeric() == 474;
  }

  int Answers() const { return int(Places("PRIVMSG", 0).size()); }
  // The place of the bot's first message to this user, and of its kick of him; 0 until they came.
  int FirstAnswer() const { return Places("PRIVMSG", 0).value(0); }
  int Kick() const { return Places("KICK", 1).value(0); }

 private:
  // The places of the bot's lines of the command that name this user in the parameter given.
  QList<int> Places(const QString& command, int nickParam) const {
    QList<int> places;
    for (const Line& line : Lines()) {
      const IrcMessage& m = line.message;
      if (m.nick == kBot && m.command == command && m.Param(nickParam) == Nick()) places << int(line.arrival);
    }
    return places;
  }
};

class GuardWhileBusyTest : public OnlineProgramTest {
 protected:
  void TearDown() override {
    // The other tests of the suite run with the shipped flood protection.
    ProgramRun::SetOptions(Home(), {{61, "0"}, {62, "1000"}, {63, "5"}, {64, "2"},
                                    {79, "5000"}, {80, "3"}, {81, "2"}, {82, "0"}});
    OnlineProgramTest::TearDown();
  }
};

TEST_F(GuardWhileBusyTest, AFloodersKickPassesTheWaitingAnswersAndEveryAnswerArrives) {
  // Flood protection: the fourth line within a second is kicked (never banned here).
  ASSERT_TRUE(ProgramRun::SetOptions(Home(), {{61, "1"}, {62, "1000"}, {63, "3"}, {64, "1000"}}));
  // At a quarter of real time: the answers are made faster than the link may send them, so they
  // wait for their turn for over ten seconds, longer than a loaded machine takes to bring the
  // flood to the bot.
  std::unique_ptr<MeridaneProcess> program = StartOnline(QStringLiteral("0.25"));
  ASSERT_TRUE(program);
  watcher.Send("MODE #home +o " + kBot);
  ASSERT_TRUE(watcher.WaitFor([](const QByteArray& line) { return line.contains(" MODE #home +o " + kBot); }));

  Listener flooder;
  ASSERT_TRUE(flooder.Connect("flooder"));
  ASSERT_TRUE(flooder.Join("#home"));
  std::vector<std::unique_ptr<Listener>> askers;
  for (int i = 0; i < kAskers; ++i) {
    askers.push_back(std::make_unique<Listener>());
    ASSERT_TRUE(askers.back()->Connect("asker" + QByteArray::number(i))) << "asker " << i;
  }
  const auto answered = [&] {
    return int(std::count_if(askers.begin(), askers.end(), [](const auto& a) { return a->FirstAnswer() > 0; }));
  };

  for (auto& asker : askers) asker->Send("PRIVMSG " + kBot + " :hi");
  // Every question has its answer handed to the link.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return program->Printed().count("Broadcasting MMAS message") >= kAskers;
  }, 120000)) << program->Errors().toStdString();
  const int answeredBeforeTheFlood = answered();
  for (int i = 1; i <= 4; ++i) flooder.Send("PRIVMSG #home :flood " + QByteArray::number(i));

  ASSERT_TRUE(ProcessEventsUntil([&] {
    return flooder.Kick() > 0 && answered() == kAskers;
  }, 120000)) << "kicked: " << (flooder.Kick() > 0) << ", answered: " << answered();
  int lastAnswer = 0;
  for (const auto& asker : askers) lastAnswer = std::max(lastAnswer, asker->FirstAnswer());
  EXPECT_LT(answeredBeforeTheFlood, kAskers) << "no answer was waiting any more when the flood came";
  EXPECT_LT(flooder.Kick(), lastAnswer) << "the kick waited behind every answer";
  EXPECT_TRUE(program->Terminate());
}

// How a flooder leaves the channel right after the line that crossed the guard's limit.
struct Departure {
  const char* name;
  QByteArray nick;
  bool joinFlood;          // he crosses the join-flood limit by cycling, else the message-flood one
  QByteArray leaving;      // the line he leaves by
  QByteArray nickAfter;    // his nick once he has left by it
  const char* banType;
};

const std::vector<Departure> kDepartures = {
    {"parts", "flparts", false, "PART #home", "flparts", "FLOOD"},
    {"quits", "flquits", false, "QUIT :gone", "flquits", "FLOOD"},
    {"renames", "flrenames", false, "NICK flnew", "flnew", "FLOOD"},
    {"cycles", "flcycles", true, "PART #home", "flcycles", "JOIN FLOOD"},
};

QString HostOf(size_t i) { return "127.0.0." + QString::number(31 + i); }
QString FreshHost(size_t i) { return "127.0.0." + QString::number(51 + i); }

// A flooder who parts, quits, changes nick or cycles 30 ms after his crossing line, while the bot
// is busy answering three users so that its bans and kicks leave a second apart, is banned by both
// masks all the same: both rows are in `users_banned`, and neither he nor his nick nor his host
// gets back in. Only his kick, which would find nobody, is not sent.
TEST_F(GuardWhileBusyTest, AFlooderWhoLeavesBeforeHisTurnIsStillBannedByBothMasks) {
  // The fourth line within a second, or a second join within five, brings a ban at once.
  ASSERT_TRUE(ProgramRun::SetOptions(Home(), {{61, "1"}, {62, "1000"}, {63, "3"}, {64, "0"},
                                              {79, "5000"}, {80, "0"}, {81, "0"}, {82, "1"}}));
  // At real speed: the link sends a line a second once its burst is spent.
  std::unique_ptr<MeridaneProcess> program = StartOnline(QStringLiteral("1"));
  ASSERT_TRUE(program);
  watcher.Send("MODE #home +o " + kBot);
  ASSERT_TRUE(watcher.WaitFor([](const QByteArray& line) { return line.contains(" MODE #home +o " + kBot); }));

  std::vector<std::unique_ptr<Listener>> flooders;
  for (size_t i = 0; i < kDepartures.size(); ++i) {
    flooders.push_back(std::make_unique<Listener>());
    ASSERT_TRUE(flooders.back()->Connect(kDepartures[i].nick, HostOf(i))) << kDepartures[i].name;
    if (kDepartures[i].joinFlood) continue;  // his joins are his flood
    ASSERT_TRUE(flooders.back()->Join("#home")) << kDepartures[i].name;
  }
  std::vector<std::unique_ptr<Listener>> askers;
  for (int i = 0; i < 3; ++i) {
    askers.push_back(std::make_unique<Listener>());
    ASSERT_TRUE(askers.back()->Connect("busy" + QByteArray::number(i))) << "asker " << i;
  }
  // The askers ask in private (never guarded), each a few times a second, as long as the test runs.
  QElapsedTimer sinceAsked;
  int questions = 0;
  const auto keepBusy = [&] {
    if (sinceAsked.isValid() && sinceAsked.elapsed() < 300) return;
    sinceAsked.start();
    ++questions;
    for (auto& asker : askers) asker->Send("PRIVMSG " + kBot + " :hi " + QByteArray::number(questions));
  };
  const auto answers = [&] {
    int total = 0;
    for (const auto& asker : askers) total += asker->Answers();
    return total;
  };
  // The burst is long spent: the link is pacing the answers.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    keepBusy();
    return answers() >= 10;
  }, 120000)) << program->Errors().toStdString();

  for (size_t i = 0; i < kDepartures.size(); ++i) {
    const Departure& d = kDepartures[i];
    Listener& flooder = *flooders[i];
    if (d.joinFlood) {
      flooder.Send("JOIN #home");
      flooder.Send("PART #home");
      flooder.Send("JOIN #home");
    } else {
      for (int line = 1; line <= 4; ++line) flooder.Send("PRIVMSG #home :flood " + QByteArray::number(line));
    }
    QThread::msleep(30);
    flooder.Send(d.leaving);
  }

  // Every ban of every flooder reaches the channel.
  const auto fromBot = [&](const QByteArray& tail) {
    const QList<QByteArray>& seen = watcher.Seen();
    return std::find_if(seen.begin(), seen.end(), [&](const QByteArray& line) {
      return line.startsWith(kFromBot) && line.endsWith(tail);
    }) - seen.begin();
  };
  const auto banned = [&] {
    for (size_t i = 0; i < kDepartures.size(); ++i) {
      if (fromBot(" MODE #home +b " + kDepartures[i].nick + "!*@*") == watcher.Seen().size()) return false;
      if (fromBot(" MODE #home +b *!*@" + HostOf(i).toLatin1()) == watcher.Seen().size()) return false;
    }
    return true;
  };
  QElapsedTimer sinceSync;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    keepBusy();
    if (sinceSync.isValid() && sinceSync.elapsed() < 200) return false;
    sinceSync.start();
    return watcher.Sync("bans") && banned();
  }, 120000)) << QList<QByteArray>(watcher.Seen()).join('\n').toStdString();

  const QList<QByteArray>& seen = watcher.Seen();
  for (size_t i = 0; i < kDepartures.size(); ++i) {
    const Departure& d = kDepartures[i];
    // He was gone before his host ban left: the ban waited for its turn while he left.
    const QByteArray command = " " + d.leaving.split(' ').first() + " ";
    const auto last = std::find_if(seen.rbegin(), seen.rend(), [&](const QByteArray& line) {
      return line.startsWith(":" + d.nick + "!") && line.contains(command);
    });
    ASSERT_NE(last, seen.rend()) << d.name << ": never seen leaving";
    EXPECT_LT(seen.rend() - last - 1, fromBot(" MODE #home +b *!*@" + HostOf(i).toLatin1())) << d.name;
    EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [&](const QByteArray& line) {
      return line.startsWith(kFromBot) && line.contains(" KICK #home " + d.nick + " ");
    })) << d.name << ": a kick for a user who was gone";
  }
  QStringList expectedRows;
  for (size_t i = 0; i < kDepartures.size(); ++i) {
    const QString nick = QString::fromLatin1(kDepartures[i].nick);
    expectedRows << nick + "/" + nick + "!*@*/" + kDepartures[i].banType
                 << nick + "/*!*@" + HostOf(i) + "/" + kDepartures[i].banType;
  }
  expectedRows.sort();
  // Each row is written once its line has left: the last may follow the line by a moment.
  QStringList rows;
  ProcessEventsUntil([&] {
    rows = Column("SELECT CONCAT_WS('/', user, host, ban_type) FROM users_banned");
    rows.sort();
    return rows == expectedRows;
  }, 10000);
  EXPECT_EQ(rows, expectedRows);

  // He comes back as he is now (after a quit, under his nick from his host): refused. A rename left
  // him on the channel, spared the kick that named his old nick: he leaves first.
  for (size_t i = 0; i < kDepartures.size(); ++i) {
    const Departure& d = kDepartures[i];
    if (d.leaving.startsWith("QUIT")) {
      flooders[i] = std::make_unique<Listener>();
      ASSERT_TRUE(flooders[i]->Connect(d.nickAfter, HostOf(i))) << d.name;
    }
    if (d.leaving.startsWith("NICK")) flooders[i]->Send("PART #home");
    EXPECT_TRUE(flooders[i]->RefusedJoin("#home")) << d.name << ": came back as he is";
    flooders[i]->Quit();
  }
  // Each mask keeps him out alone: his nick from another host, another nick from his host.
  for (size_t i = 0; i < kDepartures.size(); ++i) {
    const Departure& d = kDepartures[i];
    Listener sameNick;
    ASSERT_TRUE(sameNick.Connect(d.nick, FreshHost(i))) << d.name;
    EXPECT_TRUE(sameNick.RefusedJoin("#home")) << d.name << ": his nick from another host";
    sameNick.Quit();
    Listener sameHost;
    ASSERT_TRUE(sameHost.Connect("other" + QByteArray::number(int(i)), HostOf(i))) << d.name;
    EXPECT_TRUE(sameHost.RefusedJoin("#home")) << d.name << ": another nick from his host";
  }
  Listener newcomer;
  ASSERT_TRUE(newcomer.Connect("newcomer", FreshHost(kDepartures.size())));
  EXPECT_FALSE(newcomer.RefusedJoin("#home")) << "anyone else still gets in";
  EXPECT_TRUE(program->Terminate());
}

}  // namespace
