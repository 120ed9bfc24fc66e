#include "service_remover.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include "platform/db_server.h"
#include "platform/time_source.h"

namespace ServiceRemover {
namespace {

// How long the server may take to let go of its port once the script has stopped it. A bound, not
// a pause, so it is not scaled: a quick test run would only make it fail sooner.
constexpr int kPortCloseMs = 60000;
constexpr int kPollMs = 100;

bool WaitUntilPortClosed(int port) {
  if (port <= 0) return true;
  QElapsedTimer clock;
  clock.start();
  while (DbServer::IsAnswering(port)) {
    if (clock.elapsed() >= kPortCloseMs) return false;
    TimeSource::WaitProcessingEvents(kPollMs);
  }
  return true;
}

}  // namespace

bool RunAndWait(const QString& script, const QStringList& arguments, const QString& folder, QString* error) {
  const QFileInfo info(script);
  if (!info.isFile() || !info.isExecutable()) {
    *error = QStringLiteral("%1 is missing or cannot be run").arg(script);
    return false;
  }
  QProcess process;
  process.setProgram(info.absoluteFilePath());
  process.setArguments(arguments);
  process.setWorkingDirectory(folder);
  process.setProcessEnvironment(DbServer::ToolEnvironment());
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  // What the script says about a failure reaches whoever started the remover.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError problem) {
    if (problem == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart) loop.exec();
  if (process.error() == QProcess::FailedToStart) {
    *error = QStringLiteral("%1 could not be started: %2").arg(script, process.errorString());
    return false;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    *error = QStringLiteral("%1 failed (exit status %2)").arg(script).arg(process.exitCode());
    return false;
  }
  if (!WaitUntilPortClosed(DbServer::ConfiguredPort())) {
    *error = QStringLiteral("the database server still answers on its port");
    return false;
  }
  return true;
}

}  // namespace ServiceRemover
