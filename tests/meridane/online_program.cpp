/*
 * Gives each test a running program and an IRC client that watches it, all on one folder, port and
 * install result shared by the suite. SetUpTestSuite fills these once, and SetUp stops a test
 * early if the install left an error, then brings up the database server and puts the watcher on
 * #home. Tests start the program with StartOnline or StartProgram and read its IRC lines through
 * WaitForBot. The folder and key paths are static settings, set by UseHome and emptied by
 * TearDown.
 */
#include "online_program.h"

#include "fixtures/fixture_support.h"
#include "tests/fixtures/ngircd_fixture.h"

#include "core/db_account.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "platform/secret_store.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

constexpr int kInstallWaitMs = 180000;

// Created in SetUpTestSuite and owned here; UseHome, Home and StartProgram dereference it
// unchecked, so they need the suite's set-up to have run.
ProgramHome* home = nullptr;
int dbPort = 0;
// Empty means the install worked. SetUpTestSuite only records the text, and each test's SetUp
// turns it into a failure.
QString setupError;

// The first start installs the server and checks the brain; the program is told to end once its
// language selection has come.
QString InstallProgram() {
  TestIrcServer& irc = TestIrcServer::Shared();
  if (!irc.Start()) return "ngircd: " + irc.Error();
  MeridaneProcess first(*home, dbPort);
  if (!first.WaitUntil([&] { return first.Said("DIALOG: Select Language Mode"); }, kInstallWaitMs))
    return "the first start: " + first.Errors();
  if (!first.Terminate()) return "the first start did not end: " + first.Errors();

  // A taught response to "hi" in its stored forms, whichever table the phrase is classed into.
  Paths::SetProgramFolder(home->Path());
  for (const char* table : {"interface_s", "interface_q"}) {
    // Only %1 is replaced, giving telv.interface_s and then telv.interface_q; the percent signs of
    // '%HI%' stay, since no digit follows them.
    const DbServer::DbResult taught = DbServer::RunAdminSql(
        QStringLiteral("INSERT INTO telv.%1 (personality, daylight_time, category, question, answer, "
                       "owner, date_learned, time_learned) VALUES ('Normal', 'Morning', 'DEFAULT', "
                       "'%HI%', ' HELLO , HOW ARE YOU ? ', 'watcher', '2024.05.10', '09:30:00');")
            .arg(QLatin1String(table)));
    if (!taught.ok) return "teaching: " + taught.errorText;
  }
  // Online by itself on the test's ngircd; no sounds, no dialogue intro.
  const QMap<int, QString> settings{{1, "127.0.0.1"}, {2, OnlineProgramTest::kBotNick}, {3, "#home"},
                                    {4, QString::number(irc.Port())}, {23, "0"}, {26, "1"},
                                    {40, "0"}, {48, "1"}};
  if (!ProgramRun::SetOptions(home->Path(), settings)) return "Options.ini cannot be set";
  return {};
}

}  // namespace

// The port is picked first because InstallProgram starts the program with it. InstallProgram may
// return before or after it sets the program folder, so the folder is emptied here for both cases.
void OnlineProgramTest::SetUpTestSuite() {
  home = new ProgramHome;
  dbPort = FixtureSupport::FreeLoopbackPort();
  setupError = InstallProgram();
  Paths::SetProgramFolder({});
}

void OnlineProgramTest::TearDownTestSuite() {
  delete home;
  home = nullptr;
}

// Points the test process itself at the suite's folder. A second call sets the same two values
// again, so OnlineRows and ServerPid call it without asking whether SetUp has.
void OnlineProgramTest::UseHome() {
  Paths::SetProgramFolder(home->Path());
  SecretStore::SetKeyFilePath(home->Config() + "/meridane/secret.key");
}

QString OnlineProgramTest::Home() { return home->Path(); }

void OnlineProgramTest::SetUp() {
  ASSERT_TRUE(setupError.isEmpty()) << setupError.toStdString();
  UseHome();
  const DbServer::DbResult running = DbServer::EnsureRunning();
  ASSERT_TRUE(running.ok) << running.errorText.toStdString();
  TestIrcServer& irc = TestIrcServer::Shared();
  ASSERT_TRUE(watcher.Connect(irc.Host(), irc.Port(), "watcher"));
  // The watcher must be in the channel before the program starts: an IRC server shows a JOIN only
  // to those already there, and StartOnline waits for the bot's.
  watcher.Send("JOIN #home");
  ASSERT_TRUE(watcher.Sync("joined"));
}

void OnlineProgramTest::TearDown() {
  watcher.Send("QUIT :done");
  SecretStore::SetKeyFilePath({});
  Paths::SetProgramFolder({});
}

std::unique_ptr<MeridaneProcess> OnlineProgramTest::StartProgram(const QString& timeScale) {
  return std::make_unique<MeridaneProcess>(*home, dbPort, timeScale);
}

// ADD_FAILURE does not stop the test, so the caller has to check the pointer; on null the process
// object is already destroyed.
std::unique_ptr<MeridaneProcess> OnlineProgramTest::StartOnline(const QString& timeScale) {
  auto program = StartProgram(timeScale);
  if (!WaitForBot(*program, "JOIN", "#home")) {
    ADD_FAILURE() << "the program did not go online: " << program->Errors().toStdString();
    return nullptr;
  }
  return program;
}

std::optional<QByteArray> OnlineProgramTest::WaitForBot(MeridaneProcess& program,
                                                        const QByteArray& command,
                                                        const QByteArray& target) {
  // A line such as ":TelvOnline!u@host JOIN :#home" splits into prefix, command and target, and
  // the target may carry a colon. The "!" keeps a longer nick from matching, and value() gives an
  // empty word for a short line.
  const auto wanted = [&](const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    return line.startsWith(QByteArray(":") + kBotNick + "!") && words.value(1) == command &&
           (words.value(2) == target || words.value(2) == ":" + target);
  };
  // The watcher's wait, stretched over the program's own start and its link checks.
  for (int round = 0; round < 6 && program.Running(); ++round) {
    if (auto line = watcher.WaitFor(wanted)) return line;
  }
  return std::nullopt;
}

QStringList OnlineProgramTest::OnlineRows() {
  UseHome();
  QStringList rows;
  {
    // The inner block ends the connection and query objects before removeDatabase, which Qt
    // requires to drop the name without a warning about a connection still in use.
    QSqlDatabase db = DbServer::OpenAppConnection("online_rows", DbServer::ConfiguredPort(),
                                                  DbAccount::Password());
    QSqlQuery query(db);
    if (query.exec("SELECT user, channel FROM users_online ORDER BY user, channel")) {
      while (query.next()) rows << query.value(0).toString() + ' ' + query.value(1).toString();
    } else {
      rows << "(no answer)";
    }
    db.close();
  }
  QSqlDatabase::removeDatabase("online_rows");
  return rows;
}

// Gives 0 when the file cannot be opened or holds no number, so 0 means that no pid is known.
qint64 OnlineProgramTest::ServerPid() {
  UseHome();
  QFile file(Paths::DbPidFile());
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.readAll().trimmed().toLongLong();
}
