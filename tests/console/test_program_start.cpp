// The main program started headless without what it needs ends with its message. (Its full run,
// from the private server's installation to IRC and back, is tests/irc/test_meridane_e2e.cpp.)

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment HeadlessEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("MERIDANE_UNATTENDED", "1");
  env.insert("MERIDANE_HOME", home);
  return env;
}

// A program folder whose service is installed already, so the start installs nothing.
void WriteInstalledSetup(const QString& home) {
  QDir().mkpath(home + "/MySQL");
  QFile setup(home + "/MySQL/Setup.dat");
  ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
  setup.write("MySQLZD SERVICE STATUSS = ACTIVATED\nSOFTWARE FIRST RUN = FALSE\n");
}

TEST(ProgramStart, WithoutItsDatabaseTheProgramEndsWithTheMessage) {
  QTemporaryDir home;
  WriteInstalledSetup(home.path());
  QProcess meridane;
  meridane.setProcessEnvironment(HeadlessEnvironment(home.path()));
  meridane.start(QStringLiteral(MERIDANE_PROGRAM_DIR "/Meridane"), {});
  ASSERT_TRUE(meridane.waitForFinished(30000));
  EXPECT_EQ(meridane.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(meridane.exitCode(), 1);
  const QString errors = QString::fromUtf8(meridane.readAllStandardError());
  EXPECT_TRUE(errors.contains("DIALOG: T.E.L.V™: Missing proper ODBC/BDE configuration")) << errors.toStdString();
}

TEST(ProgramStart, WithoutSetupFileTheProgramDoesNotStart) {
  QTemporaryDir home;
  QProcess meridane;
  meridane.setProcessEnvironment(HeadlessEnvironment(home.path()));
  meridane.start(QStringLiteral(MERIDANE_PROGRAM_DIR "/Meridane"), {});
  ASSERT_TRUE(meridane.waitForFinished(30000));
  EXPECT_NE(meridane.exitCode(), 0);
  const QString errors = QString::fromUtf8(meridane.readAllStandardError());
  EXPECT_TRUE(errors.contains("DIALOG: T.E.L.V™: Cannot open file")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("Setup.dat")) << errors.toStdString();
}

}  // namespace
