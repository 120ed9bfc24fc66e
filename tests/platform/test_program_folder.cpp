/*
 * Checks the paths derived from one program folder, shared state that the fixture points at a
 * fresh temporary directory before each test and clears afterwards.
 */
#include "platform/program_folder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramFolderTest : ::testing::Test {
  QTemporaryDir dir;
  void SetUp() override { Paths::SetProgramFolder(dir.path()); }
  void TearDown() override { Paths::SetProgramFolder({}); }
};

TEST_F(ProgramFolderTest, EveryPathLiesUnderTheProgramFolder) {
  const QString root = dir.path();
  EXPECT_EQ(Paths::OptionsIni(), root + "/Main/Options.ini");
  EXPECT_EQ(Paths::MyCnf(), root + "/MySQL/Bin/my.cnf");
  EXPECT_EQ(Paths::DbScript("install"), root + "/MySQL/Bin/install.sh");
  EXPECT_EQ(Paths::NlpLogDir(), root + "/Logs/NLP");
  EXPECT_EQ(Paths::MeridaneExe(), root + "/Meridane");
}

TEST_F(ProgramFolderTest, EnvironmentChoosesTheFolderWhenNotOverridden) {
  // With the override from SetUp still in place, the same path would come back without the
  // variable being read.
  Paths::SetProgramFolder({});
  qputenv("MERIDANE_HOME", dir.path().toUtf8());
  EXPECT_EQ(Paths::ProgramFolder(), dir.path());
  qunsetenv("MERIDANE_HOME");
}

TEST_F(ProgramFolderTest, LogFileNamesCannotLeaveTheirFolder) {
  const QString logs = Paths::ChatLogDir();
  for (const QString& name : QStringList{"../../etc/passwd", "..", "#chan/../x", "a\\b", ""}) {
    const QString path = Paths::LogFile(logs, name);
    EXPECT_TRUE(path.startsWith(logs + "/")) << path.toStdString();
    // What follows the folder and its slash must be a single name, so "../../etc/passwd" may keep
    // no slash.
    EXPECT_FALSE(path.mid(logs.size() + 1).contains('/')) << path.toStdString();
    EXPECT_NE(path.mid(logs.size() + 1), "..");
  }
}

TEST_F(ProgramFolderTest, SocketPathFitsTheUnixLimit) {
  // The 120 letters alone exceed 107 bytes, the room a 108-byte sun_path leaves beside its ending
  // NUL.
  Paths::SetProgramFolder(dir.path() + "/" + QString(120, 'x'));
  EXPECT_LE(Paths::DbSocket().toLocal8Bit().size(), 107);
}

}  // namespace
