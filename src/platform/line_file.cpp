#include "platform/line_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/codepage1257.h"
#include "platform/program_folder.h"

namespace LineFile {

QString Decode(const QByteArray& bytes) {
  static const QByteArray kByteOrderMark("\xEF\xBB\xBF");
  return DecodeReceived(bytes.startsWith(kByteOrderMark) ? bytes.mid(3) : bytes);
}

std::optional<QStringList> Read(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return std::nullopt;
  }
  QStringList lines = Decode(bytes).split('\n');
  if (lines.last().isEmpty()) lines.removeLast();  // the end of the last line, or an empty file
  for (QString& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  return lines;
}

bool Write(const QString& path, const QStringList& lines, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!Paths::EnsurePrivateDir(folder)) {
    if (error) *error = QStringLiteral("cannot create the folder");
    return false;
  }
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';

  QSaveFile file(path);
  // The explicit flush matters: commit() flushes the rest of its buffer while closing and takes no
  // notice when that write comes up short (a full disk, a file size limit).
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                       file.write(bytes) == bytes.size() && file.flush() && file.commit();
  if (!written) {
    if (error) *error = file.errorString();
    return false;  // the unfinished copy goes with `file`; the old file was never touched
  }
  return true;
}

}  // namespace LineFile
