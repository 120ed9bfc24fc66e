// The maker's road for an update: a signing key, an archive packed and signed with zlbpack, and
// the program's own check accepting exactly that archive for exactly that version.

#include "program_run.h"

#include "console/update_archive.h"
#include "platform/program_folder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ProgramRun;

struct ToolResult {
  int exitCode = -1;
  QString output;
  QString errorText;
};

ToolResult Zlbpack(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(MERIDANE_PROGRAM_DIR) + "/../tools/zlbpack", args);
  ToolResult result;
  if (!process.waitForFinished(30000)) return result;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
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
  EXPECT_EQ(keygen.output.size(), 64);
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther;
  EXPECT_FALSE(QFile::permissions(key) & others) << "the secret key is the maker's alone";
  const QByteArray secret = ReadAll(key);
  EXPECT_EQ(Zlbpack({"keygen", key}).exitCode, 1);
  EXPECT_EQ(ReadAll(key), secret) << "a second keygen never overwrites a key";

  const ToolResult pack = Zlbpack({"pack", archive, maker.path() + "/meridane.tmp", "Main=" + maker.path() + "/Update.dat"});
  ASSERT_EQ(pack.exitCode, 0) << pack.errorText.toStdString();
  const ToolResult again = Zlbpack({"pack", archive, maker.path() + "/meridane.tmp"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.errorText, "zlbpack: " + archive + " already exists in the archive");
  const ToolResult list = Zlbpack({"list", archive});
  EXPECT_EQ(list.output.split('\n'), QStringList({"1 11 11 meridane.tmp", "1 17 17 Main\\Update.dat"}));

  const ToolResult sign = Zlbpack({"sign", archive, "1.0.0.0.8", key});
  ASSERT_EQ(sign.exitCode, 0) << sign.errorText.toStdString();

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
  EXPECT_EQ(ReadAll(program.path() + "/Main/Update.dat"), "\n8\nnew greetings\n");
}

}  // namespace
