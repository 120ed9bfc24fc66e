/*
 * Reads single lines of the two-line setup file and replaces the file as a whole.
 */
#include "console/setup_file.h"

#include "platform/program_folder.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace SetupFile {

std::optional<QString> ReadLine(int number, QString* error) {
  QFile file(Paths::SetupDat());
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = "Cannot open file \"" + Paths::SetupDat() + "\". " + file.errorString();
    return std::nullopt;
  }
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const QStringList lines = QString::fromUtf8(bytes).split('\n');
  if (number < 1 || number > lines.size()) return QString();
  QString line = lines.at(number - 1);
  while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
  return line;
}

bool Write(const QString& line1, const QString& line2, QString* error) {
  QSaveFile file(Paths::SetupDat());
  if (file.open(QIODevice::WriteOnly)) {
    file.write((line1 + '\n' + line2 + '\n').toUtf8());
    // Only commit puts the new content in place of the old; a failed open or commit ends in the
    // error below.
    if (file.commit()) return true;
  }
  if (error) *error = "Cannot write file \"" + Paths::SetupDat() + "\". " + file.errorString();
  return false;
}

}  // namespace SetupFile
