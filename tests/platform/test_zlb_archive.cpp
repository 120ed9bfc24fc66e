/*
 * Tests ZLBArchive by creating, growing, opening and extracting real archives in a temporary
 * folder. An archive is entry data, then a zlib-compressed registry of 550-byte records, then a
 * 36-byte trailer whose CRC covers the bytes before it. Pack builds archives through the class
 * itself, while Craft assembles them from records, so that inconsistent ones still carry a
 * matching CRC. Refusals arrive as ArchiveError, which Message turns into text to compare. Several
 * tests also compare the complete file listing, which exposes leftover or misplaced files.
 */
#include "platform/zlb_archive.h"
#include "tests/fixtures/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <sys/resource.h>

// GoogleTest finds PrintTo through the namespace of the argument's type. QString is in the global
// namespace, so this overload must stay outside the unnamed one below to be found.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Zlb::ArchiveEntryRecord;
using Zlb::ArchiveError;
using Zlb::ArchiveTrailer;
using Zlb::ZLBArchive;

// Text that repeats shrinks well, which makes the archive choose the zlib method for it.
QByteArray Repetitive(int size) {
  QByteArray text;
  while (text.size() < size) text += "The quick brown fox jumps over the lazy dog. ";
  return text.left(size);
}

// Random bytes do not get smaller under deflate, so entries made from them end up stored as they
// are.
QByteArray Random(int size) {
  QByteArray bytes(size, '\0');
  for (char& c : bytes) c = char(QRandomGenerator::global()->bounded(256));
  return bytes;
}

// Every file under the folder, by path relative to it.
QStringList FilesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  // The iterator promises no order, so the list is sorted before it is compared. Sorting goes by
  // character code, which puts "Sub/last.txt" ahead of "first.txt".
  files.sort();
  return files;
}

// An empty result means the action threw nothing. Exceptions of other types pass through and fail
// the test.
QString Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const ArchiveError& error) {
    return error.Message();
  }
  return {};
}

struct ZlbArchiveTest : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.path() + "/" + name; }

  // An archive of the given files (name -> content) with no stored paths.
  QString Pack(const QString& archiveName, const QList<QPair<QString, QByteArray>>& files) {
    ZLBArchive archive;
    archive.savePaths = false;
    archive.Create(Path(archiveName));
    for (const auto& [name, content] : files) {
      // The source files stay in src/ below the same temporary folder, so listings of the whole
      // folder contain them as well.
      WriteFile(Path("src/" + name), content);
      archive.AddFile(Path("src/" + name));
    }
    return Path(archiveName);
  }

  // An archive laid out by hand from records and data, with a correct trailer CRC, so that the
  // checks behind the CRC can be reached.
  QString Craft(const QString& archiveName, QList<ArchiveEntryRecord> records, const QByteArray& data,
                int countOverride = -1) {
    QByteArray registry;
    for (const ArchiveEntryRecord& record : records) registry += record.Encode();
    // compressBound gives the largest size the packed registry can need. compress2 then replaces
    // length with the size actually used, and the buffer is cut to it.
    uLongf length = compressBound(registry.size());
    QByteArray packed(length, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
              reinterpret_cast<const Bytef*>(registry.constData()), registry.size(), 9);
    packed.truncate(length);
    ArchiveTrailer trailer;
    // A count of -1 means the true number of records; another value lets the trailer claim more
    // records than the registry holds.
    trailer.count = countOverride >= 0 ? countOverride : int(records.size());
    trailer.registryOffset = data.size();
    trailer.registrySize = int(packed.size());
    // The CRC runs over data and packed registry but not over the trailer itself, the same range
    // the class checks when opening.
    trailer.crc = ZLBArchive::Crc32(data + packed);
    WriteFile(Path(archiveName), data + packed + trailer.Encode());
    return Path(archiveName);
  }

  // Describes content that lies unpacked at the given offset, with its correct CRC. Callers alter
  // single fields afterwards to get a record that is wrong in one respect.
  static ArchiveEntryRecord StoredRecord(const QString& name, const QString& path, const QByteArray& content,
                                         qint64 offset = 0) {
    ArchiveEntryRecord record;
    record.fileName = name;
    record.storedPath = path;
    record.uncompressedSize = content.size();
    record.method = Zlb::kMethodStored;
    record.offset = offset;
    record.crc = ZLBArchive::Crc32(content);
    return record;
  }
};

// The layout, read field by field from the bytes: the 1-byte file is stored as it is, the
// repetitive one compressed at the maximum level, and no path is saved.
TEST_F(ZlbArchiveTest, WritesTheLayoutByteForByte) {
  const QByteArray small("x");
  const QByteArray text = Repetitive(20000);
  const QByteArray bytes = ReadAll(Pack("data.xpt", {{"one.sql", small}, {"two.txt", text}}));
  ASSERT_GT(bytes.size(), 36);

  const ArchiveTrailer trailer = ArchiveTrailer::Decode(bytes.right(36));
  EXPECT_EQ(trailer.version, 2);
  EXPECT_EQ(trailer.count, 2);
  EXPECT_EQ(trailer.registryCompressed, 1);
  EXPECT_EQ(bytes.right(11), QByteArray(11, '\0'));
  EXPECT_EQ(trailer.registryOffset + trailer.registrySize + 36, bytes.size()) << "no prefix is written";
  // Computed with zlib directly, so the archive's own Crc32 is not measured against itself.
  EXPECT_EQ(trailer.crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size() - 36)));

  QByteArray registry(2 * 550, '\0');
  uLongf length = registry.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(registry.data()), &length,
                       reinterpret_cast<const Bytef*>(bytes.constData() + trailer.registryOffset),
                       trailer.registrySize),
            Z_OK);
  // Two records of 550 bytes each; a changed record size would shift the fields read below.
  ASSERT_EQ(length, 1100u);
  const QByteArray first = registry.left(550);
  const QByteArray second = registry.mid(550);
  // A name is kept as a length byte followed by its characters: 7, then the seven letters of
  // "one.sql". The name field fills bytes 0 to 255 and the path field bytes 256 to 511, so an
  // unsaved path reads as 256 zeros.
  EXPECT_EQ(first.left(8), QByteArray("\x07one.sql"));
  EXPECT_EQ(first.mid(256, 256), QByteArray(256, '\0'));
  EXPECT_EQ(second.mid(256, 256), QByteArray(256, '\0'));

  const ArchiveEntryRecord one = ArchiveEntryRecord::Decode(first);
  EXPECT_EQ(one.method, Zlb::kMethodStored);
  EXPECT_EQ(one.level, 0);
  EXPECT_EQ(one.uncompressedSize, 1);
  // A stored entry leaves the compressed size at 0, and its length in the file is given by the
  // uncompressed size.
  EXPECT_EQ(one.compressedSize, 0);
  EXPECT_EQ(one.offset, 0);
  EXPECT_EQ(bytes.mid(0, 1), small);

  const ArchiveEntryRecord two = ArchiveEntryRecord::Decode(second);
  EXPECT_EQ(two.fileName, "two.txt");
  EXPECT_EQ(two.method, Zlb::kMethodZlib);
  // The record holds the format's own level number, which differs from the zlib level 9 seen in
  // the stream below.
  EXPECT_EQ(two.level, 3);
  EXPECT_EQ(two.offset, 1);
  EXPECT_EQ(two.uncompressedSize, text.size());
  EXPECT_EQ(two.crc, ZLBArchive::Crc32(text));
  // Data is laid down without gaps: one byte at 0, the stream from 1 on, and the registry straight
  // after it.
  EXPECT_EQ(two.offset + two.compressedSize, trailer.registryOffset);
  const QByteArray stream = bytes.mid(two.offset, two.compressedSize);
  // The low half of 0x78 names deflate and the high half, 7, stands for a window of 2^(7+8) bytes.
  // In 0xDA the top two bits are 3, the mark for the strongest compression.
  EXPECT_EQ(quint8(stream[0]), 0x78) << "a zlib stream (RFC 1950), window 15";
  EXPECT_EQ(quint8(stream[1]), 0xDA) << "made at level 9";
}

// A reader and a writer of the format that share no code with ours.
TEST_F(ZlbArchiveTest, AgreesWithAnIndependentImplementation) {
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString script = QStringLiteral(MERIDANE_SOURCE_DIR) + "/tests/platform/zlb_reference.py";
  const QByteArray text = Repetitive(20000);
  const QByteArray noise = Random(3000);

  {  // Ours written, theirs read.
    ZLBArchive archive;
    archive.Create(Path("ours.telv"));
    WriteFile(Path("src/meridane.tmp"), noise);
    WriteFile(Path("src/Update.dat"), text);
    // The second argument replaces the path taken from the file's folder: an empty one stores no
    // path, and "Main" is stored as "Main\", as the listing below shows.
    archive.AddFile(Path("src/meridane.tmp"), "");
    archive.AddFile(Path("src/Update.dat"), "Main");
    QDir().mkpath(Path("theirs"));
    QProcess reader;
    reader.start(python, {script, "read", Path("ours.telv"), Path("theirs")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QString listing = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(listing.contains("trailer version=2 count=2 packed=1 start=0")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("entry 0 name=meridane.tmp path= zeropath=1 size=3000 csize=0 method=1 level=0"))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains("entry 1 name=Update.dat path=Main\\ zeropath=0 size=20000")) << listing.toStdString();
    EXPECT_EQ(ReadAll(Path("theirs/0")), noise);
    EXPECT_EQ(ReadAll(Path("theirs/1")), text);
  }
  {  // Theirs written (with bytes in front), ours read.
    QProcess writer;
    writer.start(python, {script, "write", Path("theirs.telv"), "100", "meridane.tmp=" + Path("src/meridane.tmp"),
                          "Main\\Update.dat=" + Path("src/Update.dat")});
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    ZLBArchive archive;
    archive.Open(Path("theirs.telv"));
    const auto& entries = archive.Entries();
    ASSERT_EQ(entries.size(), 2);
    // Entry names join path and file name with backslashes, whatever the platform. Extraction
    // turns them into real folders, hence Main/Update.dat further down.
    EXPECT_EQ(entries[1].EntryName(), "Main\\Update.dat");
    const Zlb::ExtractAllResult result = archive.ExtractAll(Path("program"));
    EXPECT_EQ(result.extracted, 2) << result.failures.join('\n').toStdString();
    EXPECT_EQ(ReadAll(Path("program/meridane.tmp")), noise);
    EXPECT_EQ(ReadAll(Path("program/Main/Update.dat")), text);
  }
}

TEST_F(ZlbArchiveTest, RoundTripsEveryKindOfContent) {
  struct Case {
    const char* name;
    QByteArray content;
    // The method expected to be chosen: content that compression cannot shrink, including empty
    // and one-byte files, is stored.
    quint8 method;
  };
  const QList<Case> cases = {
      {"empty.txt", QByteArray(), Zlb::kMethodStored},
      {"one.bin", QByteArray("\0", 1), Zlb::kMethodStored},
      {"noise.bin", Random(200000), Zlb::kMethodStored},
      {"text.sql", Repetitive(3 << 20), Zlb::kMethodZlib},
      {"Ūdens šķūnis.txt", Repetitive(5000), Zlb::kMethodZlib},
  };
  // A memory limit of nothing sends every file through the temporary-file road as well.
  for (const int memoryLimit : {60, 0}) {
    SCOPED_TRACE(memoryLimit);
    const QString name = QStringLiteral("round%1.xpt").arg(memoryLimit);
    ZLBArchive archive;
    archive.savePaths = false;
    archive.memoryLimitMb = memoryLimit;
    archive.Create(Path(name));
    for (const Case& item : cases) {
      WriteFile(Path("src/" + QString::fromUtf8(item.name)), item.content);
      archive.AddFile(Path("src/" + QString::fromUtf8(item.name)));
    }
    // A second object reads the archive back from disk, so nothing the writer holds in memory can
    // hide a mistake in the file.
    ZLBArchive reader;
    reader.Open(Path(name));
    ASSERT_EQ(reader.Entries().size(), cases.size());
    QStringList extracted;
    reader.onFileExtracted = [&](const QString& entry) { extracted << entry; };
    const QString out = Path(QStringLiteral("out%1").arg(memoryLimit));
    EXPECT_EQ(reader.ExtractAll(out).extracted, cases.size());
    for (int i = 0; i < cases.size(); ++i) {
      const QString fileName = QString::fromUtf8(cases[i].name);
      EXPECT_EQ(reader.Entries()[i].method, cases[i].method) << cases[i].name;
      // value(i) gives an empty string when the callback ran too few times, so the check fails
      // cleanly instead of reading past the list.
      EXPECT_EQ(extracted.value(i), fileName);
      EXPECT_EQ(ReadAll(out + "/" + fileName), cases[i].content) << cases[i].name;
    }
  }
}

TEST_F(ZlbArchiveTest, SavedPathsFollowTheAddedFilesFolder) {
  WriteFile(Path("a/b/note.txt"), "note");
  ZLBArchive archive;
  archive.Create(Path("paths.zlb"));
  archive.AddFile(Path("a/b/note.txt"));
  // Without a path argument the whole absolute folder of the source is saved, with backslashes.
  QString expected = Path("a/b/");
  expected.replace('/', '\\');
  EXPECT_EQ(archive.Entries()[0].storedPath, expected);

  // Lookup ignores case, but the file on disk gets the recorded name: asking for NOTE.TXT creates
  // note.txt. The saved absolute path is rebuilt below the target folder.
  archive.ExtractFile(Path("out"), expected + "NOTE.TXT");
  EXPECT_EQ(ReadAll(Path("out") + QString(expected).replace('\\', '/') + "note.txt"), "note");
  // With paths switched off the file lands directly in the target, though its full entry name is
  // still needed to find it.
  archive.extractWithPaths = false;
  archive.ExtractFile(Path("flat"), expected + "note.txt");
  EXPECT_EQ(ReadAll(Path("flat/note.txt")), "note");
}

TEST_F(ZlbArchiveTest, AddingRewritesOnlyRegistryAndTrailer) {
  const QString name = Pack("grow.xpt", {{"first.sql", Repetitive(10000)}});
  const QByteArray before = ReadAll(name);
  // Entry data ends where the registry begins. The new entry goes to that offset, over the old
  // registry, and a new registry and trailer follow it.
  const qint64 dataEnd = ArchiveTrailer::Decode(before.right(36)).registryOffset;

  WriteFile(Path("src/second.txt"), "second");
  ZLBArchive archive;
  archive.savePaths = false;
  archive.Open(name);
  archive.AddFile(Path("src/second.txt"));
  const QByteArray after = ReadAll(name);
  EXPECT_EQ(after.left(dataEnd), before.left(dataEnd));
  EXPECT_EQ(archive.Entries().size(), 2);
  EXPECT_EQ(archive.Entries()[1].offset, dataEnd);
  EXPECT_EQ(FilesUnder(dir.path() + "/"), QStringList({"grow.xpt", "src/first.sql", "src/second.txt"}))
      << "no temporary file is left beside the archive";
}

TEST_F(ZlbArchiveTest, BytesInFrontDoNotStopOpening) {
  const QByteArray content = Repetitive(4000);
  const QByteArray archiveBytes = ReadAll(Pack("plain.xpt", {{"data.sql", content}}));
  // The recorded offsets now fall 100 bytes short of the real positions. The shift can be worked
  // out from the end of the file: size minus 36, minus registry size, minus registry offset gives
  // 100.
  WriteFile(Path("prefixed.xpt"), QByteArray(100, 'M') + archiveBytes);
  ZLBArchive archive;
  archive.Open(Path("prefixed.xpt"));
  archive.ExtractFile(Path("out"), "DATA.SQL");
  EXPECT_EQ(ReadAll(Path("out/data.sql")), content);
}

// The refusals a caller sees, each with its message.
TEST_F(ZlbArchiveTest, RefusalsCarryTheirMessages) {
  const QString name = Pack("known.xpt", {{"Data.sql", "rows"}});
  // Differs from the archived Data.sql in case alone, which has to count as the same entry name.
  WriteFile(Path("src/data.SQL"), "other");
  WriteFile(Path("short.txt"), "shorter than a trailer");

  struct Case {
    const char* what;
    std::function<void(ZLBArchive&)> action;
    QString message;
  };
  const QList<Case> cases = {
      {"nothing open", [&](ZLBArchive& a) { a.ExtractFile(Path("out"), "x"); }, "No archive is currently open"},
      {"add with nothing open", [&](ZLBArchive& a) { a.AddFile(Path("src/data.SQL")); }, "No archive is currently open"},
      {"missing file", [&](ZLBArchive& a) { a.Open(Path("absent.xpt")); }, "Archive file not found"},
      {"a folder", [&](ZLBArchive& a) { a.Open(Path("src")); }, "Unable to open archive " + Path("src")},
      {"create over a file", [&](ZLBArchive& a) { a.Create(name); }, name + " already exists in the archive"},
      {"unknown entry", [&](ZLBArchive& a) { a.Open(name); a.ExtractFile(Path("out"), "none.sql"); },
       "none.sql not found in archive"},
      {"same name in other case",
       [&](ZLBArchive& a) { a.savePaths = false; a.Open(name); a.AddFile(Path("src/data.SQL")); },
       "data.SQL already exists in the archive"},
      {"shorter than a trailer", [&](ZLBArchive& a) { a.Open(Path("short.txt")); }, "The archive appears to be corrupted"},
  };
  for (const Case& item : cases) {
    // A fresh archive for each case, so an action that leaves one open cannot affect the next.
    ZLBArchive archive;
    EXPECT_EQ(Message([&] { item.action(archive); }), item.message) << item.what;
  }
}

// Damage anywhere in what the trailer's CRC covers, and truncation anywhere, make opening fail with
// a clear message and never crash; with the CRC check off, damaged entry data is caught by the
// entry's own CRC or by the stream.
TEST_F(ZlbArchiveTest, DamagedArchivesAreRefused) {
  // The 700 random bytes are stored unchanged at offset 0, so the stream of text.sql begins at
  // 700. The positions 10, 700 and 800 used below depend on this size.
  const QByteArray stored = Random(700);
  const QByteArray text = Repetitive(30000);
  const QByteArray good = ReadAll(Pack("good.xpt", {{"stored.bin", stored}, {"text.sql", text}}));
  const ArchiveTrailer trailer = ArchiveTrailer::Decode(good.right(36));
  const QString corrupted = "The archive appears to be corrupted";

  struct Case {
    const char* what;
    int position;
  };
  const QList<Case> flips = {{"stored data", 10}, {"compressed data", 800},
                             {"registry", int(trailer.registryOffset) + 5}, {"trailer CRC", int(good.size()) - 36}};
  for (const Case& flip : flips) {
    QByteArray bad = good;
    // Turns over a single bit, the smallest damage the CRC has to notice. The last position is the
    // first byte of the trailer, where the CRC itself is kept.
    bad[flip.position] = char(bad[flip.position] ^ 0x40);
    WriteFile(Path("bad.xpt"), bad);
    ZLBArchive archive;
    EXPECT_EQ(Message([&] { archive.Open(Path("bad.xpt")); }), corrupted) << flip.what;
    // A refused archive must not stay half open.
    EXPECT_FALSE(archive.IsOpen());
  }

  // Starts with an empty file and goes up in steps of 97 bytes, always below the full size, so an
  // intact archive is never among the cases. The message may differ from cut to cut; it just has
  // to be there.
  for (int cut = 0; cut < good.size(); cut += 97) {
    WriteFile(Path("short.xpt"), good.left(cut));
    ZLBArchive archive;
    EXPECT_FALSE(Message([&] { archive.Open(Path("short.xpt")); }).isEmpty()) << cut;
    EXPECT_FALSE(archive.IsOpen());
  }

  QByteArray version = good;
  // The version sits 8 bytes into the trailer. The CRC does not cover the trailer, so this change
  // leads to the version message instead of the one for corruption.
  version[good.size() - 36 + 8] = 7;
  WriteFile(Path("v7.xpt"), version);
  ZLBArchive v7;
  EXPECT_EQ(Message([&] { v7.Open(Path("v7.xpt")); }),
            "The archive was created with a different version of ZLBArchive (v7)");

  // Without the archive CRC: the entries' own checks. An earlier good file of the same name stays.
  struct EntryCase {
    const char* what;
    int position;
    QString entry;
    QString message;
  };
  const QList<EntryCase> entryFlips = {{"stored data", 10, "stored.bin", "stored.bin failed CRC check"},
                                       {"stream header", 700, "text.sql", corrupted}};
  for (const EntryCase& flip : entryFlips) {
    QByteArray bad = good;
    // At position 700 this turns the stream's first byte from 0x78 into 0x38. A zlib header read
    // as a 16-bit number must be a multiple of 31, which 0x38DA is not, so inflating fails at
    // once.
    bad[flip.position] = char(bad[flip.position] ^ 0x40);
    WriteFile(Path("bad.xpt"), bad);
    // Stands for a good file from an earlier extraction, which a failed one must not overwrite or
    // remove.
    WriteFile(Path("out/" + flip.entry), "earlier");
    ZLBArchive archive;
    // With the archive CRC switched off the damaged file opens, which lets the checks on single
    // entries be reached.
    archive.checkArchiveCrc = false;
    archive.Open(Path("bad.xpt"));
    EXPECT_EQ(Message([&] { archive.ExtractFile(Path("out"), flip.entry); }), flip.message) << flip.what;
    EXPECT_EQ(ReadAll(Path("out/" + flip.entry)), "earlier") << flip.what;
  }
}

// Archives made to harm: names that climb out, sizes that lie, counts beyond reason.
TEST_F(ZlbArchiveTest, HostileArchivesWriteNothingOutsideOrUnchecked) {
  const QByteArray content("payload");
  const QString target = Path("program");
  QDir().mkpath(target);
  QDir().mkpath(Path("elsewhere"));
  // The link lies inside the target but leads out of it, so a path can look harmless as text and
  // still write elsewhere.
  QFile::link(Path("elsewhere"), target + "/linked");

  struct Case {
    const char* what;
    ArchiveEntryRecord record;
    QString message;
    // Most cases use these seven bytes; the default spares them from repeating the field.
    QByteArray data = QByteArray("payload");
  };
  QByteArray stream(64, '\0');
  uLongf streamLength = stream.size();
  compress2(reinterpret_cast<Bytef*>(stream.data()), &streamLength,
            reinterpret_cast<const Bytef*>(content.constData()), content.size(), 9);
  stream.truncate(streamLength);
  ArchiveEntryRecord encrypted = StoredRecord("secret.txt", "", content);
  encrypted.method = Zlb::kMethodEncrypted;
  encrypted.encryptedSize = content.size();
  ArchiveEntryRecord liar = StoredRecord("liar.txt", "", content);
  liar.method = Zlb::kMethodZlib;
  liar.compressedSize = stream.size();
  // The stream is valid but unpacks to 7 bytes, while the record promises 100.
  liar.uncompressedSize = 100;
  ArchiveEntryRecord huge = StoredRecord("huge.txt", "", content);
  huge.method = Zlb::kMethodZlib;
  huge.compressedSize = content.size();
  // Claims 2^40 bytes. The data is no valid zlib stream either, so getting the size message shows
  // that the cap is applied before unpacking starts.
  huge.uncompressedSize = qint64(1) << 40;
  const QList<Case> cases = {
      {"parent in path", StoredRecord("evil", "..\\", content), "Refused to extract: ..\\evil leaves the target folder"},
      {"deep parent", StoredRecord("evil", "\\Main\\..\\..\\", content),
       "Refused to extract: \\Main\\..\\..\\evil leaves the target folder"},
      {"parent as name", StoredRecord("..", "", content), "Refused to extract: .. is not a plain file name"},
      {"slash in name", StoredRecord("../evil", "", content), "Refused to extract: ../evil is not a plain file name"},
      {"backslash in name", StoredRecord("..\\evil", "", content), "Refused to extract: ..\\evil is not a plain file name"},
      {"control character", StoredRecord(QString("a") + QChar(1), "", content),
       QString("Refused to extract: a") + QChar(1) + " is not a plain file name"},
      {"through a link", StoredRecord("evil", "\\linked\\", content),
       "Refused to extract: \\linked\\evil leaves the target folder"},
      {"encrypted", encrypted, "No password given for encrypted file"},
      {"stream shorter than promised", liar, "The archive appears to be corrupted", stream},
      {"beyond the size cap", huge, "huge.txt is larger than an archive entry may be"},
  };
  for (const Case& item : cases) {
    const QString name = Craft("hostile.zlb", {item.record}, item.data);
    ZLBArchive archive;
    archive.Open(name);
    QStringList extracted;
    archive.onFileExtracted = [&](const QString& entry) { extracted << entry; };
    EXPECT_EQ(Message([&] { archive.ExtractFile(target, item.record.EntryName()); }), item.message) << item.what;
    // ExtractFile throws on the refused entry, whereas ExtractAll returns normally and lists the
    // same message among its failures.
    const Zlb::ExtractAllResult all = archive.ExtractAll(target);
    EXPECT_EQ(all.extracted, 0) << item.what;
    EXPECT_EQ(all.failures, QStringList{item.message}) << item.what;
    EXPECT_TRUE(extracted.isEmpty()) << item.what;
    // The listing covers the whole temporary folder, so a file written to the target, to elsewhere
    // or beside the archive would show up.
    EXPECT_EQ(FilesUnder(dir.path()), QStringList({"hostile.zlb"})) << item.what;
  }
}

TEST_F(ZlbArchiveTest, RegistriesThatDoNotAddUpAreRefused) {
  const QByteArray content("payload");
  struct Case {
    const char* what;
    ArchiveEntryRecord record;
    int count;
  };
  // Offset 5 plus 7 bytes of content reaches 12, past the 7 bytes of data and into the registry.
  ArchiveEntryRecord outside = StoredRecord("a.txt", "", content, 5);
  ArchiveEntryRecord negative = StoredRecord("a.txt", "", content);
  negative.uncompressedSize = -1;
  ArchiveEntryRecord method = StoredRecord("a.txt", "", content);
  method.method = 9;
  const QList<Case> cases = {{"data beyond the registry", outside, -1},
                             {"negative size", negative, -1},
                             {"unknown method", method, -1},
                             {"more entries than records", StoredRecord("a.txt", "", content), 2}};
  for (const Case& item : cases) {
    // The count of 2 in the last case claims a second record that the registry does not contain.
    // The CRC is right in all of them, so the refusal comes from checking the records.
    const QString name = Craft("registry.zlb", {item.record}, content, item.count);
    ZLBArchive archive;
    EXPECT_EQ(Message([&] { archive.Open(name); }), "Error reading registry") << item.what;
    EXPECT_FALSE(archive.IsOpen());
  }
  const QString many = Craft("many.zlb", {StoredRecord("a.txt", "", content), StoredRecord("b.txt", "", content)}, content);
  ZLBArchive capped;
  // Both records are valid here; the lowered limit alone causes the refusal.
  capped.maxEntries = 1;
  EXPECT_EQ(Message([&] { capped.Open(many); }), "Error reading registry");
}

TEST_F(ZlbArchiveTest, ExtractingEverythingSkipsOnlyTheFailingEntry) {
  const QByteArray good("good");
  const QByteArray bad("bad!");
  // The data is "good" followed by "bad!", so this entry starts at 4. The first and last entries
  // share offset 0, which the reader accepts.
  ArchiveEntryRecord broken = StoredRecord("broken.txt", "", bad, good.size());
  // One changed bit is enough for the entry's CRC to fail, while Craft still gives the archive a
  // matching CRC, so it opens.
  broken.crc ^= 1;
  const QString name = Craft("mixed.zlb", {StoredRecord("first.txt", "", good), broken,
                                           StoredRecord("last.txt", "Sub\\", good)}, good + bad);
  ZLBArchive archive;
  archive.Open(name);
  QStringList extracted;
  archive.onFileExtracted = [&](const QString& entry) { extracted << entry; };
  const Zlb::ExtractAllResult result = archive.ExtractAll(Path("out"));
  EXPECT_EQ(result.extracted, 2);
  EXPECT_EQ(result.failures, QStringList{"broken.txt failed CRC check"});
  // The callback reports entries that were written, in registry order and under their full names;
  // the failed one is not announced.
  EXPECT_EQ(extracted, QStringList({"first.txt", "Sub\\last.txt"}));
  EXPECT_EQ(FilesUnder(Path("out")), QStringList({"Sub/last.txt", "first.txt"}));
}

// A write that fails half-way (here the file size limit) leaves the archive byte for byte and no
// temporary file, and says so.
TEST_F(ZlbArchiveTest, AFailedAddLeavesTheArchiveAsItWas) {
  const QString name = Pack("keep.xpt", {{"first.sql", Repetitive(1000)}});
  const QByteArray before = ReadAll(name);
  WriteFile(Path("src/big.bin"), Random(256 * 1024));

  ZLBArchive archive;
  archive.savePaths = false;
  archive.Open(name);
  // A source that cannot be read is refused with the file's own name in front of the reason; the
  // rest of the text is left open because it may vary with the system.
  EXPECT_TRUE(Message([&] { archive.AddFile(Path("src/absent.bin")); })
                  .startsWith("Unable to add absent.bin to the archive: "));

  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process when the limit is crossed. Ignored, it lets the write fail
  // with an error that AddFile can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // 64 KiB is far below the 256 KiB of incompressible data, so writing starts and then breaks off.
  // Lowering just the soft limit allows it to be raised again without privileges.
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const QString message = Message([&] { archive.AddFile(Path("src/big.bin")); });
  // Limit and handler are restored before any assertion runs, so a failed check or later file
  // writes are not hit by them.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(message.startsWith("Unable to add big.bin to the archive: ")) << message.toStdString();
  EXPECT_EQ(ReadAll(name), before);
  EXPECT_EQ(FilesUnder(dir.path()), QStringList({"keep.xpt", "src/big.bin", "src/first.sql"}));
  ASSERT_TRUE(archive.IsOpen());
  // The entry list in memory has to match the untouched file: the failed entry must not linger in
  // it, and the archive stays open for further use.
  EXPECT_EQ(archive.Entries().size(), 1);
}

}  // namespace
