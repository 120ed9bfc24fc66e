/*
 * Runs an outside program as a child process and reports its course as a BatchOutcome. Scripts and
 * database client tools are set up differently, but both go through StartAndWait, which runs a
 * nested event loop until the process ends. Other handlers can therefore run before a call
 * returns. Client tool runs are described first as a ToolRun, which may carry a refusal that stops
 * them before any process exists.
 */
#include "maintenance/hidden_run.h"

#include "platform/db_server.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace {

constexpr int kKeptOutputChars = 2000;

QProcessEnvironment ScriptEnvironment(const QString& password) {
  QProcessEnvironment env = DbServer::ToolEnvironment();
  if (!password.isEmpty()) env.insert("MYSQL_PWD", password);
  return env;
}

// The password is masked before the text is cut to its last characters; cutting first could split
// it and leave its tail readable.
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
  // Takes the last five lines: of eight printed lines, the fourth to the eighth.
  if (!output.isEmpty()) reason += '\n' + output.section('\n', -5);
  return reason;
}

namespace {

// Starts the prepared process and waits until it ends or the program is ending.
BatchOutcome StartAndWait(QProcess& process, const QString& password) {
  BatchOutcome outcome;
  QEventLoop loop;
  // A process that ends during waitForStarted sends its quit before the loop runs, and that quit
  // is lost. The state is therefore tested before exec, which would otherwise go on waiting for a
  // process already gone.
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  process.start();
  if (!process.waitForStarted()) {
    outcome.startError = "Cannot run \"" + process.program() + "\": " + process.errorString();
    return outcome;
  }
  outcome.started = true;
  // Returns when the process ends, or when the program quits (the quit reaches nested loops too).
  if (process.state() != QProcess::NotRunning) loop.exec();
  outcome.output = KeptOutput(process.readAll(), password);
  // Still running here means the loop was told to quit. finished stays false, and the caller's
  // QProcess kills the child when it is destroyed.
  if (process.state() != QProcess::NotRunning) return outcome;
  outcome.finished = true;
  outcome.crashed = process.exitStatus() != QProcess::NormalExit;
  outcome.exitCode = process.exitCode();
  return outcome;
}

}  // namespace

BatchOutcome RunHiddenAndWait(const QString& file, const QString& params, const QString& folder,
                              const QString& password) {
  QProcess process;
  process.setProgram(QDir(folder).absoluteFilePath(file));
  // Params is passed whole, so "a b" is one argument; an empty one gives no argument at all.
  process.setArguments(params.isEmpty() ? QStringList() : QStringList{params});
  process.setWorkingDirectory(folder);
  process.setProcessEnvironment(ScriptEnvironment(password));
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  return StartAndWait(process, password);
}

ToolRun ClientToolRun(const QString& tool, const QStringList& options, const QStringList& objects) {
  const int port = DbServer::ConfiguredPort();
  // The client tools accept --defaults-file only as their first argument, so the connection
  // options must lead.
  const QStringList connection{"--defaults-file=" + Paths::MyCnf(), "--protocol=TCP", "--host=127.0.0.1",
                               "--port=" + QString::number(port), "--user=telv"};
  ToolRun run{tool, connection + options + QStringList{"telv"} + objects, {}, {}, {}};
  if (port <= 0) run.refusal = Paths::MyCnf() + " names no port.";
  return run;
}

BatchOutcome RunToolHiddenAndWait(const ToolRun& run, const QString& password) {
  BatchOutcome outcome;
  if (!run.refusal.isEmpty()) {
    outcome.startError = run.refusal;
    return outcome;
  }
  const QString program = DbServer::ToolPath(run.tool);
  if (program.isEmpty()) {
    outcome.startError = "The database tool \"" + run.tool + "\" is not installed.";
    return outcome;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(run.args);
  process.setProcessEnvironment(ScriptEnvironment(password));
  process.setStandardInputFile(run.inputFile.isEmpty() ? QProcess::nullDevice() : run.inputFile);
  if (!run.inputFile.isEmpty() && !QFileInfo(run.inputFile).isFile()) {
    outcome.startError = "Cannot read file \"" + run.inputFile + "\".";
    return outcome;
  }

  // The output is written beside its place under a name no list shows, private from its first
  // byte, and takes its name only once the tool has succeeded.
  std::unique_ptr<QTemporaryFile> partial;
  if (run.outputFile.isEmpty()) {
    process.setProcessChannelMode(QProcess::MergedChannels);
  } else {
    const QFileInfo target(run.outputFile);
    // Being in the target's folder keeps the rename within one file system.
    partial = std::make_unique<QTemporaryFile>(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!partial->open()) {
      outcome.startError = "Cannot write file \"" + run.outputFile + "\". " + partial->errorString();
      return outcome;
    }
    // Closing keeps the file on disk for the tool to write to; until auto-remove is turned off,
    // every return deletes it.
    partial->close();
    process.setStandardOutputFile(partial->fileName(), QIODevice::Truncate);
    process.setReadChannel(QProcess::StandardError);
  }

  outcome = StartAndWait(process, password);
  // std::rename replaces an earlier file of that name, which QFile::rename refuses to do.
  if (partial && outcome.Succeeded() &&
      std::rename(QFile::encodeName(partial->fileName()).constData(),
                  QFile::encodeName(run.outputFile).constData()) == 0) {
    partial->setAutoRemove(false);
  } else if (partial && outcome.Succeeded()) {
    // An exit code of -1 makes Succeeded() false although the tool itself ended with 0.
    outcome.exitCode = -1;
    outcome.output = "Cannot write file \"" + run.outputFile + "\".";
  }
  return outcome;
}
