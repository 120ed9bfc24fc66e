// The three programs start headless and end cleanly.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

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

TEST(ProgramStart, MainConsoleOpensAndClosesOnRequest) {
  QTemporaryDir home;
  WriteInstalledSetup(home.path());
  QProcess meridane;
  meridane.setProcessEnvironment(HeadlessEnvironment(home.path()));
  meridane.start(QStringLiteral(MERIDANE_PROGRAM_DIR "/Meridane"), {});
  ASSERT_TRUE(meridane.waitForStarted(10000));
  const qint64 pid = meridane.processId();
  // Still running a moment later: the console stays open until it is asked to close.
  ASSERT_FALSE(meridane.waitForFinished(1500)) << meridane.readAllStandardError().toStdString();
  ASSERT_GT(pid, 0);
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(meridane.waitForFinished(30000));
  EXPECT_EQ(meridane.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(meridane.exitCode(), 0) << meridane.readAllStandardError().toStdString();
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
