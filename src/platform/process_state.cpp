/*
 * Tells from kill() and /proc whether a process id or a program file is running.
 */
#include "platform/process_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <csignal>

namespace Platform {

bool ProcessRunning(qint64 pid) {
  if (pid <= 0) return false;
  // Signal 0 only tests for existence; an error other than ESRCH, such as EPERM, still means the
  // process is there.
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  // The name in parentheses may hold a ')' itself, so the last one counts; the state letter stands
  // two characters after it.
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

bool ProgramFileRunning(const QString& path) {
  const QString program = QFileInfo(path).canonicalFilePath();
  // An empty path would otherwise equal the empty target of an exe link that cannot be read.
  if (program.isEmpty()) return false;
  // A process's executable as the kernel names it; one that has ended (a zombie) names none.
  const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    bool number = false;
    pid.toLongLong(&number);
    if (number && QFile::symLinkTarget("/proc/" + pid + "/exe") == program) return true;
  }
  return false;
}

}  // namespace Platform
