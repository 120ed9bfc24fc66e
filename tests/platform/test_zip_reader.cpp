// The zip reader on archives as zip tools write them and on the damaged, oversized and unusual ones
// it must refuse without reading past what it checked.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/zip_reader.h"
#include "tests/fixtures/zip_writer.h"

namespace {

// In order: 65536 bytes for the archive file, 4 files, 8192 bytes for one unpacked entry and 12288
// bytes for all entries together. The sizes in the refusal cases are picked to cross one of these.
constexpr ZipReader::Limits kLimits{64 * 1024, 4, 8 * 1024, 12 * 1024};

struct ZipReaderTest : ::testing::Test {
  QTemporaryDir dir;
  // Both helpers write to the same archive.zip, so a later call replaces the archive of an earlier
  // one.
  QString Write(const ZipWriter& zip) {
    const QString path = dir.filePath("archive.zip");
    EXPECT_TRUE(zip.WriteTo(path));
    return path;
  }
  QString WriteBytes(const QByteArray& bytes) {
    const QString path = dir.filePath("archive.zip");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // The QFile destructor closes and flushes the file on return, before the reader opens it.
    return path;
  }
};

TEST_F(ZipReaderTest, ReadsStoredAndDeflatedEntriesAndSkipsFolders) {
  ZipWriter zip;
  zip.Add("skin.qss", "QWidget { color: red; }", false)
      .Add("pictures/", QByteArray(), false)
      .Add("pictures/bg.png", QByteArray(3000, 'x'))
      .Add("empty.txt", QByteArray());
  QString error;
  const auto entries = ZipReader::ReadAll(Write(zip), kLimits, &error);
  ASSERT_TRUE(entries) << error.toStdString();
  // Four entries were added and three come back: the folder entry "pictures/" carries no data and
  // is left out, while the empty file is kept.
  ASSERT_EQ(entries->size(), 3);
  EXPECT_EQ(entries->at(0).name, "skin.qss");
  EXPECT_EQ(entries->at(0).data, "QWidget { color: red; }");
  EXPECT_EQ(entries->at(1).name, "pictures/bg.png");
  EXPECT_EQ(entries->at(1).data, QByteArray(3000, 'x'));
  EXPECT_TRUE(entries->at(2).data.isEmpty());
}

TEST_F(ZipReaderTest, RefusesWhatItCannotTrust) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  ZipWriter fine;
  fine.Add("a.qss", QByteArray(100, 'a'));
  const QByteArray good = fine.Bytes();

  // The variants are copies of one good archive with a single property changed, so a refusal can
  // be traced to that property.
  ZipWriter badSum = fine;
  badSum.badChecksum = true;
  ZipWriter locked = fine;
  locked.encryptedFlag = true;
  ZipWriter bzip = fine;
  bzip.method = 12;
  ZipWriter tooMany;
  for (int i = 0; i < 5; ++i) tooMany.Add(QStringLiteral("f%1").arg(i), "x");
  ZipWriter entryTooBig;
  // One byte over the limit for a single entry.
  entryTooBig.Add("big", QByteArray(8 * 1024 + 1, 'b'));
  ZipWriter togetherTooBig;
  // Each entry is below 8192 bytes, but their sum of 14000 is above the 12288 allowed together.
  togetherTooBig.Add("one", QByteArray(7000, 'b')).Add("two", QByteArray(7000, 'c'));
  // A stated size smaller than what the data unpacks to: the unpacker must stop at the stated size.
  QByteArray bomb = ZipWriter().Add("z", QByteArray(8000, 'z')).Bytes();
  {
    // The bytes 50 4b 01 02 open a central directory header, whose unpacked size is a
    // little-endian 32-bit number at offset 24. Size 8000 fits in the two low bytes and the upper
    // two are zero already, so writing 100 and 0 makes the header claim 100 bytes.
    const qsizetype directory = bomb.indexOf(QByteArray::fromHex("504b0102"));
    bomb[directory + 24] = char(100);
    bomb[directory + 25] = char(0);
  }

  const QList<Case> cases{
      {"not a zip", QByteArray("just some text, no archive at all"), "no zip archive"},
      {"cut short", good.left(good.size() - 30), "no zip archive"},
      {"bad checksum", badSum.Bytes(), "checksum"},
      {"encrypted", locked.Bytes(), "encrypted"},
      {"unknown method", bzip.Bytes(), "not read"},
      {"too many files", tooMany.Bytes(), "more than 4 files"},
      {"one entry too big", entryTooBig.Bytes(), "larger than allowed"},
      {"entries too big together", togetherTooBig.Bytes(), "larger than allowed"},
      {"unpacks past its size", bomb, "stated size"},
      {"archive too big", QByteArray(64 * 1024 + 1, 'p'), "larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    // The result converts to false on refusal. The reason is then matched as a part of the error
    // text, which makes sure the archive was refused for the intended cause and not by some
    // earlier check.
    EXPECT_FALSE(ZipReader::ReadAll(WriteBytes(c.bytes), kLimits, &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
  }
}

TEST_F(ZipReaderTest, AMissingFileIsAnError) {
  QString error;
  // The path is never created in this test's own folder, so opening it has to fail with a filled
  // error text.
  EXPECT_FALSE(ZipReader::ReadAll(dir.filePath("none.zip"), kLimits, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
