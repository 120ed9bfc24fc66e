// The three programs start headless and end cleanly.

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

TEST(ProgramStart, MainConsoleOpensAndClosesOnRequest) {
  QTemporaryDir home;
  QProcess meridane;
  meridane.setProcessEnvironment(HeadlessEnvironment(home.path()));
  meridane.start(QStringLiteral(MERIDANE_PROGRAM_DIR "/Meridane"), {});
  ASSERT_TRUE(meridane.waitForStarted(10000));
  // Still running a moment later: the console stays open until it is asked to close.
  EXPECT_FALSE(meridane.waitForFinished(1500));
  ::kill(static_cast<pid_t>(meridane.processId()), SIGTERM);
  ASSERT_TRUE(meridane.waitForFinished(30000));
  EXPECT_EQ(meridane.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(meridane.exitCode(), 0) << meridane.readAllStandardError().toStdString();
}

}  // namespace
