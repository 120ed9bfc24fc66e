#pragma once
// Reads the files of a zip archive (stored or deflated entries, as every zip tool writes them)
// within size limits, so that an archive from outside can neither fill the memory nor take
// entries the reader does not check. Encrypted entries, ZIP64 and multi-part archives are refused.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ZipReader {

struct Limits {
  qint64 archiveBytes;  // the archive file itself
  int entries;          // file entries (folders do not count)
  qint64 entryBytes;    // one entry unpacked
  qint64 totalBytes;    // every entry unpacked, together
};

struct Entry {
  QString name;     // as stored, with '/' between folders
  QByteArray data;  // unpacked, its checksum verified
};

// Every file entry, in the order of the archive's directory. On failure, nothing and the reason.
std::optional<QList<Entry>> ReadAll(const QString& path, const Limits& limits, QString* error = nullptr);

}  // namespace ZipReader
