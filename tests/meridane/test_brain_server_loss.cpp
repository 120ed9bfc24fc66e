// The program's own database server killed in the middle of a conversation: the program starts it
// again and answers what came meanwhile, with no error box for it; when the server cannot start,
// the lost-connection message ends the program.

#include "online_program.h"

#include "fixtures/fixture_support.h"
#include "tests/fixtures/ngircd_fixture.h"

#include "console/db_link.h"
#include "platform/db_server.h"
#include "platform/process_state.h"
#include "platform/program_folder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <csignal>

#include <unistd.h>

namespace {

constexpr int kEndsWithinMs = 60000;

std::string Text(const QString& text) { return text.toStdString(); }

// Kills the server outright, as a crash or the OOM killer would, and waits until it is gone.
bool KillServer(qint64 pid) {
  if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return false;
  QDeadlineTimer deadline(10000);
  while (Platform::ProcessRunning(pid) && !deadline.hasExpired()) QThread::msleep(20);
  return !Platform::ProcessRunning(pid);
}

// The server the program starts next, killed as soon as it is there, before it answers: as when the
// server is killed again while it is being started. True once one was killed.
bool KillTheNextServer(qint64 old) {
  const QByteArray config = ("--defaults-file=" + Paths::MyCnf()).toUtf8();
  QDeadlineTimer deadline(kEndsWithinMs);
  while (!deadline.hasExpired()) {
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool number = false;
      const qint64 pid = entry.toLongLong(&number);
      if (!number || pid == old) continue;
      QFile cmdline("/proc/" + entry + "/cmdline");
      if (!cmdline.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> args = cmdline.readAll().split('\0');
      if (args.contains(config) && args.value(0).endsWith("mariadbd")) return KillServer(pid);
    }
    QThread::msleep(2);
  }
  return false;
}

// The program's open connections to its database server (socket inodes): what it holds of the link.
QSet<QString> BrainConnections(qint64 pid) {
  const QByteArray port = ':' + QByteArray::number(DbServer::ConfiguredPort(), 16).toUpper().rightJustified(4, '0');
  QSet<QString> toServer;
  QFile table("/proc/net/tcp");
  if (table.open(QIODevice::ReadOnly)) {
    // Fields: slot, local address, remote address, state, queues, timer, retransmits, uid, timeout, inode.
    for (const QByteArray& line : table.readAll().split('\n')) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() > 9 && fields[2].endsWith(port)) toServer << QString::fromLatin1(fields[9]);
    }
  }
  QSet<QString> held;
  const QString fds = "/proc/" + QString::number(pid) + "/fd";
  for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[64] = {};
    if (::readlink(QFile::encodeName(fds + '/' + fd).constData(), target, sizeof target - 1) <= 0) continue;
    const QString link = QString::fromLatin1(target);  // "socket:[inode]"
    if (link.startsWith("socket:[") && toServer.contains(link.mid(8).chopped(1))) held << link;
  }
  return held;
}

// my.cnf with a setting the server refuses: it will not start, while the program still reads its
// port. Undone with the object.
class RefusedSetting {
 public:
  RefusedSetting() : path_(Paths::MyCnf()) {
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) kept_ = file.readAll();
    file.close();
    QByteArray broken = kept_;
    broken.replace("[mysqld]\n", "[mysqld]\nno-such-setting-here = 1\n");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(broken);
  }
  ~RefusedSetting() {
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(kept_);
  }

 private:
  QString path_;
  QByteArray kept_;
};

TEST_F(OnlineProgramTest, AKilledServerIsStartedAgainAndTheNextInputAnswered) {
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  ASSERT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());

  const qsizetype before = program->Errors().size();
  const qint64 server = ServerPid();
  ASSERT_TRUE(KillServer(server));
  for (const QByteArray text : {"hi again", "are you there", "hello?"})
    watcher.Send("PRIVMSG " + QByteArray(kBotNick) + " :" + text);
  for (int answer = 1; answer <= 3; ++answer)
    EXPECT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << answer << Text(program->Errors());

  EXPECT_TRUE(DbServer::IsAnswering());
  EXPECT_NE(ServerPid(), server);
  // Nothing was shown for the messages that met the lost server.
  EXPECT_FALSE(program->Errors().mid(before).contains("DIALOG:")) << Text(program->Errors().mid(before));
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

TEST_F(OnlineProgramTest, AServerKilledAgainWhileItIsStartedIsStartedOnceMore) {
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  ASSERT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());

  const qsizetype before = program->Errors().size();
  const qint64 server = ServerPid();
  ASSERT_TRUE(KillServer(server));
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi again");
  ASSERT_TRUE(KillTheNextServer(server)) << Text(program->Errors());
  EXPECT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());

  EXPECT_TRUE(program->Running());
  EXPECT_TRUE(DbServer::IsAnswering());
  EXPECT_FALSE(program->Errors().mid(before).contains("DIALOG:")) << Text(program->Errors().mid(before));
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

// A server that hangs (stopped, so its port still takes connections) holds the bot's statement until
// the read time-out; meanwhile the IRC link still answers on its own thread, and then the program
// lets the stalled connection go and probes the link. The server going on again, the bot answers.
TEST_F(OnlineProgramTest, WhileTheServerHangsTheLinkStays) {
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  ASSERT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());

  const QSet<QString> stalled = BrainConnections(program->Pid());
  ASSERT_FALSE(stalled.isEmpty());
  const qint64 server = ServerPid();
  ASSERT_EQ(::kill(static_cast<pid_t>(server), SIGSTOP), 0);
  struct Continued {
    qint64 pid;
    ~Continued() { ::kill(static_cast<pid_t>(pid), SIGCONT); }
  } continued{server};
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi again");
  // The bot is held in its statement now; its link answers a CTCP PING all the same.
  QThread::msleep(500);
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :\x01PING 42\x01");
  EXPECT_TRUE(WaitForBot(*program, "NOTICE", "watcher")) << Text(program->Errors());
  ASSERT_TRUE(program->WaitUntil([&] { return !BrainConnections(program->Pid()).intersects(stalled); },
                                 kEndsWithinMs))
      << Text(program->Printed());
  ::kill(static_cast<pid_t>(server), SIGCONT);

  EXPECT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(ServerPid(), server);
  EXPECT_FALSE(program->Printed().contains("A.I. > IRC server disconnected.")) << Text(program->Printed());
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

// The server gone while the bot waits offline for its IRC server: the join that the IRC server then
// reports is the first to meet the lost brain. Once the brain server runs again the join is taken
// all the same: the channel is joined, the online clock runs and the bot's own row is there.
TEST_F(OnlineProgramTest, AJoinThatMeetsTheLostServerIsTakenOnceItIsBack) {
  // Nothing listens on the bot's IRC port yet: its start fails and a retry is armed.
  const quint16 port = quint16(FixtureSupport::FreeLoopbackPort());
  ASSERT_TRUE(ProgramRun::SetOptions(Home(), {{4, QString::number(port)}}));
  struct SharedPortAgain {
    ~SharedPortAgain() {
      ProgramRun::SetOptions(Home(), {{4, QString::number(TestIrcServer::Shared().Port())}});
    }
  } sharedPortAgain;
  std::unique_ptr<MeridaneProcess> program = Start();
  const QString retry = "A.I. > Will try connecting to IRC server after 3 minutes.";
  ASSERT_TRUE(program->WaitUntil([&] { return program->Printed().contains(retry); }, kEndsWithinMs))
      << Text(program->Printed()) << Text(program->Errors());

  const qint64 killed = ServerPid();
  ASSERT_TRUE(KillServer(killed));
  TestIrcServer late;
  ASSERT_TRUE(late.Start(port)) << Text(late.Error());
  const QString joined = "A.I. > Channel: #home joined.";
  EXPECT_TRUE(program->WaitUntil([&] { return program->Printed().contains(joined); }, kEndsWithinMs))
      << Text(program->Printed()) << Text(program->Errors());
  // Nothing but the join's failed statement had the program look at its server in these seconds.
  EXPECT_NE(ServerPid(), killed) << "the join did not meet the lost server: " << Text(program->Printed());
  EXPECT_TRUE(OnlineRows().contains(QString(kBotNick) + " #home")) << Text(OnlineRows().join(", "));
  EXPECT_FALSE(program->Errors().contains("DIALOG:")) << Text(program->Errors());
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

TEST_F(OnlineProgramTest, AServerThatCannotStartAgainEndsTheProgramWithItsMessage) {
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  const qsizetype before = program->Errors().size();
  {
    RefusedSetting refused;
    ASSERT_TRUE(KillServer(ServerPid()));
    watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
    ASSERT_TRUE(program->WaitUntilEnded(kEndsWithinMs)) << Text(program->Errors());
  }
  EXPECT_EQ(program->ExitCode(), 1);
  EXPECT_EQ(program->Errors().mid(before).count("DIALOG:"), 1) << Text(program->Errors());
  EXPECT_TRUE(program->Said("DIALOG: T.E.L.V™: " + DbLink::kLostConnectionText)) << Text(program->Errors());
}

}  // namespace
