// The real program busy answering many users still guards its channel at once: the kick of a
// flooder passes the answers that wait for their turn on the link, and every answer still arrives.

#include "online_program.h"

#include "tests/fixtures/event_wait.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kAskers = 50;
const QByteArray kBot = OnlineProgramTest::kBotNick;
const QByteArray kFromBot = ":" + kBot + "!";

// A user who numbers the bot's lines as they reach him, in one count that all users share.
class Listener {
 public:
  explicit Listener(int* arrivals) : arrivals_(arrivals) {}

  bool Connect(const QByteArray& nick) {
    const TestIrcServer& irc = TestIrcServer::Shared();
    nick_ = nick;
    socket_.connectToHost(irc.Host(), irc.Port());
    if (!socket_.waitForConnected(10000)) return false;
    Send("NICK " + nick);
    Send("USER " + nick + " 0 * :listener");
    return ProcessEventsUntil([&] {
      Read();
      return registered_;
    });
  }

  void Send(const QByteArray& line) {
    socket_.write(line + "\r\n");
    socket_.flush();
  }

  void Read() {
    buffer_ += socket_.readAll();
    for (qsizetype end; (end = buffer_.indexOf("\r\n")) >= 0; buffer_.remove(0, end + 2)) {
      const QByteArray line = buffer_.left(end);
      const QList<QByteArray> words = line.split(' ');
      if (line.startsWith("PING ")) Send("PONG " + line.mid(5));
      if (words.value(1) == "001") registered_ = true;
      if (words.value(1) == "366") joined_ = true;
      if (!line.startsWith(kFromBot)) continue;
      if (words.value(1) == "PRIVMSG" && words.value(2) == nick_ && firstAnswer_ == 0) firstAnswer_ = ++*arrivals_;
      if (words.value(1) == "KICK" && words.value(3) == nick_ && kick_ == 0) kick_ = ++*arrivals_;
    }
  }

  bool Joined() const { return joined_; }
  // When the bot's first message to this user, and its kick of him, arrived; 0 until they have.
  int FirstAnswer() const { return firstAnswer_; }
  int Kick() const { return kick_; }

 private:
  int* arrivals_;
  QTcpSocket socket_;
  QByteArray nick_;
  QByteArray buffer_;
  bool registered_ = false;
  bool joined_ = false;
  int firstAnswer_ = 0;
  int kick_ = 0;
};

class GuardWhileBusyTest : public OnlineProgramTest {
 protected:
  void TearDown() override {
    // The other tests of the suite run with the shipped flood protection.
    ProgramRun::SetOptions(Home(), {{61, "0"}, {62, "1000"}, {63, "5"}, {64, "2"}});
    OnlineProgramTest::TearDown();
  }
};

TEST_F(GuardWhileBusyTest, AFloodersKickPassesTheWaitingAnswersAndEveryAnswerArrives) {
  // Flood protection: the fourth line within a second is kicked (never banned here).
  ASSERT_TRUE(ProgramRun::SetOptions(Home(), {{61, "1"}, {62, "1000"}, {63, "3"}, {64, "1000"}}));
  // At a tenth of real time: the answers are made faster than the link may send them, so they
  // wait for their turn for seconds.
  std::unique_ptr<MeridaneProcess> program = StartOnline(QStringLiteral("0.1"));
  ASSERT_TRUE(program);
  watcher.Send("MODE #home +o " + kBot);
  ASSERT_TRUE(watcher.WaitFor([](const QByteArray& line) { return line.contains(" MODE #home +o " + kBot); }));

  int arrivals = 0;
  Listener flooder(&arrivals);
  ASSERT_TRUE(flooder.Connect("flooder"));
  flooder.Send("JOIN #home");
  ASSERT_TRUE(ProcessEventsUntil([&] {
    flooder.Read();
    return flooder.Joined();
  }));
  std::vector<std::unique_ptr<Listener>> askers;
  for (int i = 0; i < kAskers; ++i) {
    askers.push_back(std::make_unique<Listener>(&arrivals));
    ASSERT_TRUE(askers.back()->Connect("asker" + QByteArray::number(i))) << "asker " << i;
  }
  const auto readAll = [&] {
    flooder.Read();
    for (auto& asker : askers) asker->Read();
  };
  const auto answered = [&] {
    return int(std::count_if(askers.begin(), askers.end(), [](const auto& a) { return a->FirstAnswer() > 0; }));
  };

  for (auto& asker : askers) asker->Send("PRIVMSG " + kBot + " :hi");
  // Every question has its answer handed to the link.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    readAll();
    return program->Printed().count("Broadcasting MMAS message") >= kAskers;
  }, 120000)) << program->Errors().toStdString();
  const int answeredBeforeTheFlood = answered();
  for (int i = 1; i <= 4; ++i) flooder.Send("PRIVMSG #home :flood " + QByteArray::number(i));

  ASSERT_TRUE(ProcessEventsUntil([&] {
    readAll();
    return flooder.Kick() > 0 && answered() == kAskers;
  }, 120000)) << "kicked: " << (flooder.Kick() > 0) << ", answered: " << answered();
  int lastAnswer = 0;
  for (const auto& asker : askers) lastAnswer = std::max(lastAnswer, asker->FirstAnswer());
  EXPECT_LT(answeredBeforeTheFlood, kAskers) << "no answer was waiting any more when the flood came";
  EXPECT_LT(flooder.Kick(), lastAnswer) << "the kick waited behind every answer";
  EXPECT_TRUE(program->Terminate());
}

}  // namespace
