/*
 * Quotes words for a shell script and writes the script through QSaveFile, so a failure before the
 * commit leaves an earlier file at that path as it was.
 */
#include "maintenance/script_file.h"

#include <QSaveFile>

namespace ScriptFile {

QString Quote(const QString& text) {
  QString quoted = text;
  // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
  quoted.replace('\'', "'\\''");
  return '\'' + quoted + '\'';
}

bool Write(const QString& path, const QStringList& lines, QString* error) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) &&
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
    file.write((lines.join('\n') + '\n').toUtf8());
    if (file.commit()) return true;
  }
  if (error) *error = "Cannot write file \"" + path + "\". " + file.errorString();
  return false;
}

}  // namespace ScriptFile
