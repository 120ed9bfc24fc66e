#include "platform/autostart.h"

#include "platform/log_sink.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Autostart {
namespace {

// The escapes every string value of a desktop entry takes.
QString EscapeValue(const QString& text) {
  QString escaped;
  for (const QChar c : text) {
    if (c == '\\') escaped += "\\\\";
    else if (c == '\n') escaped += "\\n";
    else if (c == '\t') escaped += "\\t";
    else if (c == '\r') escaped += "\\r";
    else escaped += c;
  }
  return escaped;
}

}  // namespace

QString ExecValue(const QString& programPath) {
  // The argument is always quoted, so spaces and shell characters in the path stay one argument;
  // "%" is doubled so it is never read as a field code.
  QString quoted = "\"";
  for (const QChar c : programPath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EscapeValue(quoted);
}

bool Register(const QString& name, const QString& programPath) {
  const QString path = Paths::AutostartEntry();
  QSaveFile file(path);
  const bool written = QDir().mkpath(QFileInfo(path).absolutePath()) &&
                       file.open(QIODevice::WriteOnly) &&
                       file.write(("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=" + EscapeValue(name) + "\n"
                                   "Exec=" + ExecValue(programPath) + "\n"
                                   "Terminal=false\n")
                                      .toUtf8()) > 0 &&
                       file.commit();
  if (!written) LogSink::Write("Autostart: the entry " + path + " could not be written.");
  return written;
}

bool Unregister() {
  const QString path = Paths::AutostartEntry();
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return true;
  if (QFile::remove(path)) return true;
  LogSink::Write("Autostart: the entry " + path + " could not be removed.");
  return false;
}

bool IsRegistered() { return QFileInfo::exists(Paths::AutostartEntry()); }

}  // namespace Autostart
