// The database service remover end to end: the real dbsvcdel in the MySQL/Bin folder of a program
// folder, with stand-in scripts for its outcomes and with the program's real server and scripts.

#include "program_run.h"

#include "console/service_scripts.h"
#include "fixtures/fixture_support.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ProgramRun;

const QString kFailure = "dbsvcdel: Failed to uninstall MySQLZD service.";

TEST(DbsvcdelTest, ReportsWhatTheUninstallScriptDid) {
  struct Case {
    const char* what;
    const char* script;  // nullptr: no script at all
    bool executable;
    int exitCode;
    QStringList dialogs;
  };
  // The script records where it ran and with what; a folder name that a shell would read as a
  // command must stay a name.
  const char* record = "#!/bin/sh\necho \"$(pwd)|$*\" > ../ran\n";
  const QList<Case> cases = {
      {"no script", nullptr, false, 1, {kFailure}},
      {"script that cannot be run", record, false, 1, {kFailure}},
      {"script that fails", "#!/bin/sh\necho \"$(pwd)|$*\" > ../ran\nexit 3\n", true, 1, {kFailure}},
      {"script that succeeds", record, true, 0, {}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/T E L V $(touch pwned)";
    const QString bin = folder + "/MySQL/Bin";
    Install("dbsvcdel", bin);
    if (item.script) WriteFile(bin + "/uninstallshield.sh", item.script, item.executable ? kExecutable : QFile::Permissions());

    const Result run = RunProgram(bin + "/dbsvcdel", 0.01);
    EXPECT_EQ(run.exitCode, item.exitCode) << run.errorText.toStdString();
    EXPECT_EQ(run.dialogs, item.dialogs) << run.errorText.toStdString();
    const bool ran = item.script && item.executable;
    EXPECT_EQ(ReadAll(folder + "/MySQL/ran"), ran ? (bin + "|open\n").toUtf8() : QByteArray());
    EXPECT_FALSE(QFile::exists(bin + "/pwned"));
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/pwned"));
  }
}

// A program folder whose private server runs: the server stops, its port closes, the brain stays.
// Run again, with no server of the folder left to stop, it reports the failure.
TEST(DbsvcdelTest, StopsTheRunningPrivateServerAndKeepsItsData) {
  const QString root = FixtureSupport::MakeOwnedFolder("mrdn-svcdel-");
  ASSERT_FALSE(root.isEmpty());
  const QString folder = root + "/program";
  Paths::SetProgramFolder(folder);
  TimeSource::SetScale(0.01);
  const int port = FixtureSupport::FreeLoopbackPort();
  const auto cleanUp = qScopeGuard([&] {
    Paths::SetProgramFolder(folder);
    if (DbServer::IsAnswering(port)) DbServer::Shutdown(30000);
    Paths::SetProgramFolder({});
    TimeSource::SetScale(0);
    FixtureSupport::StopProcessesAndRemove(root);
  });

  ASSERT_TRUE(DbServer::WriteConfig(port).ok);
  const DbServer::DbResult init = DbServer::InitializeDataDir();
  ASSERT_TRUE(init.ok) << init.errorText.toStdString();
  qint64 pid = 0;
  ASSERT_TRUE(DbServer::StartDetached(&pid).ok);
  FixtureSupport::WatchPid(pid);
  ASSERT_TRUE(DbServer::WaitUntilAnswering(60000, pid));
  QString error;
  ASSERT_TRUE(ServiceScripts::WriteAll(&error)) << error.toStdString();
  Install("dbsvcdel", Paths::MySqlBinDir());

  const Result run = RunProgram(Paths::MySqlBinDir() + "/dbsvcdel", 0.01);
  EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
  EXPECT_TRUE(run.dialogs.isEmpty()) << run.errorText.toStdString();
  EXPECT_FALSE(DbServer::IsAnswering(port));
  EXPECT_TRUE(QFileInfo(Paths::MySqlDataDir() + "/mysql").isDir());
  FixtureSupport::UnwatchPid(pid);

  SCOPED_TRACE("nothing left to stop");
  const Result again = RunProgram(Paths::MySqlBinDir() + "/dbsvcdel", 0.01);
  EXPECT_EQ(again.exitCode, 1) << again.errorText.toStdString();
  EXPECT_EQ(again.dialogs, QStringList{kFailure}) << again.errorText.toStdString();
  EXPECT_TRUE(again.errorText.contains("No database server of this program folder is running."))
      << again.errorText.toStdString();
  EXPECT_TRUE(QFileInfo(Paths::MySqlDataDir() + "/mysql").isDir());
}

}  // namespace
