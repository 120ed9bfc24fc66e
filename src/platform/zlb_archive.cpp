/*
 * Reads and writes an archive laid out as entry data, then a registry with one fixed-size record
 * per entry, then a fixed-size trailer. Open() works backwards from the trailer to find the
 * registry and the archive's start, and fills the members the other methods rely on. Adding a file
 * writes a complete new archive, replaces the old one and opens it again; extracting streams one
 * entry into a file that takes its place after the checks. Failures inside an addition travel as
 * StepError and leave as ArchiveError with the entry's name.
 */
#include "platform/zlb_archive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/codepage1257.h"
#include "platform/shared_helpers.h"

namespace Zlb {
namespace {

constexpr qint64 kChunk = 1 << 20;

const QString kCorrupted = QStringLiteral("The archive appears to be corrupted");
const QString kRegistryError = QStringLiteral("Error reading registry");
const QString kNotOpen = QStringLiteral("No archive is currently open");

// A failure inside one step, with the reason the caller wraps into its own message.
struct StepError : std::runtime_error {
  explicit StepError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
  QString Reason() const { return QString::fromStdString(what()); }
};

// Copies through memcpy because the fields need not be aligned for T. There is no bounds check:
// the caller must pass a buffer that holds sizeof(T) bytes from the offset on.
template <class T>
T ReadLE(const QByteArray& bytes, int at) {
  T value;
  std::memcpy(&value, bytes.constData() + at, sizeof(T));
  return qFromLittleEndian(value);
}

template <class T>
void WriteLE(QByteArray& bytes, int at, T value) {
  value = qToLittleEndian(value);
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// A 256-byte name field: a length byte, then the Windows-1257 characters, then zeros.
QByteArray NameBytes(const QString& text) { return EncodeCp1257(text); }

// "AB" is written as the bytes 2, 'A', 'B'. The encoded text must fit the one-byte length, at most
// 255, or it would run into the next field; AddEntry() tests the length beforehand. The closing
// zeros come from the buffer's initial fill.
void WriteNameField(QByteArray& bytes, int at, const QString& text) {
  const QByteArray encoded = NameBytes(text);
  bytes[at] = char(quint8(encoded.size()));
  std::memcpy(bytes.data() + at + 1, encoded.constData(), encoded.size());
}

QString ReadNameField(const QByteArray& bytes, int at) {
  // One byte cannot exceed 255, so the text read stays within its 256-byte field whatever the
  // archive says.
  const int length = quint8(bytes[at]);
  return DecodeReceived(bytes.mid(at + 1, length));
}

void WriteAll(QIODevice& out, const char* data, qint64 size) {
  if (out.write(data, size) != size) throw StepError(out.errorString());
}

// Reads exactly size bytes at the position; short reads mean a truncated archive.
QByteArray ReadAt(QFile& file, qint64 position, qint64 size) {
  if (!file.seek(position)) throw ArchiveError(kCorrupted);
  const QByteArray bytes = file.read(size);
  if (bytes.size() != size) throw ArchiveError(kCorrupted);
  return bytes;
}

// "Main", "/Main/" and "Main\\Sub" become "Main\" and "Main\Sub\"; an empty path stays empty.
QString NormalisedStoredPath(QString path) {
  // Slashes are turned first so that mixed separators fold as well: "a/\b" becomes "a\\b", then
  // "a\b", then "a\b\".
  path.replace('/', '\\');
  while (path.contains("\\\\")) path.replace("\\\\", "\\");
  while (path.startsWith('\\')) path.remove(0, 1);
  if (!path.isEmpty() && !path.endsWith('\\')) path += '\\';
  return path;
}

// The folder of the added file, without a drive (everything up to its first ':'), ending in "\".
QString StoredPathOfFile(const QString& fileName) {
  // "C:/Data/x.txt" gives "\Data\". The leading "\" is kept, unlike in NormalisedStoredPath();
  // PathParts() drops it on extraction.
  QString folder = QFileInfo(fileName).absolutePath();
  const int colon = folder.indexOf(':');
  if (colon >= 0) folder = folder.mid(colon + 1);
  folder.replace('/', '\\');
  if (!folder.endsWith('\\')) folder += '\\';
  return folder;
}

// The stored path's folder names, without empty ones (doubled and outer "\" fold away).
QStringList PathParts(const QString& storedPath) {
  QString path = storedPath;
  path.replace('/', '\\');
  return path.split('\\', Qt::SkipEmptyParts);
}

// The added "/" makes the comparison end at a folder name: "/out/a" is inside "/out", but "/out2"
// is not. The root "/" already ends in one and is used as it is.
bool IsInside(const QString& folder, const QString& root) {
  return folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
}

// The zlib level of an archive compression level.
int ZlibLevel(TFileCompressionLevel level) {
  switch (level) {
    case fcNone: return 0;
    case fcFastest: return 1;
    case fcDefault: return Z_DEFAULT_COMPRESSION;
    case fcMaximum: return 9;
  }
  return 9;
}

// Why an entry's stored path and name could not be written inside a folder; empty when they can.
QString UnsafeNameReason(const ArchiveEntryRecord& record) {
  // PathParts() has already dropped empty parts and split at both separators, so for the stored
  // path this refuses ".", ".." and control characters. The empty and "/" tests matter for the
  // file name, which is not split.
  const auto plain = [](const QString& part) {
    if (part.isEmpty() || part == "." || part == "..") return false;
    return std::none_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x20 || c == '/'; });
  };
  if (record.fileName.contains('\\') || !plain(record.fileName))
    return QStringLiteral("%1 is not a plain file name").arg(record.EntryName());
  const QStringList parts = PathParts(record.storedPath);
  if (!std::all_of(parts.begin(), parts.end(), plain))
    return QStringLiteral("%1 leaves the target folder").arg(record.EntryName());
  return {};
}

}  // namespace

// --- records ----------------------------------------------------------------------------------

QByteArray ArchiveTrailer::Encode() const {
  // The offsets are the file format and must match Decode(). Bytes after the flag at 24, up to
  // kTrailerSize, stay zero.
  QByteArray bytes(kTrailerSize, '\0');
  WriteLE<quint32>(bytes, 0, crc);
  WriteLE<qint32>(bytes, 4, count);
  WriteLE<qint32>(bytes, 8, version);
  WriteLE<qint32>(bytes, 12, registrySize);
  WriteLE<qint64>(bytes, 16, registryOffset);
  bytes[24] = char(registryCompressed);
  return bytes;
}

// Needs a buffer of kTrailerSize bytes. It takes the values as they come; Open() judges their
// ranges.
ArchiveTrailer ArchiveTrailer::Decode(const QByteArray& bytes) {
  ArchiveTrailer trailer;
  trailer.crc = ReadLE<quint32>(bytes, 0);
  trailer.count = ReadLE<qint32>(bytes, 4);
  trailer.version = ReadLE<qint32>(bytes, 8);
  trailer.registrySize = ReadLE<qint32>(bytes, 12);
  trailer.registryOffset = ReadLE<qint64>(bytes, 16);
  trailer.registryCompressed = quint8(bytes[24]);
  return trailer;
}

// The number of bytes the entry takes up in the archive. The method decides which size field
// counts: an entry stored plain has a compressedSize of 0 and occupies uncompressedSize bytes.
qint64 ArchiveEntryRecord::StoredSize() const {
  switch (method) {
    case kMethodZlib: return compressedSize;
    case kMethodStored: return uncompressedSize;
    default: return encryptedSize;
  }
}

QByteArray ArchiveEntryRecord::Encode() const {
  // A record has the same length whatever its names, which lets Open() find record i at i *
  // kRecordSize. The offsets below must match Decode().
  QByteArray bytes(kRecordSize, '\0');
  WriteNameField(bytes, 0, fileName);
  WriteNameField(bytes, 256, storedPath);
  WriteLE<qint64>(bytes, 512, uncompressedSize);
  WriteLE<qint64>(bytes, 520, compressedSize);
  WriteLE<qint64>(bytes, 528, encryptedSize);
  WriteLE<qint64>(bytes, 536, offset);
  WriteLE<quint32>(bytes, 544, crc);
  bytes[548] = char(method);
  bytes[549] = char(level);
  return bytes;
}

ArchiveEntryRecord ArchiveEntryRecord::Decode(const QByteArray& bytes) {
  ArchiveEntryRecord record;
  record.fileName = ReadNameField(bytes, 0);
  record.storedPath = ReadNameField(bytes, 256);
  record.uncompressedSize = ReadLE<qint64>(bytes, 512);
  record.compressedSize = ReadLE<qint64>(bytes, 520);
  record.encryptedSize = ReadLE<qint64>(bytes, 528);
  record.offset = ReadLE<qint64>(bytes, 536);
  record.crc = ReadLE<quint32>(bytes, 544);
  record.method = quint8(bytes[548]);
  record.level = quint8(bytes[549]);
  return record;
}

// --- helpers ----------------------------------------------------------------------------------

quint32 ZLBArchive::Crc32(const QByteArray& bytes, quint32 crc) {
  // Passing the previous result as crc continues the sum, so a file summed piece by piece gives
  // the same value as in one go.
  return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size())));
}

void ZLBArchive::Progress(const QString& step, qint64 done, qint64 total) {
  if (!onProgress) return;
  // 1 of 3 bytes reports 33. A total of 0 reports 100 instead of dividing by it, and the cap
  // covers a source that grows while it is read.
  onProgress(step, total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 100);
}

void ZLBArchive::Fail(const QString& message) { throw ArchiveError(message); }

// --- opening ----------------------------------------------------------------------------------

void ZLBArchive::Close() {
  open_ = false;
  onDisk_ = false;
  fileName_.clear();
  archiveStart_ = 0;
  trailer_ = ArchiveTrailer();
  entries_.clear();
}

void ZLBArchive::Create(const QString& fileName) {
  Close();
  if (QFileInfo::exists(fileName)) Fail(QStringLiteral("%1 already exists in the archive").arg(fileName));
  // Nothing is written yet: onDisk_ stays false, and the file comes into being with the first
  // AddEntry().
  fileName_ = fileName;
  open_ = true;
}

void ZLBArchive::Open(const QString& fileName) {
  // Closing first means that a failure below leaves no archive open, rather than the previous one.
  Close();
  if (!QFileInfo::exists(fileName)) Fail(QStringLiteral("Archive file not found"));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || !QFileInfo(fileName).isFile())
    Fail(QStringLiteral("Unable to open archive %1").arg(fileName));

  const qint64 size = file.size();
  if (size < kTrailerSize) Fail(kCorrupted);
  const ArchiveTrailer trailer = ArchiveTrailer::Decode(ReadAt(file, size - kTrailerSize, kTrailerSize));
  if (trailer.version != kFormatVersion)
    Fail(QStringLiteral("The archive was created with a different version of ZLBArchive (v%1)")
             .arg(trailer.version));
  // Limiting the registry offset to the file size also keeps the subtraction below within 64 bits.
  if (trailer.count < 0 || trailer.registrySize < 0 || trailer.registryOffset < 0 ||
      trailer.registryCompressed > 1 || trailer.registryOffset > size)
    Fail(kCorrupted);
  // Positions are counted back from the end. With 1000 bytes of data and a 200-byte registry the
  // archive starts 1200 bytes before the trailer, and whatever precedes that point in the file is
  // passed over.
  const qint64 start = size - kTrailerSize - trailer.registryOffset - trailer.registrySize;
  if (start < 0) Fail(kCorrupted);

  // The sum covers data and registry but not the trailer, which holds the sum itself; AddEntry()
  // builds it over the same range.
  if (checkArchiveCrc) {
    const qint64 covered = trailer.registryOffset + trailer.registrySize;
    if (!file.seek(start)) Fail(kCorrupted);
    quint32 crc = 0;
    for (qint64 done = 0; done < covered;) {
      const QByteArray chunk = file.read(std::min(kChunk, covered - done));
      if (chunk.isEmpty()) Fail(kCorrupted);
      crc = Crc32(chunk, crc);
      done += chunk.size();
      Progress(QStringLiteral("Checking archive"), done, covered);
    }
    if (crc != trailer.crc) Fail(kCorrupted);
  }

  // The registry: exactly one record per entry, no more than the cap allows.
  if (trailer.count > maxEntries) Fail(kRegistryError);
  const qint64 plainSize = qint64(trailer.count) * kRecordSize;
  QByteArray registry;
  try {
    registry = ReadAt(file, start + trailer.registryOffset, trailer.registrySize);
  } catch (const ArchiveError&) {
    Fail(kRegistryError);
  }
  if (trailer.registryCompressed) {
    QByteArray plain(plainSize, '\0');
    uLongf plainLength = uLongf(plainSize);
    // The buffer has room for exactly count records: a registry that unpacks to more makes
    // uncompress() fail, and one that gives less is caught by the length test.
    const int result = uncompress(reinterpret_cast<Bytef*>(plain.data()), &plainLength,
                                  reinterpret_cast<const Bytef*>(registry.constData()), uLong(registry.size()));
    if (result != Z_OK || qint64(plainLength) != plainSize) Fail(kRegistryError);
    registry = plain;
  } else if (registry.size() != plainSize) {
    Fail(kRegistryError);
  }

  QList<ArchiveEntryRecord> entries;
  entries.reserve(trailer.count);
  for (int i = 0; i < trailer.count; ++i) {
    const ArchiveEntryRecord record = ArchiveEntryRecord::Decode(registry.mid(qint64(i) * kRecordSize, kRecordSize));
    // Every entry's data must lie between the archive start and the registry.
    const qint64 stored = record.StoredSize();
    // Comparing with registryOffset - stored avoids adding two large numbers that could overflow.
    // With the registry at 100 and 30 stored bytes, the highest offset accepted is 70. The test of
    // stored on its own comes first so that the difference is not negative.
    if (record.uncompressedSize < 0 || record.compressedSize < 0 || record.encryptedSize < 0 ||
        record.offset < 0 || record.method > kMethodEncrypted || stored > trailer.registryOffset ||
        record.offset > trailer.registryOffset - stored)
      Fail(kRegistryError);
    entries << record;
  }

  // The members are set only now, after the last check, so they describe either a fully checked
  // archive or none.
  fileName_ = fileName;
  archiveStart_ = start;
  trailer_ = trailer;
  entries_ = entries;
  onDisk_ = true;
  open_ = true;
}

// --- writing ----------------------------------------------------------------------------------

void ZLBArchive::AddFile(const QString& fileName) {
  AddEntry(fileName, savePaths ? StoredPathOfFile(fileName) : QString());
}

void ZLBArchive::AddFile(const QString& fileName, const QString& storedPath) {
  AddEntry(fileName, NormalisedStoredPath(storedPath));
}

// Compresses the source first, to learn its packed size, then writes the whole archive anew
// through a QSaveFile. Until commit() succeeds the old file and the members stay untouched, so a
// failed addition leaves the archive open as it was.
void ZLBArchive::AddEntry(const QString& sourceFile, const QString& storedPath) {
  if (!open_) Fail(kNotOpen);
  ArchiveEntryRecord record;
  record.fileName = QFileInfo(sourceFile).fileName();
  record.storedPath = storedPath;
  const QString entryName = record.EntryName();
  for (const ArchiveEntryRecord& entry : entries_) {
    // Case is ignored here because ExtractFile() ignores it too and takes the first match; a
    // second name differing only in case could not be reached there.
    if (entry.EntryName().compare(entryName, Qt::CaseInsensitive) == 0)
      Fail(QStringLiteral("%1 already exists in the archive").arg(entryName));
  }
  // Measured after encoding, as the field's length byte counts encoded bytes.
  if (NameBytes(record.fileName).size() >= kNameFieldSize || NameBytes(record.storedPath).size() >= kNameFieldSize)
    Fail(QStringLiteral("%1: the name is too long for the archive").arg(entryName));
  if (entries_.size() >= maxEntries) Fail(QStringLiteral("The archive holds too many files"));

  // A copy is needed: Open() takes its argument by reference and starts with Close(), which clears
  // fileName_.
  const QString archiveName = fileName_;
  const int zlibLevel = ZlibLevel(compressionLevel);
  const QString step = QStringLiteral("Adding %1").arg(entryName);
  QList<ArchiveEntryRecord> entries = entries_;
  try {
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly)) throw StepError(source.errorString());
    const qint64 sourceSize = source.size();

    // The compressed stream, in memory up to the limit, beyond it in a temporary file.
    std::unique_ptr<QIODevice> packed;
    // The source's size decides, not the packed size, which is not known yet. A limit of 1 keeps
    // sources of up to 1048576 bytes in memory.
    if (sourceSize <= qint64(memoryLimitMb) * 1048576) {
      packed = std::make_unique<QBuffer>();
    } else {
      auto temporary = std::make_unique<QTemporaryFile>(GetTempDir() + "ZLBXXXXXX");
      packed = std::move(temporary);
    }
    if (!packed->open(QIODevice::ReadWrite)) throw StepError(packed->errorString());

    z_stream zs{};
    // 15 window bits select a stream with a zlib header, the form inflateInit() expects in
    // ExtractEntry().
    if (deflateInit2(&zs, zlibLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw StepError(QStringLiteral("cannot start compressing"));
    // Frees the compressor on every way out, including the throws below.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, deflateEnd);
    quint32 crc = 0;
    qint64 read = 0;
    QByteArray out(kChunk, '\0');
    // The end shows as an empty read, which makes one more pass with Z_FINISH to write out what
    // the compressor still holds. A file of 2.5 MiB thus takes three reads with data and a fourth,
    // empty one.
    for (bool last = false; !last;) {
      const QByteArray in = source.read(kChunk);
      if (in.isEmpty() && source.error() != QFileDevice::NoError) throw StepError(source.errorString());
      last = in.isEmpty();
      crc = Crc32(in, crc);
      read += in.size();
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
      zs.avail_in = uInt(in.size());
      int result;
      // A completely filled output buffer may mean that more is waiting, so deflate() runs again
      // until it leaves room.
      do {
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        result = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) throw StepError(QStringLiteral("compression failed"));
        WriteAll(*packed, out.constData(), out.size() - zs.avail_out);
      } while (zs.avail_out == 0);
      Progress(step, read, sourceSize);
    }
    record.uncompressedSize = read;
    record.crc = crc;
    const qint64 packedSize = packed->size();
    // Data that does not shrink is stored plain: 100 bytes that pack to 100 or more keep their
    // original form, and so does an empty file, whose packed stream still has a header.
    const bool compress = packedSize < read;
    record.method = compress ? kMethodZlib : kMethodStored;
    record.level = compress ? compressionLevel : fcNone;
    record.compressedSize = compress ? packedSize : 0;

    // The new archive: the old entries' data, the new entry's, the registry and the trailer.
    QSaveFile target(archiveName);
    if (!target.open(QIODevice::WriteOnly)) throw StepError(target.errorString());
    quint32 archiveCrc = 0;
    // What goes through put() counts towards the archive's checksum, so the data and the registry
    // must use it and the trailer must not.
    const auto put = [&](const QByteArray& bytes) {
      WriteAll(target, bytes.constData(), bytes.size());
      archiveCrc = Crc32(bytes, archiveCrc);
    };
    const auto copy = [&](QIODevice& from, qint64 size) {
      for (qint64 done = 0; done < size;) {
        const QByteArray chunk = from.read(std::min(kChunk, size - done));
        // An early end is an error: the sizes are already fixed in the record or the old trailer,
        // and fewer bytes would shift what follows.
        if (chunk.isEmpty()) throw StepError(from.errorString());
        put(chunk);
        done += chunk.size();
      }
    };
    qint64 dataEnd = 0;
    // Carries over the old data area alone, as a new registry and trailer follow the new entry.
    // Offsets count from the archive's start, so the old records stay valid unchanged.
    if (onDisk_) {
      QFile old(archiveName);
      if (!old.open(QIODevice::ReadOnly) || !old.seek(archiveStart_)) throw StepError(old.errorString());
      copy(old, trailer_.registryOffset);
      dataEnd = trailer_.registryOffset;
    }
    record.offset = dataEnd;
    // Either device stands at its end after compressing, hence the seek back to 0 before copying.
    QIODevice& data = compress ? *packed : static_cast<QIODevice&>(source);
    if (!data.seek(0)) throw StepError(data.errorString());
    copy(data, compress ? packedSize : read);
    entries << record;

    QByteArray registry;
    for (const ArchiveEntryRecord& entry : entries) registry += entry.Encode();
    ArchiveTrailer trailer;
    trailer.count = int(entries.size());
    // The registry begins right after the new entry: 1000 bytes of old data and an entry of 300
    // stored bytes put it at 1300.
    trailer.registryOffset = record.offset + record.StoredSize();
    uLongf packedLength = compressBound(uLong(registry.size()));
    QByteArray packedRegistry(packedLength, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packedRegistry.data()), &packedLength,
                  reinterpret_cast<const Bytef*>(registry.constData()), uLong(registry.size()), zlibLevel) == Z_OK) {
      packedRegistry.truncate(packedLength);
      // The flag tells Open() whether to unpack. It is 1 even at level 0, where compress2() still
      // wraps the records in a zlib stream.
      trailer.registryCompressed = 1;
    } else {
      packedRegistry = registry;
      trailer.registryCompressed = 0;
    }
    trailer.registrySize = int(packedRegistry.size());
    put(packedRegistry);
    // Taken after the registry has gone through put(), so the sum includes it.
    trailer.crc = archiveCrc;
    WriteAll(target, trailer.Encode().constData(), kTrailerSize);
    // An explicit flush: commit() takes no notice of a short last write.
    if (!target.flush() || !target.commit()) throw StepError(target.errorString());
  } catch (const StepError& error) {
    Fail(QStringLiteral("Unable to add %1 to the archive: %2").arg(entryName, error.Reason()));
  }
  // Reads the result back, so that the members come from the file as written and pass the same
  // checks as any opened archive.
  Open(archiveName);
}

// --- extracting -------------------------------------------------------------------------------

void ZLBArchive::ExtractFile(const QString& targetFolder, const QString& entryName, const QString& fileName) {
  if (!open_) Fail(kNotOpen);
  for (const ArchiveEntryRecord& entry : entries_) {
    if (entry.EntryName().compare(entryName, Qt::CaseInsensitive) == 0) {
      ExtractEntry(entry, targetFolder, fileName);
      return;
    }
  }
  Fail(QStringLiteral("%1 not found in archive").arg(entryName));
}

ExtractAllResult ZLBArchive::ExtractAll(const QString& targetFolder) {
  if (!open_) Fail(kNotOpen);
  ExtractAllResult result;
  for (const ArchiveEntryRecord& entry : entries_) {
    // A failed entry is noted and the rest still go on, so the caller must look at failures as
    // well as the count.
    try {
      ExtractEntry(entry, targetFolder);
      ++result.extracted;
    } catch (const ArchiveError& error) {
      result.failures << error.Message();
    }
  }
  return result;
}

// Refuses by method, name and size before touching the disk, then settles the folder, streams the
// data and compares the checksum. commit() comes last, so a throw at any earlier point discards
// the partial output.
void ZLBArchive::ExtractEntry(const ArchiveEntryRecord& record, const QString& targetFolder,
                              const QString& fileName) {
  const QString name = record.EntryName();
  if (record.method == kMethodZlibEncrypted || record.method == kMethodEncrypted)
    Fail(QStringLiteral("No password given for encrypted file"));
  const QString unsafe = UnsafeNameReason(record);
  if (!unsafe.isEmpty()) Fail(QStringLiteral("Refused to extract: %1").arg(unsafe));
  if (record.uncompressedSize > maxEntrySize)
    Fail(QStringLiteral("%1 is larger than an archive entry may be").arg(name));

  // The folder: the target plus the stored path's folders, created where missing, and still
  // inside the target once links on the way are followed.
  QString folder = QDir::cleanPath(QDir(targetFolder).absolutePath());
  const QString root = folder;
  if (extractWithPaths) {
    for (const QString& part : PathParts(record.storedPath)) folder += '/' + part;
  }
  if (!QDir().mkpath(folder)) Fail(QStringLiteral("Error extracting file to %1").arg(folder));
  // canonicalFilePath() follows links and gives an empty string for a path that does not exist, so
  // it has to come after mkpath(). If "/out/a" is a link to "/other", the real folder is "/other"
  // and the entry is refused.
  const QString realRoot = QFileInfo(root).canonicalFilePath();
  const QString realFolder = QFileInfo(folder).canonicalFilePath();
  if (realRoot.isEmpty() || !IsInside(realFolder, realRoot))
    Fail(QStringLiteral("Refused to extract: %1 leaves the target folder").arg(name));

  QFile archive(fileName_);
  if (!archive.open(QIODevice::ReadOnly)) Fail(QStringLiteral("Unable to open archive %1").arg(fileName_));
  if (!archive.seek(archiveStart_ + record.offset)) Fail(kCorrupted);

  // A caller's name is cut to its last part, so "x/y.txt" writes y.txt in the folder chosen above.
  const QString path = folder + '/' + (fileName.isEmpty() ? record.fileName : QFileInfo(fileName).fileName());
  // Written beside its place and put there only whole and checked, so a broken entry leaves any
  // earlier file of that name as it was.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) Fail(QStringLiteral("Error extracting file to %1").arg(folder));
  const QString step = QStringLiteral("Extracting %1").arg(name);
  const qint64 want = record.uncompressedSize;
  quint32 crc = 0;
  qint64 produced = 0;
  // Both methods deliver their unpacked bytes here, so checksum, byte count and progress are kept
  // in one place.
  const auto take = [&](const char* data, qint64 size) {
    if (out.write(data, size) != size) Fail(QStringLiteral("Error extracting file to %1").arg(folder));
    crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size_t(size)));
    produced += size;
    Progress(step, produced, want);
  };

  if (record.method == kMethodStored) {
    while (produced < want) {
      const QByteArray chunk = archive.read(std::min(kChunk, want - produced));
      if (chunk.isEmpty()) Fail(kCorrupted);
      take(chunk.constData(), chunk.size());
    }
  } else {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) Fail(kCorrupted);
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
    qint64 inputLeft = record.compressedSize;
    QByteArray in;
    QByteArray outBuffer(kChunk, '\0');
    bool ended = false;
    while (produced < want && !ended) {
      // Refilled only when used up, because next_in points into this buffer and replacing it
      // earlier would lose unread bytes.
      if (zs.avail_in == 0) {
        if (inputLeft == 0) Fail(kCorrupted);
        in = archive.read(std::min(kChunk, inputLeft));
        if (in.isEmpty()) Fail(kCorrupted);
        inputLeft -= in.size();
        zs.next_in = reinterpret_cast<Bytef*>(in.data());
        zs.avail_in = uInt(in.size());
      }
      // Never more than the record promises: a stream that would give more is cut there.
      zs.next_out = reinterpret_cast<Bytef*>(outBuffer.data());
      // For 2.5 MiB the room offered is at most 1048576 bytes, and 524288 once two full buffers
      // are out.
      zs.avail_out = uInt(std::min<qint64>(outBuffer.size(), want - produced));
      const uInt room = zs.avail_out;
      const int result = inflate(&zs, Z_NO_FLUSH);
      // Z_BUF_ERROR with no input left just means that the decompressor needs more, which the next
      // pass supplies.
      if (result != Z_OK && result != Z_STREAM_END && !(result == Z_BUF_ERROR && zs.avail_in == 0))
        Fail(kCorrupted);
      take(outBuffer.constData(), room - zs.avail_out);
      ended = result == Z_STREAM_END;
    }
    // The stream may end before the promised size; such an entry is refused even when checkFileCrc
    // is off.
    if (produced < want) Fail(kCorrupted);
  }

  if (checkFileCrc && crc != record.crc) Fail(QStringLiteral("%1 failed CRC check").arg(name));
  if (!out.flush() || !out.commit()) Fail(QStringLiteral("Error extracting file to %1").arg(folder));
  // Called after commit(), so the file is in its place when the callback hears of it.
  if (onFileExtracted) onFileExtracted(name);
}

}  // namespace Zlb
