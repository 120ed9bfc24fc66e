/*
 * Unpacks a zip archive held whole in memory. ReadAll() loads the file within the size limit and
 * hands the bytes to ReadEntries(), which finds the end record, walks the central directory and,
 * for each file, follows the offset to its local header and data. Positions taken from the archive
 * pass a bounds check before they are read. Problems inside the parser are thrown as Failure,
 * which ReadAll() turns into the error text and an empty result, so one bad entry rejects the
 * whole archive.
 */
#include "platform/zip_reader.h"

#include <QFile>

#include <zlib.h>

namespace ZipReader {
namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr int kEndOfDirectorySize = 22;
constexpr int kDirectoryEntrySize = 46;
constexpr int kLocalHeaderSize = 30;
constexpr int kLongestComment = 0xFFFF;
constexpr quint16 kEncrypted = 0x0001;
constexpr quint16 kUtf8Names = 0x0800;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

// Little-endian fields at an offset the caller has checked against the size.
quint16 U16(const QByteArray& bytes, qint64 at) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  return quint16(p[0] | (p[1] << 8));
}
quint32 U32(const QByteArray& bytes, qint64 at) {
  return quint32(U16(bytes, at)) | (quint32(U16(bytes, at + 2)) << 16);
}

struct Failure {
  QString reason;
};

std::optional<qint64> FindEndOfDirectory(const QByteArray& bytes) {
  // The end record is followed only by a comment of at most 65535 bytes, which bounds the backward
  // search. For a 100-byte file it runs from offset 78 down to 0.
  const qint64 lowest = qMax<qint64>(0, bytes.size() - kEndOfDirectorySize - kLongestComment);
  for (qint64 at = bytes.size() - kEndOfDirectorySize; at >= lowest; --at)
    if (U32(bytes, at) == kEndOfDirectory) return at;
  return std::nullopt;
}

// Unpacks in a single call, as input and output are both whole in memory. The buffer has exactly
// the stated size, so a longer stream runs out of room instead of growing it.
QByteArray Inflate(const QByteArray& packed, qint64 expectedSize) {
  QByteArray out(expectedSize, Qt::Uninitialized);
  z_stream stream{};
  // Negative window bits select raw deflate data, since zip entries carry no zlib header or
  // checksum of their own.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw Failure{QStringLiteral("the unpacker cannot start")};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  stream.avail_in = uInt(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const qint64 produced = qint64(stream.total_out);
  // inflateEnd() runs before this test, so the throw below does not leak the stream's state.
  inflateEnd(&stream);
  // Z_BUF_ERROR with no room left means the data goes on past its stated size.
  if (result != Z_STREAM_END || produced != expectedSize)
    throw Failure{QStringLiteral("an entry does not unpack to its stated size")};
  return out;
}

QList<Entry> ReadEntries(const QByteArray& bytes, const Limits& limits) {
  // Offsets come in as 32-bit fields but are added as 64-bit values, so a large offset plus a
  // large size cannot wrap round to a small sum.
  const auto need = [&bytes](qint64 at, qint64 size) {
    if (at < 0 || size < 0 || at + size > bytes.size()) throw Failure{QStringLiteral("the archive is cut short")};
  };
  if (bytes.size() < kEndOfDirectorySize) throw Failure{QStringLiteral("the file is no zip archive")};
  const std::optional<qint64> end = FindEndOfDirectory(bytes);
  if (!end) throw Failure{QStringLiteral("the file is no zip archive")};
  const qint64 e = *end;
  const quint16 disk = U16(bytes, e + 4), directoryDisk = U16(bytes, e + 6);
  const quint16 onDisk = U16(bytes, e + 8), total = U16(bytes, e + 10);
  const quint32 directorySize = U32(bytes, e + 12), directoryOffset = U32(bytes, e + 16);
  if (disk != 0 || directoryDisk != 0 || onDisk != total)
    throw Failure{QStringLiteral("archives in several parts are not read")};
  // Fields filled with ones are the ZIP64 mark that the real value is stored elsewhere, so they
  // must not be used as counts or offsets.
  if (total == 0xFFFF || directoryOffset == 0xFFFFFFFF) throw Failure{QStringLiteral("ZIP64 archives are not read")};
  need(directoryOffset, directorySize);

  QList<Entry> entries;
  qint64 unpackedTotal = 0;
  qint64 at = directoryOffset;
  for (int i = 0; i < total; ++i) {
    need(at, kDirectoryEntrySize);
    if (U32(bytes, at) != kDirectoryEntry) throw Failure{QStringLiteral("the archive's directory is damaged")};
    const quint16 flags = U16(bytes, at + 8), method = U16(bytes, at + 10);
    const quint32 crc = U32(bytes, at + 16), packedSize = U32(bytes, at + 20), size = U32(bytes, at + 24);
    const quint16 nameLength = U16(bytes, at + 28), extraLength = U16(bytes, at + 30);
    const quint16 commentLength = U16(bytes, at + 32);
    const quint32 localOffset = U32(bytes, at + 42);
    need(at + kDirectoryEntrySize, nameLength);
    const QByteArray rawName = bytes.mid(at + kDirectoryEntrySize, nameLength);
    const QString name = (flags & kUtf8Names) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
    // Moves on before the folder test, so that skipping a folder still lands on the next record. A
    // 5-letter name without extra field or comment advances 46 + 5 = 51 bytes.
    at += kDirectoryEntrySize + nameLength + extraLength + commentLength;
    if (name.endsWith(u'/')) continue;  // a folder

    if (flags & kEncrypted) throw Failure{QStringLiteral("\"%1\" is encrypted").arg(name)};
    if (packedSize == 0xFFFFFFFF || size == 0xFFFFFFFF || localOffset == 0xFFFFFFFF)
      throw Failure{QStringLiteral("ZIP64 archives are not read")};
    if (entries.size() >= limits.entries)
      throw Failure{QStringLiteral("the archive holds more than %1 files").arg(limits.entries)};
    // Tested on the stated size before anything is unpacked. Inflate() and the stored branch then
    // hold the data to that size, so the limits apply to the real bytes too.
    if (qint64(size) > limits.entryBytes || unpackedTotal + size > limits.totalBytes)
      throw Failure{QStringLiteral("\"%1\" is larger than allowed").arg(name)};
    unpackedTotal += size;

    need(localOffset, kLocalHeaderSize);
    if (U32(bytes, localOffset) != kLocalHeader) throw Failure{QStringLiteral("the archive's entries are damaged")};
    // The local header has its own name and extra lengths, which may differ from the directory's,
    // so the data position is taken from these. A header at 0 with a 5-byte name and no extra
    // field puts the data at 35.
    const qint64 dataAt = qint64(localOffset) + kLocalHeaderSize + U16(bytes, localOffset + 26) +
                          U16(bytes, localOffset + 28);
    need(dataAt, packedSize);
    const QByteArray packed = bytes.mid(dataAt, packedSize);

    QByteArray data;
    if (method == kStored) {
      if (packedSize != size) throw Failure{QStringLiteral("\"%1\" is damaged").arg(name)};
      data = packed;
    } else if (method == kDeflated) {
      data = Inflate(packed, size);
    } else {
      throw Failure{QStringLiteral("\"%1\" is packed in a way that is not read").arg(name)};
    }
    // The checksum covers the unpacked bytes, so it is taken after either branch.
    const uLong sum = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    if (quint32(sum) != crc) throw Failure{QStringLiteral("\"%1\" fails its checksum").arg(name)};
    entries.append(Entry{name, data});
  }
  return entries;
}

}  // namespace

std::optional<QList<Entry>> ReadAll(const QString& path, const Limits& limits, QString* error) {
  const auto fail = [error](const QString& reason) -> std::optional<QList<Entry>> {
    if (error) *error = reason;
    return std::nullopt;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
  if (file.size() > limits.archiveBytes)
    return fail(QStringLiteral("the archive is larger than %1 bytes").arg(limits.archiveBytes));
  // Asks for one byte more than allowed: a file that grew after the size test, or whose size is
  // not reported truly, then shows up as too large.
  const QByteArray bytes = file.read(limits.archiveBytes + 1);
  if (bytes.size() > limits.archiveBytes)
    return fail(QStringLiteral("the archive is larger than %1 bytes").arg(limits.archiveBytes));
  try {
    return ReadEntries(bytes, limits);
  } catch (const Failure& failure) {
    return fail(failure.reason);
  }
}

}  // namespace ZipReader
