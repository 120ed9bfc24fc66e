#pragma once
// The small programs run as the product runs them: a copy of the built program in a temporary
// program folder, started as a process of its own, headless and unattended, its dialogs read from
// its standard error.

#include "tests/fixtures/test_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ProgramRun {

inline QString Built(const QString& name) { return QStringLiteral(MERIDANE_PROGRAM_DIR) + "/" + name; }

using ::ReadAll;
using ::WriteFile;

inline const QFile::Permissions kExecutable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// Copies a built program into the folder under its own name.
inline void Install(const QString& program, const QString& folder) {
  QDir().mkpath(folder);
  const QString target = folder + "/" + program;
  QFile::remove(target);
  ASSERT_TRUE(QFile::copy(Built(program), target)) << target.toStdString();
}

struct Result {
  int exitCode = -1;
  QStringList dialogs;  // "caption: text", one per dialog shown
  QString errorText;
};

// Runs the program file with the time scale given; its folder alone tells it where it lies.
inline Result RunProgram(const QString& programFile, double timeScale) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("MERIDANE_HOME");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("MERIDANE_UNATTENDED", "1");
  env.insert("MERIDANE_TIME_SCALE", QString::number(timeScale));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QDir::tempPath());
  process.start(programFile, {});
  Result result;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << programFile.toStdString() << " did not end";
    return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.errorText = QString::fromUtf8(process.readAllStandardError());
  for (const QString& line : result.errorText.split('\n')) {
    if (line.startsWith("DIALOG: ")) result.dialogs << line.mid(8);
  }
  return result;
}

// Waits for a file that a detached process writes; empty when it never comes.
inline QByteArray WaitForFile(const QString& path, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    const QByteArray bytes = ReadAll(path);
    if (bytes.endsWith('\n')) return bytes;
    QThread::msleep(20);
  }
  return {};
}

}  // namespace ProgramRun
