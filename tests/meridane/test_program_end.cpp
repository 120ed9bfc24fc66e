// The whole program, headless, ends when it is told to at every stage of its first start, and a
// database port that takes connections and never answers cannot hold it. The figures in seconds are
// bounds far above what the program needs: only a program that hangs runs past them.

#include "fixtures/fixture_support.h"
#include "fixtures/meridane_run.h"

#include "core/db_account.h"
#include "console/db_link.h"
#include "console/setup_file.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "platform/secret_store.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

#include <gtest/gtest.h>

namespace {

constexpr int kInstallWaitMs = 180000;
constexpr int kEndsWithinMs = 5000;

std::string Text(const QString& text) { return text.toStdString(); }

// Neither the group nor others may read, write or enter it.
bool OwnersAlone(const QFileInfo& entry) {
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  return !(entry.permissions() & others);
}

// What others may open under Main/ and MySQL/: the folders and files that are not the owner's
// alone. The schema and the shipped rows beside the scripts are the program's, not the owner's.
QStringList OpenToOthers(const QString& home) {
  QStringList open;
  for (const char* folder : {"/Main", "/MySQL"}) {
    const QString root = home + folder;
    if (!OwnersAlone(QFileInfo(root))) open << root;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo entry(it.next());
      if (entry.isSymLink() || entry.suffix() == "sock" || entry.suffix() == "sql") continue;
      if (!OwnersAlone(entry)) open << entry.filePath();
    }
  }
  return open;
}

struct Moment {
  const char* name;
  std::function<bool(const MeridaneProcess&, int dbPort)> reached;
};

TEST(ProgramEnd, AFirstStartEndsOnSigtermAtEveryStage) {
  const auto said = [](const QString& text) {
    return [text](const MeridaneProcess& program, int) { return program.Said(text); };
  };
  const QList<Moment> moments{
      {"as the new database first answers", [](const MeridaneProcess&, int port) {
         return DbServer::IsAnswering(port);
       }},
      {"during the first-run check", said("DIALOG: T.E.L.V™: " + QStringLiteral(
                                              "This is the first program startup"))},
      {"once the language is selected", said("DIALOG: Select Language Mode: English Language Mode")},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    ProgramHome home;
    const int dbPort = FixtureSupport::FreeLoopbackPort();
    MeridaneProcess program(home, dbPort);
    ASSERT_TRUE(program.WaitUntil([&] { return moment.reached(program, dbPort); }, kInstallWaitMs))
        << Text(program.Errors());
    EXPECT_TRUE(program.SignalAndWait(SIGTERM, kEndsWithinMs)) << Text(program.Errors());
    EXPECT_EQ(program.ExitCode(), 0) << Text(program.Errors());
  }
}

TEST(ProgramEnd, AFreshFolderKeepsItsSettingsSecretsAndLogsPrivate) {
  ProgramHome home;
  EXPECT_EQ(Text(OpenToOthers(home.Path()).join(' ')), "") << "as shipped";
  MeridaneProcess program(home, FixtureSupport::FreeLoopbackPort());
  ASSERT_TRUE(program.WaitUntil(
      [&] { return program.Said("DIALOG: Select Language Mode: English Language Mode"); }, kInstallWaitMs))
      << Text(program.Errors());
  ASSERT_TRUE(program.Terminate()) << Text(program.Errors());
  for (const char* file : {"/Main/Options.ini", "/MySQL/Setup.dat", "/MySQL/Bin/my.cnf",
                           "/MySQL/Account.dat", "/MySQL/mariadb.err"})
    EXPECT_TRUE(QFileInfo::exists(home.Path() + file)) << file;
  EXPECT_EQ(Text(OpenToOthers(home.Path()).join(' ')), "");
}

// A program folder whose service is installed, with my.cnf naming the port of a listener that takes
// every connection and never says a word.
class SilentDatabasePort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&listener, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = listener.nextPendingConnection()) {
        socket->setParent(&listener);
        ++connections;
      }
    });
    Paths::SetProgramFolder(home.Path());
    SecretStore::SetKeyFilePath(home.Config() + "/meridane/secret.key");
    ASSERT_TRUE(DbServer::WriteConfig(listener.serverPort()).ok);
    ASSERT_TRUE(DbAccount::SavePassword("Silent2024port"));
    ASSERT_TRUE(SetupFile::Write(SetupFile::kServiceActivated, SetupFile::kFirstRunFalse));
  }
  void TearDown() override {
    SecretStore::SetKeyFilePath({});
    Paths::SetProgramFolder({});
  }

  ProgramHome home;
  QTcpServer listener;
  int connections = 0;
};

TEST_F(SilentDatabasePort, TheStartupCheckGivesItsMessageAndTheProgramEnds) {
  MeridaneProcess program(home, listener.serverPort());
  ASSERT_TRUE(program.WaitUntilEnded(30000)) << Text(program.Errors());
  EXPECT_EQ(program.ExitCode(), 1);
  EXPECT_TRUE(program.Said("DIALOG: T.E.L.V™: " + DbLink::kNoConnectionText)) << Text(program.Errors());
  EXPECT_GE(connections, 4);
}

TEST_F(SilentDatabasePort, SigtermDuringAnAttemptEndsTheProgram) {
  MeridaneProcess program(home, listener.serverPort());
  // The start's look at whether the service runs, then the link check's first attempt.
  ASSERT_TRUE(program.WaitUntil([this] { return connections >= 2; }, 30000)) << Text(program.Errors());
  EXPECT_TRUE(program.SignalAndWait(SIGTERM, kEndsWithinMs)) << Text(program.Errors());
  EXPECT_EQ(program.ExitCode(), 0) << Text(program.Errors());
  EXPECT_FALSE(program.Said(DbLink::kNoConnectionText)) << Text(program.Errors());
}

}  // namespace
