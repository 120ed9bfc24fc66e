// The maker's road for an update: a signing key, an archive packed and signed with zlbpack, and
// the program's own check accepting exactly that archive for exactly that version.

#include "program_run.h"

#include "console/update_archive.h"
#include "platform/program_folder.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ProgramRun;

// The exit code stays -1 when the tool could not be started, ran out of time or crashed, so a
// check against 0 or 1 fails in those cases.
struct ToolResult {
  int exitCode = -1;
  QString output;
  QString errorText;
};

// Runs the packer from the tools folder beside the program folder and collects both streams. It
// records no test failure itself, so callers have to check the exit code.
ToolResult Zlbpack(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(MERIDANE_PROGRAM_DIR) + "/../tools/zlbpack", args);
  ToolResult result;
  // False also when the process never started. The default result then goes back with empty texts,
  // and the destructor of QProcess kills a tool that is still running.
  if (!process.waitForFinished(30000)) return result;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Without the trailing newline, splitting the output gives one element per printed line and the
  // length of the key counts its digits alone.
  result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  result.errorText = QString::fromUtf8(process.readAllStandardError()).trimmed();
  return result;
}

TEST(ZlbpackTest, PacksAndSignsAnUpdateTheProgramAccepts) {
  QTemporaryDir maker;
  QTemporaryDir program;
  const QString key = maker.path() + "/maker.key";
  const QString archive = maker.path() + "/Updates.telv";
  WriteFile(maker.path() + "/meridane.tmp", "new program");
  WriteFile(maker.path() + "/Update.dat", "\n8\nnew greetings\n");

  const ToolResult keygen = Zlbpack({"keygen", key});
  ASSERT_EQ(keygen.exitCode, 0) << keygen.errorText.toStdString();
  // 64 hex digits, decoded further down to the 32 bytes that the program's check is told to trust.
  EXPECT_EQ(keygen.output.size(), 64);
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther;
  EXPECT_FALSE(QFile::permissions(key) & others) << "the secret key is the maker's alone";
  const QByteArray secret = ReadAll(key);
  EXPECT_EQ(Zlbpack({"keygen", key}).exitCode, 1);
  EXPECT_EQ(ReadAll(key), secret) << "a second keygen never overwrites a key";

  // The "Main=" prefix files Update.dat under Main in the archive, while meridane.tmp goes to its
  // top level.
  const ToolResult pack = Zlbpack({"pack", archive, maker.path() + "/meridane.tmp", "Main=" + maker.path() + "/Update.dat"});
  ASSERT_EQ(pack.exitCode, 0) << pack.errorText.toStdString();
  const ToolResult again = Zlbpack({"pack", archive, maker.path() + "/meridane.tmp"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.errorText, "zlbpack: " + archive + " already exists in the archive");
  const ToolResult list = Zlbpack({"list", archive});
  // Both files are stored as they are, so the two sizes match: 11 bytes for "new program", 17 for
  // the Update.dat text with its three newlines. Two entries also show that the refused second
  // pack added nothing.
  EXPECT_EQ(list.output.split('\n'), QStringList({"1 11 11 meridane.tmp", "1 17 17 Main\\Update.dat"}));

  const ToolResult sign = Zlbpack({"sign", archive, "1.0.0.0.8", key});
  ASSERT_EQ(sign.exitCode, 0) << sign.errorText.toStdString();

  // The program folder and the trusted key outlive this test, so both are reset before the result
  // is checked. An ASSERT between setting and resetting them would return early and leave them set
  // for later tests.
  Paths::SetProgramFolder(program.path());
  UpdateArchive::SetTrustedKeyForTests(QByteArray::fromHex(keygen.output.toLatin1()));
  UpdateCheck::UpdateOffer offer;
  offer.version = "1.0.0.0.8";
  offer.signature = sign.output;
  const UpdateArchive::InstallResult result = UpdateArchive::InstallUpdate(archive, offer);
  UpdateArchive::SetTrustedKeyForTests({});
  Paths::SetProgramFolder({});
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(ReadAll(program.path() + "/meridane.tmp"), "new program");
  EXPECT_EQ(ReadAll(program.path() + "/Main/Update.dat.new"), "\n8\nnew greetings\n") << "for the updater";
}

// The packer's archives against a reader and writer of the format that share no code with ours.
TEST(ZlbpackTest, ItsArchivesAndAnIndependentReadersAgree) {
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString reference = QStringLiteral(MERIDANE_SOURCE_DIR) + "/tests/platform/zlb_reference.py";
  QTemporaryDir dir;
  // The 58-byte phrase is added 354 times, which gives 20532 bytes, then cut to 20480. Such
  // repetition compresses, while the single byte of one.bin is stored, so one archive covers both
  // methods.
  QByteArray text;
  while (text.size() < 20480) text += "Question responses and standard responses, over and over. ";
  text.truncate(20480);
  WriteFile(dir.path() + "/one.bin", "x");
  WriteFile(dir.path() + "/text.sql", text);

  const QString ours = dir.path() + "/ours.xpt";
  const ToolResult pack = Zlbpack({"pack", ours, dir.path() + "/one.bin", dir.path() + "/text.sql"});
  ASSERT_EQ(pack.exitCode, 0) << pack.errorText.toStdString();
  QDir().mkpath(dir.path() + "/read");
  QProcess reader;
  reader.start(python, {reference, "read", ours, dir.path() + "/read"});
  ASSERT_TRUE(reader.waitForFinished(30000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();  // it checks both CRCs
  // The compressed size depends on the compressor, so it is taken from the third field of the
  // packer's own listing. For the stored entry the reader shows csize=0, where the lister repeats
  // the full size.
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split('\n'),
            QStringList({"trailer version=2 count=2 packed=1 start=0",
                         "entry 0 name=one.bin path= zeropath=1 size=1 csize=0 method=1 level=0",
                         QString("entry 1 name=text.sql path= zeropath=1 size=20480 csize=%1 method=0 level=3")
                             .arg(Zlbpack({"list", ours}).output.split('\n').value(1).section(' ', 2, 2))}));
  // The reader names the unpacked files by entry number.
  EXPECT_EQ(ReadAll(dir.path() + "/read/0"), "x");
  EXPECT_EQ(ReadAll(dir.path() + "/read/1"), text);

  // Theirs, with 100 bytes in front, read by the packer's lister.
  const QString theirs = dir.path() + "/theirs.xpt";
  // The packer's own archive starts at 0, so this one makes the lister find entries that lie
  // behind other bytes.
  QProcess writer;
  writer.start(python, {reference, "write", theirs, "100", "one.bin=" + dir.path() + "/one.bin",
                        "text.sql=" + dir.path() + "/text.sql"});
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  const ToolResult list = Zlbpack({"list", theirs});
  ASSERT_EQ(list.exitCode, 0) << list.errorText.toStdString();
  const QStringList lines = list.output.split('\n');
  // Has to stop the test, since the lines are indexed next.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "1 1 1 one.bin");
  // The other writer may compress to a different size, so that field is left unchecked.
  EXPECT_TRUE(lines[1].startsWith("0 20480 ") && lines[1].endsWith(" text.sql")) << lines[1].toStdString();
}

}  // namespace
