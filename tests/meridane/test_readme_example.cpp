// The README's example for a machine without a display, run as it stands in a fresh program folder
// with this test's values in its first line: the bot goes online by itself and joins its channel.

#include "fixtures/fixture_support.h"
#include "fixtures/meridane_run.h"
#include "irc/irc_link_fixture.h"
#include "tests/fixtures/ngircd_fixture.h"
#include "tests/fixtures/test_files.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kInstallWaitMs = 180000;

// The shell lines of the first example after the sentence that introduces it in the section.
QStringList ExampleOf(const QString& readme, const QString& section, const QString& introduction) {
  const QStringList lines = readme.split('\n');
  qsizetype at = lines.indexOf("## " + section);
  if (at < 0) return {};
  while (++at < lines.size() && !lines[at].contains(introduction)) {
    if (lines[at].startsWith("## ")) return {};
  }
  while (++at < lines.size() && lines[at] != "```sh") {
  }
  QStringList example;
  while (++at < lines.size() && lines[at] != "```") example << lines[at];
  return example;
}

TEST(ReadmeExample, TakesAFreshFolderToTheChannel) {
  TestIrcServer& irc = TestIrcServer::Shared();
  ASSERT_TRUE(irc.Start()) << irc.Error().toStdString();
  ObserverClient watcher;
  ASSERT_TRUE(watcher.Connect(irc.Host(), irc.Port(), "watcher"));
  watcher.Send("JOIN #readme");
  ASSERT_TRUE(watcher.Sync("joined"));

  QStringList example = ExampleOf(QString::fromUtf8(ReadAll(MERIDANE_SOURCE_DIR "/README.md")),
                                  "Running without a display", "fresh program folder");
  ASSERT_GE(example.size(), 3) << "no example found";
  ASSERT_TRUE(example.first().startsWith("server=")) << example.first().toStdString();
  // Its first line is where the owner puts the values.
  example.first() = QStringLiteral("server=127.0.0.1 port=%1 nick=ReadmeBot channel='#readme' owner=watcher")
                        .arg(irc.Port());

  ProgramHome home;
  // The example runs from the top of a checkout whose build is this one.
  QTemporaryDir checkout;
  ASSERT_TRUE(QFile::link(QStringLiteral(MERIDANE_PROGRAM_DIR "/.."), checkout.filePath("build")));
  QProcess shell;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MERIDANE_HOME", home.Path());
  env.insert("MERIDANE_DB_PORT", QString::number(FixtureSupport::FreeLoopbackPort()));
  env.insert("MERIDANE_TIME_SCALE", "0.01");
  env.insert("XDG_CONFIG_HOME", home.Config());
  env.remove("MERIDANE_UNATTENDED");
  env.remove("QT_QPA_PLATFORM");
  env.remove("DISPLAY");
  shell.setProcessEnvironment(env);
  shell.setWorkingDirectory(checkout.path());
  // A process group of its own: the program the example starts is ended with the shell.
  shell.setChildProcessModifier([] { ::setpgid(0, 0); });
  shell.start(QStringLiteral("bash"), {"-euc", example.join('\n')});
  ASSERT_TRUE(shell.waitForStarted(10000));
  const qint64 pid = shell.processId();
  FixtureSupport::WatchPid(pid);

  // The watcher's wait is short; the first start installs the server on the way.
  std::optional<QByteArray> join;
  QDeadlineTimer deadline(kInstallWaitMs);
  while (!join && !deadline.hasExpired() && shell.state() == QProcess::Running) {
    join = watcher.WaitFor([&](const QByteArray& line) {
      return line.startsWith(":ReadmeBot!") && line.contains(" JOIN ") && line.contains("#readme");
    });
  }
  const QString printed = QString::fromUtf8(shell.readAllStandardOutput());
  const QString errors = QString::fromUtf8(shell.readAllStandardError());
  EXPECT_TRUE(join) << printed.toStdString() << errors.toStdString();
  // What the owner reads: the join, and the code that enrols the owner's host.
  QString log = printed;
  QDeadlineTimer codeShown(10000);
  while (!log.contains("your activation code: ") && !codeShown.hasExpired() && shell.state() == QProcess::Running) {
    if (shell.waitForReadyRead(200)) log += QString::fromUtf8(shell.readAllStandardOutput());
  }
  EXPECT_TRUE(log.contains("A.I. > Channel: #readme joined.")) << log.toStdString();
  EXPECT_TRUE(log.contains("your activation code: ")) << log.toStdString();

  ::kill(-static_cast<pid_t>(pid), SIGTERM);
  EXPECT_TRUE(shell.waitForFinished(30000));
  FixtureSupport::UnwatchPid(pid);
  watcher.Send("QUIT :done");
}

}  // namespace
