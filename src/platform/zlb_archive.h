#pragma once
// The one archive format of the system, ZLBArchive version 2: the export data files and the update
// archive. The entries' data one after another, then the registry (one 550-byte record per entry,
// as one zlib stream), then a 36-byte trailer; every integer little-endian, offsets counted from
// the archive start, which is found from the end of the file, so bytes put in front do no harm.
//
// Archives travel between installations and come from the update server, so everything read from
// one is checked before use: counts, sizes and offsets stay inside the file and under the caps
// below, an entry is written only inside the target folder, and a file that fails on the way is
// never left in place as if it were complete.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace Zlb {

// The archive's compression level, as its records store it.
enum TFileCompressionLevel : quint8 { fcNone = 0, fcFastest = 1, fcDefault = 2, fcMaximum = 3 };

// How an entry's data is kept. The system writes the first two; the encrypted ones are refused.
enum EntryMethod : quint8 { kMethodZlib = 0, kMethodStored = 1, kMethodZlibEncrypted = 2, kMethodEncrypted = 3 };

inline constexpr int kTrailerSize = 36;
inline constexpr int kRecordSize = 550;
inline constexpr qint32 kFormatVersion = 2;
inline constexpr int kNameFieldSize = 256;

// Hostile-archive caps; a caller that knows its archives may lower them.
inline constexpr int kDefaultMaxEntries = 100000;
inline constexpr qint64 kDefaultMaxEntrySize = qint64(4) << 30;

// The last 36 bytes of an archive.
struct ArchiveTrailer {
  quint32 crc = 0;            // CRC-32 from the archive start to the end of the registry
  qint32 count = 0;           // entries
  qint32 version = kFormatVersion;
  qint32 registrySize = 0;    // as stored
  qint64 registryOffset = 0;  // from the archive start
  quint8 registryCompressed = 1;

  QByteArray Encode() const;
  static ArchiveTrailer Decode(const QByteArray& bytes);  // exactly kTrailerSize bytes
};

// One registry record.
struct ArchiveEntryRecord {
  QString fileName;
  QString storedPath;  // empty, or a folder ending in "\" ("\Main\")
  qint64 uncompressedSize = 0;
  qint64 compressedSize = 0;  // method 0 only
  qint64 encryptedSize = 0;   // methods 2 and 3 only
  qint64 offset = 0;          // of the entry's data, from the archive start
  quint32 crc = 0;            // of the uncompressed data
  quint8 method = kMethodZlib;
  quint8 level = fcNone;      // method 0 only

  // The stored path and the name: what a caller asks for when extracting one entry.
  QString EntryName() const { return storedPath + fileName; }
  // Bytes the entry's data takes in the archive.
  qint64 StoredSize() const;

  QByteArray Encode() const;  // names that do not fit their fields must be refused before
  static ArchiveEntryRecord Decode(const QByteArray& bytes);  // exactly kRecordSize bytes
};

// Every refusal of the archive, with the message the user sees.
class ArchiveError : public std::runtime_error {
 public:
  explicit ArchiveError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// What extracting everything did: entries written, and one line for each that was skipped.
struct ExtractAllResult {
  int extracted = 0;
  QStringList failures;
};

// The archive component: one archive open at a time.
class ZLBArchive {
 public:
  // Settings, as the system uses them.
  int memoryLimitMb = 60;  // larger files are compressed through a temporary file
  TFileCompressionLevel compressionLevel = fcMaximum;
  bool extractWithPaths = true;
  bool checkFileCrc = true;
  bool checkArchiveCrc = true;
  bool savePaths = true;
  int maxEntries = kDefaultMaxEntries;
  qint64 maxEntrySize = kDefaultMaxEntrySize;

  // A step text and the percentage (0 to 100) of the current step.
  std::function<void(const QString& step, int percent)> onProgress;
  // An entry was written; its stored path and name.
  std::function<void(const QString& entryName)> onFileExtracted;

  // Starts a new, empty archive; nothing is written until a file is added.
  void Create(const QString& fileName);
  // Appends the file (its stored path follows savePaths) and rewrites registry and trailer. The
  // new archive is written beside the old one and takes its place only when complete: a failure
  // leaves the old archive byte for byte and raises.
  void AddFile(const QString& fileName);
  // The same under a stored path of the caller's ("Main" or "Main/" become "\Main\"), whatever
  // savePaths says; an empty path stores none.
  void AddFile(const QString& fileName, const QString& storedPath);
  // Reads and checks the trailer and the registry.
  void Open(const QString& fileName);
  // Writes the entry whose stored path and name equal the name, letter case aside; under fileName
  // (a plain file name of the caller's) in its folder instead of its own name when one is given.
  void ExtractFile(const QString& targetFolder, const QString& entryName, const QString& fileName = {});
  // Writes every entry in registry order; an entry that fails is skipped and the next follows.
  ExtractAllResult ExtractAll(const QString& targetFolder);
  void Close();

  bool IsOpen() const { return open_; }
  const QList<ArchiveEntryRecord>& Entries() const { return entries_; }

  // zlib's CRC-32 of the bytes.
  static quint32 Crc32(const QByteArray& bytes, quint32 crc = 0);

 private:
  void AddEntry(const QString& sourceFile, const QString& storedPath);
  void ExtractEntry(const ArchiveEntryRecord& record, const QString& targetFolder, const QString& fileName = {});
  void Progress(const QString& step, qint64 done, qint64 total);
  [[noreturn]] void Fail(const QString& message);

  bool open_ = false;
  bool onDisk_ = false;  // false for a created archive that holds no entry yet
  QString fileName_;
  qint64 archiveStart_ = 0;
  ArchiveTrailer trailer_;
  QList<ArchiveEntryRecord> entries_;
};

}  // namespace Zlb
