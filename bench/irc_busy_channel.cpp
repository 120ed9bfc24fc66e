// The bot on a real ngircd at real speed (no time scale): the dialogue tick, the answer queue and the
// link's pacing as they run for a user.
//
//   build/bench/bench_irc_busy_channel [users, default 50] [CTCP queries, default 100]
//
// Two figures:
// - one user asking 20 questions 200 ms apart: when the first answer arrives after the first
//   question, and when each of the others follows;
// - many users asking at the same moment while one of them sends a flood of CTCP VERSION queries:
//   the time from the questions to the last user's first answer line ("time to the last first
//   line"), how many VERSION replies the flood got, and whether the server kept the bot.

#include "console/pass_assembly.h"
#include "core/core.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "platform/irc/irc_client.h"
#include "platform/time_source.h"
#include "tests/fixtures/event_wait.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/mariadb_fixture.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QByteArray kBot = "MeridaneBOT";

QList<QByteArray> Topics() {
  return QByteArray("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIETT KILO LIMA MIKE "
                    "NOVEMBER OSCAR PAPA QUEBEC ROMEO SIERRA TANGO")
      .split(' ');
}

// A user on the server: registers, sends lines, notes when each of the bot's messages arrived.
class User {
 public:
  bool Connect(const TestIrcServer& server, const QByteArray& nick) {
    nick_ = nick;
    socket_.connectToHost(server.Host(), server.Port());
    if (!socket_.waitForConnected(5000)) return false;
    Send("NICK " + nick);
    Send("USER " + nick + " 0 * :bench user");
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
      if (line.startsWith("PING ")) Send("PONG " + line.mid(5));
      if (line.contains(" 001 " + nick_ + " ")) registered_ = true;
      if (!line.startsWith(":" + kBot + "!")) continue;
      if (line.contains(" PRIVMSG " + nick_ + " :")) answers_.push_back(clock_->elapsed());
      if (line.contains("\x01VERSION ")) ++versions_;
    }
  }

  void SetClock(const QElapsedTimer* clock) { clock_ = clock; }
  const std::vector<qint64>& Answers() const { return answers_; }
  int Versions() const { return versions_; }

 private:
  QTcpSocket socket_;
  QByteArray nick_;
  QByteArray buffer_;
  bool registered_ = false;
  const QElapsedTimer* clock_ = nullptr;
  std::vector<qint64> answers_;
  int versions_ = 0;
};

bool Prepare(Core& core, IrcClient& client, TestIrcServer& irc) {
  TestDb& db = TestDb::Get();
  if (!db.IsReady()) {
    std::fprintf(stderr, "%s\n", qPrintable(db.StartError()));
    return false;
  }
  db.UseProgramFolder();
  const DbServer::DbResult loaded = db.LoadSqlFiles({"schema.sql", "system_messages.sql"});
  if (!loaded.ok || !irc.Start()) {
    std::fprintf(stderr, "%s%s\n", qPrintable(loaded.errorText), qPrintable(irc.Error()));
    return false;
  }
  core.db.SetDatabase(db.Open("core"));
  core.DbReady = true;
  // The taught row is for the morning and a speaker of normal mood, as every speaker starts.
  TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
  QSqlQuery teach(db.Open("bench"));
  teach.prepare("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
                "VALUES ('Normal', 'Morning', 'DEFAULT', ?, ?, 'TEACHER')");
  teach.addBindValue("%HI%");
  teach.addBindValue(" HELLO , HOW ARE YOU ? ");
  teach.exec();
  // Questions with answers of their own: a user's answer is queued once while it waits.
  for (const QByteArray& topic : Topics()) {
    teach.addBindValue("%" + topic + "%");
    teach.addBindValue(" ANSWER " + topic + " ");
    teach.exec();
  }
  core.timers.Configure(false);
  core.irc = &client;
  InstallIrcConnectionHandlers(core);
  InstallIrcEventHandlers(core);
  FillIrcSeams(core);
  InstallDialogueDriverHandlers(core);
  InstallMultiLineAnsweringHandlers(core);
  core.settings.SetBox("CheckBox23", false);  // no dialogue intro for a new user
  core.settings.SetText("iserver", irc.Host());
  core.settings.SetText("iport", QString::number(irc.Port()));
  core.settings.SetText("inickname", QString::fromLatin1(kBot));
  core.settings.SetText("ichannel", "#home");
  core.settings.SetText("nsidentify", "");
  ConnectToServer(core, true);
  return ProcessEventsUntil([&] { return core.log.Lines().contains("A.I. > Channel: #home joined."); },
                            30000);
}

void QuestionsFasterThanTheTick(const TestIrcServer& irc) {
  User al;
  QElapsedTimer clock;
  al.SetClock(&clock);
  if (!al.Connect(irc, "al")) return;
  clock.start();
  int asked = 0;
  for (const QByteArray& topic : Topics()) {
    al.Send("PRIVMSG " + kBot + " :" + topic.toLower());
    ++asked;
    ProcessEventsUntil([&] {
      al.Read();
      return clock.elapsed() >= 200 * asked;
    });
  }
  ProcessEventsUntil([&] {
    al.Read();
    return al.Answers().size() >= 20;
  }, 60000);
  std::printf("20 questions 200 ms apart: %zu answers; first after %lld ms; arrival of each (ms):",
              al.Answers().size(), al.Answers().empty() ? -1LL : static_cast<long long>(al.Answers()[0]));
  for (const qint64 at : al.Answers()) std::printf(" %lld", static_cast<long long>(at));
  std::printf("\n");
}

void ManyUsersAtOnce(Core& core, IrcClient& client, const TestIrcServer& irc, int userCount, int ctcpCount) {
  std::vector<std::unique_ptr<User>> users;
  QElapsedTimer clock;
  for (int i = 0; i < userCount; ++i) {
    users.push_back(std::make_unique<User>());
    users.back()->SetClock(&clock);
    if (!users.back()->Connect(irc, "user" + QByteArray::number(i))) {
      std::fprintf(stderr, "user %d could not register\n", i);
      return;
    }
  }
  User& flooder = *users.front();
  clock.start();
  for (int i = 0; i < ctcpCount; ++i) flooder.Send("PRIVMSG " + kBot + " :\x01VERSION\x01");
  for (auto& user : users) user->Send("PRIVMSG " + kBot + " :hi");
  const bool all = ProcessEventsUntil([&] {
    for (auto& user : users) user->Read();
    return std::all_of(users.begin(), users.end(), [](const auto& u) { return !u->Answers().empty(); });
  }, 600000);
  // Late VERSION replies still count.
  ProcessEventsUntil([&] {
    flooder.Read();
    return false;
  }, 3000);
  std::vector<qint64> firsts;
  for (const auto& user : users)
    if (!user->Answers().empty()) firsts.push_back(user->Answers().front());
  std::sort(firsts.begin(), firsts.end());
  std::printf("%d users asking at once, %d CTCP VERSION queries from one of them:\n", userCount, ctcpCount);
  std::printf("  users answered: %zu of %d%s\n", firsts.size(), userCount, all ? "" : " (gave up after 600 s)");
  if (!firsts.empty())
    std::printf("  first line: first user after %lld ms, median %lld ms, last user after %lld ms "
                "(time to the last first line)\n",
                static_cast<long long>(firsts.front()), static_cast<long long>(firsts[firsts.size() / 2]),
                static_cast<long long>(firsts.back()));
  std::printf("  VERSION replies to the flood: %d of %d\n", flooder.Versions(), ctcpCount);
  std::printf("  bot still on the server: %s; link lost on the way: %s\n", client.IsConnected() ? "yes" : "no",
              core.log.Lines().contains("A.I. > IRC server disconnected.") ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MERIDANE_UNATTENDED", "1");
  QApplication app(argc, argv);
  AssembleDialoguePass();
  const int users = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int ctcp = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100;
  int status = 0;
  {
    TestIrcServer irc;
    Core core;
    IrcClient client;
    if (!Prepare(core, client, irc)) {
      status = 1;
    } else {
      QuestionsFasterThanTheTick(irc);
      ManyUsersAtOnce(core, client, irc, users, ctcp);
    }
    core.timers.NLPtimer.stop();
    client.Disconnect();
    core.irc = nullptr;
    core.db.SetDatabase(QSqlDatabase());
  }
  FixtureSupport::RunProgramEndHooks();
  return status;
}
