#include "maintenance/hidden_run.h"

#include "platform/db_server.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

constexpr int kKeptOutputChars = 2000;

QProcessEnvironment ScriptEnvironment(const QString& password) {
  QProcessEnvironment env = DbServer::ToolEnvironment();
  if (!password.isEmpty()) env.insert("MYSQL_PWD", password);
  return env;
}

QString KeptOutput(const QByteArray& bytes, const QString& password) {
  QString text = QString::fromUtf8(bytes).trimmed();
  if (!password.isEmpty()) text.replace(password, "***");
  return text.right(kKeptOutputChars);
}

}  // namespace

QString BatchOutcome::Reason() const {
  if (!started) return startError;
  if (!finished) return QStringLiteral("The program ended before the script did.");
  QString reason = crashed ? QStringLiteral("The script ended abnormally.")
                           : QStringLiteral("The script ended with exit status %1.").arg(exitCode);
  if (!output.isEmpty()) reason += '\n' + output.section('\n', -5);
  return reason;
}

BatchOutcome RunHiddenAndWait(const QString& file, const QString& params, const QString& folder,
                              const QString& password) {
  BatchOutcome outcome;
  QProcess process;
  process.setProgram(QDir(folder).absoluteFilePath(file));
  process.setArguments(params.isEmpty() ? QStringList() : QStringList{params});
  process.setWorkingDirectory(folder);
  process.setProcessEnvironment(ScriptEnvironment(password));
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());

  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  process.start();
  if (!process.waitForStarted()) {
    outcome.startError = "Cannot run \"" + process.program() + "\": " + process.errorString();
    return outcome;
  }
  outcome.started = true;
  // Returns when the script ends, or when the program quits (the quit reaches nested loops too).
  if (process.state() != QProcess::NotRunning) loop.exec();
  outcome.output = KeptOutput(process.readAll(), password);
  if (process.state() != QProcess::NotRunning) return outcome;
  outcome.finished = true;
  outcome.crashed = process.exitStatus() != QProcess::NormalExit;
  outcome.exitCode = process.exitCode();
  return outcome;
}
