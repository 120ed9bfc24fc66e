// The online update's engine: the information page, the version comparison, Main/Update.dat, and
// the check and unpacking of a downloaded archive.

#include "console/update_archive.h"
#include "console/update_check.h"
#include "platform/program_folder.h"
#include "platform/zlb_archive.h"
#include "tests/fixtures/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

// These tests follow an update along its path: the information page becomes tags, the tags an
// offer, and the offer's version is compared with the one built from Update.dat. A downloaded
// archive is then checked against the signature and version of its offer before its files are put
// in place. The program folder and the trusted key are set for the whole process, so a test or
// fixture that sets them also sets them back. The archive tests sign with a key pair made anew for
// each test.
TEST(UpdateInfoPageTest, ReadsOneTagPerMetaNameLine) {
  // Both kinds of line end and both spellings of the content attribute are read. The start of the
  // line is matched exactly, so the lower-case meta line gives no tag. Tag names keep their case,
  // so mxversion is a tag of its own beside mxVersion.
  const QByteArray page =
      "<HTML><HEAD>\r\n"
      "<META NAME=\"mxProduct\" CONTENT=\"T.E.L.V Zodozade Meridane\">\r\n"
      "<META NAME=\"mxVersion\" content=\"1.2.3.4.8\">\r\n"
      "<META NAME=\"mxDownload\" CONTENT=\"http://127.0.0.1:8080/ServerFiles/Updates.telv\">\n"
      "<META NAME=\"mxClientSideName\" CONTENT=\"Updates.telv\">\n"
      "<meta name=\"mxAuthor\" CONTENT=\"ignored: not the exact case\">\n"
      "<META NAME=\"mxversion\" CONTENT=\"9.9.9.9.9\">\n"
      "<TITLE>Meta</TITLE></HEAD></HTML>\n";
  const QMap<QString, QString> tags = UpdateCheck::ParseInfoPage(page);
  const QMap<QString, QString> expected = {
      {"mxProduct", "T.E.L.V Zodozade Meridane"},
      {"mxVersion", "1.2.3.4.8"},
      {"mxDownload", "http://127.0.0.1:8080/ServerFiles/Updates.telv"},
      {"mxClientSideName", "Updates.telv"},
      {"mxversion", "9.9.9.9.9"},
  };
  EXPECT_EQ(tags, expected);

  QString error;
  const auto offer = UpdateCheck::ReadOffer(tags, &error);
  ASSERT_TRUE(offer) << error.toStdString();
  EXPECT_EQ(offer->version, "1.2.3.4.8") << "tag names are compared exactly";
  EXPECT_TRUE(UpdateCheck::DownloadProblem(*offer).isEmpty());
}

TEST(UpdateInfoPageTest, OffersThatCannotBeUsedAreNamed) {
  // An offer can fail at two points: ReadOffer gives none if the version or product is missing,
  // while DownloadProblem objects to an offer that was read but cannot be fetched. A row fills the
  // message of one of them.
  struct Case {
    const char* what;
    QMap<QString, QString> tags;
    QString offerError;      // from ReadOffer
    QString downloadError;   // from DownloadProblem, when there is an offer
  };
  // A complete set of tags. Each variant below spoils one tag, so its message can have only that
  // cause.
  const QMap<QString, QString> full = {{"mxProduct", "P"}, {"mxVersion", "1.0.0.0.2"},
                                       {"mxDownload", "http://h/u"}, {"mxClientSideName", "Updates.telv"}};
  QMap<QString, QString> noVersion = full;
  noVersion.remove("mxVersion");
  QMap<QString, QString> noProduct = full;
  // A product made of spaces counts as missing.
  noProduct["mxProduct"] = "  ";
  QMap<QString, QString> otherName = full;
  // Only the one expected file name is accepted, so the page cannot choose where the download is
  // stored.
  otherName["mxClientSideName"] = "../Meridane";
  QMap<QString, QString> noDownload = full;
  noDownload.remove("mxDownload");
  QMap<QString, QString> localFile = full;
  // A well-formed address is not enough: it must be a web address, and the file scheme is refused.
  localFile["mxDownload"] = "file:///etc/passwd";
  const QList<Case> cases = {
      {"no version", noVersion, "the update information names no mxVersion", {}},
      {"blank product", noProduct, "the update information names no mxProduct", {}},
      {"another file name", otherName, {}, "the update information names the download ../Meridane, not Updates.telv"},
      {"no download", noDownload, {}, "the update information names no mxDownload"},
      {"a local file", localFile, {},
       "the update information names no web address to download from: file:///etc/passwd"},
  };
  for (const Case& item : cases) {
    QString error;
    const auto offer = UpdateCheck::ReadOffer(item.tags, &error);
    // An empty offerError means that an offer is expected. Only then is there anything to pass to
    // DownloadProblem.
    EXPECT_EQ(offer.has_value(), item.offerError.isEmpty()) << item.what;
    EXPECT_EQ(error.toStdString(), item.offerError.toStdString()) << item.what;
    if (offer) {
      EXPECT_EQ(UpdateCheck::DownloadProblem(*offer).toStdString(), item.downloadError.toStdString()) << item.what;
    }
  }
}

TEST(UpdateInfoPageTest, AddressGetsThePageAndTheUpdatePort) {
  // A bare host name gets the http scheme and port 696. An address that brings its own scheme and
  // port keeps them, as the second check shows with 8080.
  EXPECT_EQ(UpdateCheck::UpdateInfoPage("update.example.org").toString(),
            "http://update.example.org:696/ServerFiles/Meta.dat");
  EXPECT_EQ(UpdateCheck::UpdateInfoPage("http://127.0.0.1:8080").toString(),
            "http://127.0.0.1:8080/ServerFiles/Meta.dat");
}

TEST(UpdateVersionTest, ComparesNumbersPairByPair) {
  struct Case {
    const char* server;
    const char* current;
    bool newer;
  };
  // In the two rows with "x" the third part is read as 0. Against 1.2.0.4.7 it is equal, so the
  // last pair, 8 against 7, decides. Against 1.2.1.4.7 the 0 is already lower, and the larger last
  // number no longer matters.
  const Case cases[] = {
      {"1.2.3.4.8", "1.2.3.4.7", true},
      {"1.2.3.4.7", "1.2.3.4.7", false},
      {"1.2.3.4.6", "1.2.3.4.7", false},
      {"1.2.3.4.10", "1.2.3.4.9", true},   // numbers, not text
      {"1.3.0.0.0", "1.2.9.9.9", true},    // the first unequal pair decides
      {"1.2.9.9.9", "1.3.0.0.0", false},
      {"1.2.x.4.8", "1.2.0.4.7", true},    // a part that is no number counts as 0
      {"1.2.x.4.8", "1.2.1.4.7", false},
      {"1.2.3.4", "1.2.3.4.0", false},     // a missing part counts as 0
  };
  for (const Case& item : cases) {
    EXPECT_EQ(UpdateCheck::IsNewerVersion(item.server, item.current), item.newer)
        << item.server << " against " << item.current;
  }
}

// Points the program's paths at an empty temporary folder for one test, so nothing is read from or
// written to a real installation, and clears the setting afterwards.
struct UpdateFolderTest : ::testing::Test {
  QTemporaryDir dir;
  void SetUp() override { Paths::SetProgramFolder(dir.path()); }
  void TearDown() override { Paths::SetProgramFolder({}); }
};

TEST_F(UpdateFolderTest, UpdateDatGivesTheBuildSuffixAndCommand) {
  QString error;
  // A missing file gives no result and a message, which differs from the short file below.
  EXPECT_FALSE(UpdateCheck::ReadUpdateDat(&error));
  EXPECT_FALSE(error.isEmpty());

  // The position of a line decides its meaning: the first is not used, the second is the build
  // suffix and the third the command. The CRLF ends must not become part of the values.
  WriteFile(Paths::UpdateDat(), "unused\r\n7\r\nNew answers for greetings\r\n");
  const auto dat = UpdateCheck::ReadUpdateDat(&error);
  ASSERT_TRUE(dat);
  EXPECT_EQ(dat->buildSuffix, "7");
  EXPECT_EQ(dat->updateCommand, "New answers for greetings");
  EXPECT_EQ(UpdateCheck::CurrentVersion("1.2.3.4", *dat), "1.2.3.4.7");

  // A file that is too short still counts as read, and the lines it lacks come back empty.
  WriteFile(Paths::UpdateDat(), "only one line\n");
  const auto shortDat = UpdateCheck::ReadUpdateDat(&error);
  ASSERT_TRUE(shortDat);
  EXPECT_EQ(shortDat->buildSuffix, "");
}

// A fresh program folder can check for updates: it ships the Update.dat of build 0.
TEST(UpdateDatShipped, TheProgramFolderNamesBuildZero) {
  Paths::SetProgramFolder(MERIDANE_PROGRAM_DIR);
  QString error;
  const auto dat = UpdateCheck::ReadUpdateDat(&error);
  // Cleared before the assertion, because a failed ASSERT leaves the test at once and the folder
  // would stay set for the tests that follow.
  Paths::SetProgramFolder({});
  ASSERT_TRUE(dat) << error.toStdString();
  EXPECT_EQ(dat->buildSuffix, "0");
  EXPECT_EQ(UpdateCheck::CurrentVersion("1.0.0.0", *dat), "1.0.0.0.0");
}

// Every file under the folder with a hash of its content.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  // Hidden files are included, so a leftover with a leading dot would be noticed as well. Only
  // files are listed, so an empty folder leaves no trace here.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256);
  }
  return files;
}

// Adds an installed program of build 7 and a fresh key pair to the temporary program folder. The
// offered version ends in 8, one build newer. Archives are made in a second temporary folder, so
// they do not count as changes to the program folder.
struct UpdateArchiveTest : UpdateFolderTest {
  QTemporaryDir downloads;
  QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
  QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
  const QString version = "1.0.0.0.8";

  void SetUp() override {
    UpdateFolderTest::SetUp();
    // sodium_init returns 0 the first time and 1 when the library is already set up, so only a
    // negative value is a failure.
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
    // From here on InstallUpdate accepts what this test's secret key has signed, whatever key the
    // build carries.
    UpdateArchive::SetTrustedKeyForTests(publicKey);
    WriteFile(Paths::MeridaneExe(), "old program");
    WriteFile(Paths::UpdateDat(), "\n7\nold\n");
    WriteFile(Paths::OptionsIni(), "settings\n");
  }
  void TearDown() override {
    UpdateArchive::SetTrustedKeyForTests({});
    UpdateFolderTest::TearDown();
  }

  // An archive of the entries (stored path and name -> content), as the maker packs it.
  QString Pack(const QList<QPair<QString, QByteArray>>& entries) {
    const QString archiveFile = downloads.path() + "/Updates.telv";
    // A test may pack several times under the same name, so the earlier archive is removed first.
    QFile::remove(archiveFile);
    Zlb::ZLBArchive archive;
    archive.Create(archiveFile);
    int n = 0;
    for (const auto& [name, content] : entries) {
      // Each entry gets a numbered source folder, so two entries with the same file name cannot
      // overwrite each other.
      const QString source = downloads.path() + QStringLiteral("/src%1/").arg(n++) + name.section('\\', -1);
      WriteFile(source, content);
      // The part after the last backslash is the file name and the rest is the stored path:
      // "\Main\Update.dat" is stored under "\Main", and "meridane.tmp" under an empty path.
      archive.AddFile(source, name.section('\\', 0, -2));
    }
    return archiveFile;
  }
};

TEST_F(UpdateArchiveTest, SignedArchiveIsUnpackedIntoTheProgramFolder) {
  const QString archiveFile = Pack({{"meridane.tmp", "new program"}, {"\\Main\\Update.dat", "\n8\nnew\n"}});
  UpdateCheck::UpdateOffer offer;
  offer.version = version;
  // The signature covers the version as well as the archive, so it must be made with the version
  // that the offer names.
  offer.signature = UpdateArchive::Sign(archiveFile, version, secretKey);
  QStringList unpacked;
  const UpdateArchive::InstallResult result =
      UpdateArchive::InstallUpdate(archiveFile, offer, [&](const QString& name) { unpacked << name; });
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(result.installed, 2);
  // Names are reported in archive order and without the leading backslash that the second entry
  // was packed with.
  EXPECT_EQ(unpacked, QStringList({"meridane.tmp", "Main\\Update.dat"}));
  // The new files wait under names of their own beside the old ones, which the checks below find
  // unchanged.
  EXPECT_EQ(ReadAll(Paths::NewProgramFile()), "new program");
  EXPECT_EQ(ReadAll(Paths::NewUpdateDat()), "\n8\nnew\n");
  EXPECT_EQ(ReadAll(Paths::UpdateDat()), "\n7\nold\n") << "the updater puts it in place with the program";
  EXPECT_EQ(ReadAll(Paths::MeridaneExe()), "old program") << "the updater replaces the program, not the console";
  EXPECT_FALSE(QFile::exists(archiveFile));
}

// Whatever fails the check is deleted, and the program folder stays as it was to the byte.
TEST_F(UpdateArchiveTest, ArchivesThatFailTheCheckInstallNothing) {
  QByteArray otherPublic(crypto_sign_PUBLICKEYBYTES, '\0');
  QByteArray otherSecret(crypto_sign_SECRETKEYBYTES, '\0');
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(otherPublic.data()),
                      reinterpret_cast<unsigned char*>(otherSecret.data()));
  const QList<QPair<QString, QByteArray>> good = {{"meridane.tmp", "new program"}, {"Main\\Update.dat", "\n8\n"}};

  struct Case {
    const char* what;
    QList<QPair<QString, QByteArray>> entries;
    // A function and not a fixed text, because the archive to be signed exists only once the loop
    // has packed it.
    std::function<QString(const QString& archive)> sign;  // the signature the page carries
    std::function<void(const QString& archive)> afterSigning = {};
    QString error;
  };
  const auto maker = [&](const QString& archive) { return UpdateArchive::Sign(archive, version, secretKey); };
  // The last two rows are properly signed, so their names alone cause the refusal. Both begin with
  // a permitted file, which must not be left behind when the second is refused. The archive signed
  // for 1.0.0.0.7 fails as 1.0.0.0.8 because the version is part of what was signed.
  const QList<Case> cases = {
      {"no signature", good, [](const QString&) { return QString(); }, {}, "the update carries no signature"},
      {"not base64", good, [](const QString&) { return QString("!!not a signature!!"); }, {},
       "the update's signature is malformed"},
      {"signed by someone else", good, [&](const QString& a) { return UpdateArchive::Sign(a, version, otherSecret); },
       {}, "the update's signature does not match"},
      {"an older signed archive offered as newer",
       good, [&](const QString& a) { return UpdateArchive::Sign(a, "1.0.0.0.7", secretKey); }, {},
       "the update's signature does not match"},
      {"changed after signing", good, maker,
       [](const QString& archive) {
         QFile file(archive);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         // Overwrites a single byte and leaves the length as it was, so a comparison of sizes
         // would not notice the change.
         file.seek(3);
         file.write("X");
       },
       "the update's signature does not match"},
      {"a file it may not bring", {{"meridane.tmp", "new"}, {"Main\\Options.ini", "owned"}}, maker, {},
       "the update holds a file it may not bring: Main\\Options.ini"},
      {"a name that climbs out", {{"meridane.tmp", "new"}, {"..\\..\\evil", "owned"}}, maker, {},
       "the update holds a file it may not bring: ..\\..\\evil"},
  };
  // Taken once for all rows, so anything left behind by one refused archive also makes the rows
  // after it fail.
  const QMap<QString, QByteArray> before = Snapshot(dir.path());
  for (const Case& item : cases) {
    const QString archiveFile = Pack(item.entries);
    UpdateCheck::UpdateOffer offer;
    offer.version = version;
    offer.signature = item.sign(archiveFile);
    if (item.afterSigning) item.afterSigning(archiveFile);
    const UpdateArchive::InstallResult result = UpdateArchive::InstallUpdate(archiveFile, offer);
    EXPECT_FALSE(result.ok) << item.what;
    EXPECT_EQ(result.error.toStdString(), item.error.toStdString()) << item.what;
    EXPECT_EQ(result.installed, 0) << item.what;
    EXPECT_FALSE(QFile::exists(archiveFile)) << item.what;
    EXPECT_EQ(Snapshot(dir.path()), before) << item.what;
  }
}

TEST_F(UpdateArchiveTest, ABuildWithoutAKeyRefusesEveryUpdate) {
  // Removes the key the fixture set, which leaves the build's own key, if it has one.
  UpdateArchive::SetTrustedKeyForTests({});
  if (!UpdateArchive::TrustedKey().isEmpty()) GTEST_SKIP() << "this build was configured with the maker's key";
  const QString archiveFile = Pack({{"meridane.tmp", "new program"}});
  UpdateCheck::UpdateOffer offer;
  offer.version = version;
  // The signature is properly made, so the refusal can come only from the missing key.
  offer.signature = UpdateArchive::Sign(archiveFile, version, secretKey);
  const UpdateArchive::InstallResult result = UpdateArchive::InstallUpdate(archiveFile, offer);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error.toStdString(), "this build carries no key to check updates with");
  EXPECT_FALSE(QFile::exists(Paths::NewProgramFile()));
}

}  // namespace
