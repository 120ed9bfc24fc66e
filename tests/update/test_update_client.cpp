// The online update as the console runs it, against a local HTTP server: the monthly and the
// manual check, the question, the download into a private folder, the archive's check before the
// bot is stopped, the unpacking and the hand-over to the updater, and every way it can fail.

#include "console/online_update.h"
#include "console/startup_state.h"
#include "console/update_archive.h"
#include "console/update_check.h"
#include "core/db_account.h"
#include "fixtures/fixture_support.h"
#include "fixtures/test_dialogs.h"
#include "http_test_server.h"
#include "irc/irc_link_fixture.h"
#include "platform/db_server.h"
#include "platform/error_guard.h"
#include "platform/program_folder.h"
#include "platform/secret_store.h"
#include "platform/shared_helpers.h"
#include "platform/time_source.h"
#include "platform/zlb_archive.h"
#include "tests/fixtures/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <sodium.h>

#include <gtest/gtest.h>

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

const QString kArchivePath = QStringLiteral("/ServerFiles/Updates.telv");
const QString kPagePath = QStringLiteral("/ServerFiles/Meta.dat");
const QString kVersion = QStringLiteral("1.2.3.4");
const QByteArray kOldUpdateDat = "\r\n7\r\nNew greetings\r\n";
const QByteArray kNewUpdateDat = "\r\n8\r\nNew answers\r\n";
const QString kDownloadError = QStringLiteral("A.I. > Cannot download update(s) - download error.");
const QString kAfterDownloadError = QStringLiteral("Error: \"AfterDownload\", Filename: \"Updates.telv\".");

// Every file under the folder with a hash of its content, but the month of the last check, which
// every check records.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path == Paths::UpdateCheckDat()) continue;
    files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256);
  }
  return files;
}

// The process has ended (gone, or a zombie that nobody has collected yet).
bool Ended(qint64 pid) {
  const QByteArray stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
  const qsizetype close = stat.lastIndexOf(')');
  return stat.isEmpty() || stat.mid(close + 2, 1) == "Z";
}

QString OptionsLine(int line) {
  return QString::fromUtf8(ReadAll(Paths::OptionsIni())).split('\n').value(line - 1);
}

class UpdateClientTest : public IrcLinkTest {
 protected:
  void SetUp() override {
    IrcLinkTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(scratch.isValid());
    Paths::SetProgramFolder(folder.path());
    WriteFile(Paths::UpdateDat(), kOldUpdateDat);
    WriteFile(Paths::MeridaneExe(), "old program");
    // An updater that only tells that it was started, with what and where.
    WriteFile(Paths::UpdaterExe(), "#!/bin/sh\necho \"$(pwd) $*\" > \"" + UpdaterRan().toUtf8() + "\"\n");
    QFile(Paths::UpdaterExe()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
    UpdateArchive::SetTrustedKeyForTests(publicKey);

    ASSERT_TRUE(http.Start());
    core.Part<StartupState>().VersionText = kVersion;
    core.settings.SetText("serverlink", http.Address());
    update.serverlinkChange();
    update.view.showProgressBar = [this](bool shown) { progressShown << shown; };
    update.view.setProgress = [this](qint64 maximum, qint64 position) { progress << qMakePair(maximum, position); };
    update.view.hideOptionsPanel = [this] { panelHidden = true; };
    update.view.closeMainConsole = [this] { ++closes; };
    core.seams.isMainConsoleActive = [] { return true; };
    core.seams.showLogView = [this](bool shown) { logViewShown = shown; };
    InstallUpdateHandlers(core, update);
    TimeSource::SetNowForTests(QDateTime(QDate(2026, 4, 15), QTime(10, 0)));
    dialogs = std::make_unique<TestDialogs>();
  }

  void TearDown() override {
    for (QTimer* timer : {&core.timers.Timer5, &core.timers.Timer6, &core.timers.Timer3, &core.timers.Timer1})
      timer->stop();
    UpdateArchive::SetTrustedKeyForTests({});
    TimeSource::SetNowForTests({});
    TestDb::Get().UseProgramFolder();
    IrcLinkTest::TearDown();
  }

  QString UpdaterRan() const { return folder.filePath("updater-ran"); }

  // An archive of the entries (stored path and name -> content), as the maker packs it.
  QByteArray Pack(const Entries& entries) {
    const QString archiveFile = scratch.filePath("packed.telv");
    QFile::remove(archiveFile);
    Zlb::ZLBArchive archive;
    archive.Create(archiveFile);
    int n = 0;
    for (const auto& [name, content] : entries) {
      const QString source = scratch.filePath(QStringLiteral("src%1/").arg(n++) + name.section('\\', -1));
      WriteFile(source, content);
      archive.AddFile(source, name.section('\\', 0, -2));
    }
    archive.Close();
    return ReadAll(archiveFile);
  }
  QByteArray GoodArchive() { return Pack({{"meridane.tmp", "new program"}, {"Main\\Update.dat", kNewUpdateDat}}); }

  QString Sign(const QByteArray& archive, const QString& version) {
    const QString file = scratch.filePath("signed.telv");
    WriteFile(file, archive);
    return UpdateArchive::Sign(file, version, secretKey);
  }

  // The server's information page offering the version, and the archive behind it.
  void Offer(const QString& version, const QByteArray& archive, const QString& signature,
             const QString& download = {}) {
    const QString address = download.isEmpty() ? http.Url(kArchivePath) : download;
    const QString page = QStringLiteral(
                             "<HTML><HEAD>\r\n"
                             "<META NAME=\"mxProduct\" CONTENT=\"T.E.L.V Zodozade Meridane\">\r\n"
                             "<META NAME=\"mxVersion\" CONTENT=\"%1\">\r\n"
                             "<META NAME=\"mxDownload\" CONTENT=\"%2\">\r\n"
                             "<META NAME=\"mxClientSideName\" CONTENT=\"Updates.telv\">\r\n"
                             "<META NAME=\"mxSignature\" CONTENT=\"%3\">\r\n"
                             "</HEAD></HTML>\r\n")
                             .arg(version, address, signature);
    http.Serve(kPagePath, {page.toUtf8()});
    http.Serve(kArchivePath, {archive});
  }
  void OfferSigned(const QString& version) {
    const QByteArray archive = GoodArchive();
    Offer(version, archive, Sign(archive, version));
  }

  TestDialogs& Dialogs() { return *dialogs; }

  bool WaitUntilIdle() { return ProcessEventsUntil([&] { return !update.Busy(); }, 20000); }
  int LogCount(const QString& line) const { return core.log.Lines().count(line); }

  // The download folder as the archive is asked for.
  void WatchDownloadFolder() {
    http.onRequest = [this](const QString& path) {
      if (path == kArchivePath) downloadFolder = update.DownloadFolder();
    };
  }

  QTemporaryDir folder;
  QTemporaryDir scratch;
  QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
  QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
  HttpTestServer http;
  OnlineUpdate update{core};
  // Answers the questions to come (Yes when none is left) and keeps what was shown.
  std::unique_ptr<TestDialogs> dialogs;
  QList<bool> progressShown;
  QList<QPair<qint64, qint64>> progress;
  bool panelHidden = false;
  bool logViewShown = false;
  int closes = 0;
  QString downloadFolder;
};

TEST_F(UpdateClientTest, TheSameVersionOnlyAsksForTheInformationPage) {
  struct Case {
    const char* what;
    bool manual;
    QStringList shown;
  };
  const QList<Case> cases = {
      {"manual check", true, {kManualCheckQuestion, kLatestVersionText}},
      {"automatic monthly check", false, {}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    OfferSigned(kVersion + ".7");
    http.requested.clear();
    Dialogs().shown.clear();
    core.log.TakeLines();
    core.timers.Timer4.stop();
    if (item.manual) {
      update.SXSkinButton19Click();
    } else {
      QFile::remove(Paths::UpdateCheckDat());
      core.settings.SetBox("CheckBox14", true);
      core.Part<StartupState>().SilentUpdateCheck = 1;
      update.Timer5Timer();
    }
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(http.requested, QStringList{kPagePath});
    EXPECT_EQ(Dialogs().shown, item.shown);
    EXPECT_EQ(core.log.Lines(), QStringList({"A.I. > Update command: New greetings", "A.I. > Please wait!",
                                             "A.I. > Checking for T.E.L.V™ update(s)..",
                                             "A.I. > There is no update(s) for current T.E.L.V™ version."}));
    EXPECT_TRUE(logViewShown);
    EXPECT_TRUE(core.timers.Timer4.isActive()) << "offline, the idle view comes back";
  }
}

TEST_F(UpdateClientTest, ADeclinedUpdateIsNotDownloaded) {
  OfferSigned(kVersion + ".8");
  Dialogs().answers = {Dialogs::Answer::Yes, Dialogs::Answer::No};
  update.SXSkinButton19Click();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(Dialogs().shown, QStringList({kManualCheckQuestion, DownloadQuestion(kVersion + ".8")}));
  EXPECT_EQ(http.requested, QStringList{kPagePath});
  EXPECT_EQ(core.log.Lines().mid(core.log.Lines().size() - 3),
            QStringList({"A.I. > Update(s) for T.E.L.V™ available.",
                         "A.I. > Current version: 1.2.3.4.7 -> New version: 1.2.3.4.8",
                         "A.I. > Updating cancelled by user."}));
  EXPECT_EQ(progressShown, QList<bool>{false});
  EXPECT_TRUE(core.timers.Timer4.isActive());
  EXPECT_EQ(ReadAll(Paths::UpdateDat()), kOldUpdateDat);
}

TEST_F(UpdateClientTest, ABuildWithoutAnUpdateKeySaysSoAndDownloadsNothing) {
  UpdateArchive::SetTrustedKeyForTests({});
  if (UpdateArchive::HasTrustedKey()) GTEST_SKIP() << "this build carries an update key";
  OfferSigned(kVersion + ".8");
  update.SXSkinButton19Click();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(Dialogs().shown, QStringList({kManualCheckQuestion, kNoUpdateKeyText}));
  EXPECT_EQ(http.requested, QStringList{kPagePath});
  EXPECT_EQ(core.log.Lines().last(), "A.I. > " + kNoUpdateKeyText);
  EXPECT_TRUE(core.timers.Timer4.isActive());
  EXPECT_EQ(ReadAll(Paths::UpdateDat()), kOldUpdateDat);
}

// A check whose month and year have had a check already does not run again, whatever month the
// settings were last saved in.
TEST_F(UpdateClientTest, TheMonthlyCheckGoesByTheMonthAndYearOfTheLastCheck) {
  struct Case {
    const char* what;
    QString lastCheck;  // empty: none recorded
    bool automatic;
    Dialogs::Answer answer;
    bool asked;
    bool checked;
  };
  const QList<Case> cases = {
      {"never checked, automatic updates", "", true, Dialogs::Answer::Yes, false, true},
      {"checked this month", "2026-04", true, Dialogs::Answer::Yes, false, false},
      {"checked in this month of last year", "2025-04", true, Dialogs::Answer::Yes, false, true},
      {"checked last month, asked, yes", "2026-03", false, Dialogs::Answer::Yes, true, true},
      {"checked last month, asked, no", "2026-03", false, Dialogs::Answer::No, true, false},
      {"checked this month, not asked again", "2026-04", false, Dialogs::Answer::Yes, false, false},
  };
  OfferSigned(kVersion + ".7");
  // The settings were saved this month: that says nothing about the last check.
  core.settings.SetText("SavedMonth", "04");
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    QFile::remove(Paths::UpdateCheckDat());
    if (!item.lastCheck.isEmpty()) WriteFile(Paths::UpdateCheckDat(), item.lastCheck.toUtf8() + "\n");
    http.requested.clear();
    Dialogs().shown.clear();
    Dialogs().answers = {item.answer};
    core.timers.Timer1.stop();
    core.settings.SetBox("CheckBox14", item.automatic);
    core.Part<StartupState>().SilentUpdateCheck = item.automatic ? 1 : 0;

    update.Timer5Timer();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(!Dialogs().shown.isEmpty() && Dialogs().shown.first() == kMonthlyCheckQuestion, item.asked);
    EXPECT_EQ(http.requested, item.checked ? QStringList{kPagePath} : QStringList());
    EXPECT_EQ(UpdateCheck::LastCheckMonth(), "2026-04");
    EXPECT_TRUE(core.timers.Timer1.isActive());
    EXPECT_FALSE(core.timers.Timer5.isActive());
  }
}

// With no update address set (a first start) there is nothing to check: the monthly check and the
// button each say so in one console line, ask nothing and fetch nothing; the button, which the
// owner pressed while the log may be out of sight, says it in a box as well.
TEST_F(UpdateClientTest, WithNoAddressSetNothingIsCheckedOrAsked) {
  OfferSigned(kVersion + ".8");
  const QString line = "A.I. > " + kNoUpdateAddressText;
  for (const QString& address : {QString(), QString("   ")}) {
    core.settings.SetText("serverlink", address);
    update.serverlinkChange();
    for (const bool automatic : {true, false}) {
      SCOPED_TRACE(automatic ? "automatic updates" : "asked first");
      QFile::remove(Paths::UpdateCheckDat());
      core.settings.SetBox("CheckBox14", automatic);
      core.Part<StartupState>().SilentUpdateCheck = automatic ? 1 : 0;
      Dialogs().shown.clear();
      core.log.TakeLines();
      update.Timer5Timer();
      ASSERT_TRUE(WaitUntilIdle());
      EXPECT_TRUE(Dialogs().shown.isEmpty()) << Dialogs().shown.join(" | ").toStdString();
      EXPECT_EQ(core.log.Lines(), QStringList{line});
      EXPECT_TRUE(core.timers.Timer1.isActive());

      update.SXSkinButton19Click();
      ASSERT_TRUE(WaitUntilIdle());
      EXPECT_EQ(Dialogs().shown, QStringList{kNoUpdateAddressText});
      EXPECT_EQ(core.log.Lines(), QStringList(2, line));
      EXPECT_TRUE(http.requested.isEmpty());
    }
  }
}

TEST_F(UpdateClientTest, WithoutUpdateDatTheCheckEndsBeforeAnythingIsFetched) {
  OfferSigned(kVersion + ".8");
  QFile::remove(Paths::UpdateDat());
  Platform::Guarded("SXSkinButton19Click", [this] { update.SXSkinButton19Click(); });
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_TRUE(http.requested.isEmpty());
  ASSERT_EQ(Dialogs().shown.size(), 2);
  EXPECT_TRUE(Dialogs().shown[1].contains("Update.dat")) << Dialogs().shown[1].toStdString();
  EXPECT_FALSE(update.Busy());
}

// A download that fails in any way: the console line, the message of a check with messages, the
// console given back (the idle view, the reconnect and join timers the download held), nothing
// of the download left and nothing of the program folder changed.
TEST_F(UpdateClientTest, AFailedDownloadGivesTheConsoleBack) {
  struct Case {
    const char* what;
    std::function<void()> serve;
    QString reason;  // a console line of its own, when the transfer was cut off by us
    bool capped = false;  // the largest update taken is one byte short of the archive
  };
  const QByteArray archive = GoodArchive();
  const QString offered = kVersion + ".8";
  const QString signature = Sign(archive, offered);
  const QString tooLarge = QStringLiteral("A.I. > The update is larger than an update may be.");
  const QList<Case> cases = {
      {"the archive is not there",
       [&] {
         Offer(offered, archive, signature);
         http.Serve(kArchivePath, {"gone", 404});
       }},
      {"the link breaks half-way",
       [&] {
         Offer(offered, archive, signature);
         http.Serve(kArchivePath, {archive, 200, true, {}, archive.size() / 2});
       }},
      {"larger than an update may be, as announced", [&] { Offer(offered, archive, signature); }, tooLarge, true},
      {"larger than an update may be, unannounced",
       [&] {
         Offer(offered, archive, signature);
         http.Serve(kArchivePath, {archive, 200, false});
       },
       tooLarge, true},
      {"an address that is no web address", [&] { Offer(offered, archive, signature, "file:///etc/passwd"); },
       "A.I. > The update information names no web address to download from: file:///etc/passwd."},
  };
  const QMap<QString, QByteArray> before = Snapshot(folder.path());
  WatchDownloadFolder();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    item.serve();
    update.maxDownloadBytes = item.capped ? archive.size() - 1 : OnlineUpdate::kMaxDownloadBytes;
    core.log.TakeLines();
    Dialogs().shown.clear();
    downloadFolder.clear();
    // An automatic check holds the reconnect and the join while it downloads.
    QFile::remove(Paths::UpdateCheckDat());
    core.settings.SetBox("CheckBox14", true);
    core.Part<StartupState>().SilentUpdateCheck = 1;
    for (QTimer* timer : {&core.timers.irc_connector, &core.timers.joiner}) timer->start(3600000);
    core.timers.Timer4.stop();

    update.Timer5Timer();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(LogCount(kDownloadError), 1);
    if (!item.reason.isEmpty()) EXPECT_EQ(LogCount(item.reason), 1);
    EXPECT_EQ(LogCount("A.I. > Download complete."), 0);
    EXPECT_EQ(Dialogs().shown, QStringList{kAfterDownloadError});
    EXPECT_TRUE(core.timers.irc_connector.isActive());
    EXPECT_TRUE(core.timers.joiner.isActive());
    EXPECT_TRUE(core.timers.Timer4.isActive());
    EXPECT_EQ(core.Part<StartupState>().DownloadFinished, 0);
    EXPECT_FALSE(core.timers.Timer6.isActive());
    if (!downloadFolder.isEmpty()) EXPECT_FALSE(QFileInfo::exists(downloadFolder));
    EXPECT_EQ(Snapshot(folder.path()), before);
  }
}

// What the update server sends is checked before anything of it is installed: an archive that
// fails is deleted, the program folder stays as it was, the bot is not stopped and no updater runs.
TEST_F(UpdateClientTest, AnArchiveThatFailsItsCheckChangesNothing) {
  struct Case {
    const char* what;
    Entries entries;
    std::function<void(QByteArray& archive)> afterSigning;
    QString signedVersion;
    QString refusal;
  };
  const Entries good = {{"meridane.tmp", "new program"}, {"Main\\Update.dat", kNewUpdateDat}};
  const QString offered = kVersion + ".8";
  const QList<Case> cases = {
      {"one byte flipped", good, [](QByteArray& archive) { archive[5] = char(archive[5] ^ 0x01); }, offered,
       "the update's signature does not match"},
      {"an entry that climbs out", {{"meridane.tmp", "new program"}, {"..\\evil", "owned"}}, {}, offered,
       "the update holds a file it may not bring: ..\\evil"},
      {"an older signed update offered as this one", good, {}, kVersion + ".6",
       "the update's signature does not match"},
      {"the program without its Update.dat", {{"meridane.tmp", "new program"}}, {}, offered,
       "the update lacks Main\\Update.dat"},
  };
  const QMap<QString, QByteArray> before = Snapshot(folder.path());
  WatchDownloadFolder();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    QByteArray archive = Pack(item.entries);
    const QString signature = Sign(archive, item.signedVersion);
    if (item.afterSigning) item.afterSigning(archive);
    Offer(offered, archive, signature);
    core.log.TakeLines();
    downloadFolder.clear();
    controls.clear();

    update.SXSkinButton19Click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(LogCount("A.I. > Download complete."), 1);
    EXPECT_EQ(LogCount("A.I. > The update was refused and deleted: " + item.refusal + "."), 1)
        << core.log.Lines().join('\n').toStdString();
    ASSERT_FALSE(downloadFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloadFolder));
    EXPECT_EQ(Snapshot(folder.path()), before);
    EXPECT_TRUE(controls.isEmpty()) << "the bot was not stopped";
    EXPECT_EQ(core.Part<StartupState>().DownloadFinished, 0);
    EXPECT_FALSE(core.timers.Timer6.isActive());
    EXPECT_FALSE(core.timers.Timer3.isActive());
    EXPECT_EQ(closes, 0);
  }
  EXPECT_FALSE(QFile::exists(UpdaterRan()));
}

// The unpacking writes Main/Update.dat, which names the installed version, only after the new
// program: when it cannot, the program it unpacked goes again and nothing is handed over.
TEST_F(UpdateClientTest, AnUpdateThatCannotBeUnpackedWholeIsNotHandedOver) {
  OfferSigned(kVersion + ".8");
  // Main cannot take Update.dat once the download has been checked.
  http.onRequest = [this](const QString& path) {
    if (path != kArchivePath) return;
    ASSERT_TRUE(QDir().rename(Paths::MainDir(), folder.filePath("Main.kept")));
    WriteFile(Paths::MainDir(), "a file where the folder was");
  };
  update.SXSkinButton19Click();
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(LogCount("A.I. > Installing update(s).."), 1);
  EXPECT_EQ(LogCount("A.I. > Update(s) installed."), 0);
  EXPECT_FALSE(QFile::exists(Paths::NewProgramFile()));
  EXPECT_EQ(ReadAll(folder.filePath("Main.kept/Update.dat")), kOldUpdateDat);
  EXPECT_FALSE(core.timers.Timer3.isActive());
  EXPECT_EQ(core.Part<StartupState>().DownloadFinished, 0) << "the idle view can come back";
  EXPECT_TRUE(core.timers.Timer4.isActive());
  EXPECT_FALSE(QFile::exists(UpdaterRan()));
}

// With the export/import manager in front, the unpacking's progress shows on its ProgressBar1, not
// on the main console's bar behind it.
TEST_F(UpdateClientTest, TheUnpackingShowsItsProgressOnTheManagerWhenTheManagerIsInFront) {
  core.seams.isMainConsoleActive = [] { return false; };
  QList<int> managerProgress;
  update.view.setManagerProgress = [&](int percent) { managerProgress << percent; };
  const QByteArray archive = GoodArchive();
  Offer(kVersion + ".8", archive, Sign(archive, kVersion + ".8"));
  update.SXSkinButton19Click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return closes > 0; }, 20000)) << core.log.Lines().join('\n').toStdString();
  ASSERT_FALSE(managerProgress.isEmpty());
  EXPECT_EQ(managerProgress.last(), 100);
  for (const auto& [maximum, position] : progress)
    EXPECT_EQ(maximum, archive.size()) << "only the download's progress goes to the main console's bar";
}

TEST_F(UpdateClientTest, AnUpdaterThatCannotBeStartedTakesTheUpdateBack) {
  OfferSigned(kVersion + ".8");
  QFile::remove(Paths::UpdaterExe());
  update.SXSkinButton19Click();
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return !update.Busy() && !core.timers.Timer6.isActive() && !core.timers.Timer3.isActive();
  }, 20000));
  ASSERT_GE(Dialogs().shown.size(), 3);
  EXPECT_TRUE(Dialogs().shown.last().startsWith("ShellExecute error #2")) << Dialogs().shown.last().toStdString();
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(OptionsLine(24), "0") << "the next start reports no update";
  EXPECT_EQ(ReadAll(Paths::UpdateDat()), kOldUpdateDat);
  EXPECT_FALSE(QFile::exists(Paths::NewProgramFile()));
  EXPECT_FALSE(QFile::exists(Paths::NewUpdateDat()));
  EXPECT_EQ(ReadAll(Paths::MeridaneExe()), "old program");
}

// While the bot is online, a check that finds the server down shows one message for the check, and
// a declined, failed or refused update costs the bot nothing: it stays on ngircd with its log view.
TEST_F(UpdateClientTest, WhileOnlineAFailedCheckOrUpdateLeavesTheBotConnected) {
  StartServer();
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  const QString reachable = http.Address();

  core.settings.SetText("serverlink", QStringLiteral("http://127.0.0.1:%1").arg(FixtureSupport::FreeLoopbackPort()));
  update.serverlinkChange();
  for (int check = 1; check <= 2; ++check) {
    SCOPED_TRACE(check);
    Dialogs().shown.clear();
    core.log.TakeLines();
    update.SXSkinButton19Click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Dialogs().shown, QStringList({kManualCheckQuestion, kUpdateServerOfflineText}));
    EXPECT_EQ(LogCount(kDownloadError), 1);
  }

  struct Case {
    const char* what;
    QList<Dialogs::Answer> answers;
    std::function<void(QByteArray& archive)> change;
    QString line;
  };
  const QList<Case> cases = {
      {"declined", {Dialogs::Answer::Yes, Dialogs::Answer::No}, {}, "A.I. > Updating cancelled by user."},
      {"the archive is not there", {}, {}, kDownloadError},
      {"the archive is refused", {}, [](QByteArray& archive) { archive[5] = char(archive[5] ^ 0x01); },
       "A.I. > The update was refused and deleted: the update's signature does not match."},
  };
  core.settings.SetText("serverlink", reachable);
  update.serverlinkChange();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    QByteArray archive = GoodArchive();
    const QString signature = Sign(archive, kVersion + ".8");
    if (item.change) item.change(archive);
    Offer(kVersion + ".8", archive, signature);
    if (item.line == kDownloadError) http.Serve(kArchivePath, {"gone", 404});
    Dialogs().answers = item.answers;
    core.log.TakeLines();
    update.SXSkinButton19Click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(LogCount(item.line), 1);
    EXPECT_FALSE(core.timers.Timer4.isActive()) << "online, the log view stays";
  }

  ASSERT_TRUE(SettleBot());
  EXPECT_TRUE(client.IsConnected());
  EXPECT_FALSE(LogHas("A.I. > IRC server disconnected."));
  EXPECT_TRUE(core.timers.irc_ccheck.isActive());
  EXPECT_FALSE(controls.contains(false)) << "the bot was never stopped";
}

// The whole road with the real updater: a signed update one build newer, the owner's check and
// Yes, the download in a private folder, the unpacking, line 24 "1", the updater putting the new
// program in place, and the new program (the real console, started through a small wrapper)
// reporting the update and setting line 24 back to "0".
TEST_F(UpdateClientTest, ASignedUpdateIsInstalledAndTheNewProgramStarts) {
  const QString version = GetFileVersionText(QString(), QStringLiteral("%d.%d.%d.%d"));
  core.Part<StartupState>().VersionText = version;
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const QString keyBefore = SecretStore::KeyFilePath();
  const QByteArray homeBefore = qgetenv("MERIDANE_HOME");
  const QByteArray scaleBefore = qgetenv("MERIDANE_TIME_SCALE");
  const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
  qint64 newProgram = 0;
  const auto restore = qScopeGuard([&] {
    if (newProgram > 0) {
      ::kill(static_cast<pid_t>(newProgram), SIGKILL);
      FixtureSupport::UnwatchPid(newProgram);
    }
    SecretStore::SetKeyFilePath(keyBefore);
    qputenv("MERIDANE_HOME", homeBefore);
    qputenv("MERIDANE_TIME_SCALE", scaleBefore);
    qputenv("XDG_CONFIG_HOME", configBefore);
  });

  // The program folder as an installed program has it, its brain the test's server; the updater
  // and the new program find it and the account's key through their environment.
  QFile::remove(Paths::UpdaterExe());
  ASSERT_TRUE(QFile::copy(QStringLiteral(MERIDANE_PROGRAM_DIR "/updater"), Paths::UpdaterExe()));
  WriteFile(Paths::SetupDat(), "MySQLZD SERVICE STATUSS = ACTIVATED\nSOFTWARE FIRST RUN = FALSE\n");
  ASSERT_TRUE(DbServer::WriteConfig(TestDb::Get().Port()).ok);
  SecretStore::SetKeyFilePath(config.filePath("meridane/secret.key"));
  ASSERT_TRUE(DbAccount::SavePassword(TestDb::Get().Password()));
  ASSERT_TRUE(core.settings.SaveOptionsFile());
  qputenv("MERIDANE_HOME", folder.path().toUtf8());
  qputenv("MERIDANE_TIME_SCALE", "0.01");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

  const QString pidFile = folder.filePath("new.pid");
  const QString errorFile = folder.filePath("new.err");
  const QByteArray newProgramFile = "#!/bin/sh\necho $$ > \"" + pidFile.toUtf8() + "\"\nexec \"" MERIDANE_PROGRAM_DIR
                                    "/Meridane\" \"$@\" 2>\"" + errorFile.toUtf8() + "\"\n";
  const QByteArray archive = Pack({{"meridane.tmp", newProgramFile}, {"\\Main\\Update.dat", kNewUpdateDat}});
  Offer(version + ".8", archive, Sign(archive, version + ".8"));
  QFile::Permissions folderPermissions;
  QStringList downloaded;
  http.onRequest = [&](const QString& path) {
    if (path != kArchivePath) return;
    downloadFolder = update.DownloadFolder();
    folderPermissions = QFileInfo(downloadFolder).permissions();
    downloaded = QDir(downloadFolder).entryList(QDir::Files);
  };
  core.log.TakeLines();

  QString flagAtClose;
  update.view.closeMainConsole = [&] {
    ++closes;
    flagAtClose = OptionsLine(24);
  };

  // Unattended, every question takes its default: Yes.
  dialogs.reset();
  update.SXSkinButton19Click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return closes > 0; }, 20000)) << core.log.Lines().join('\n').toStdString();

  EXPECT_EQ(core.log.Lines(),
            QStringList({"A.I. > Update command: New greetings", "A.I. > Please wait!",
                         "A.I. > Checking for T.E.L.V™ update(s)..", "A.I. > Update(s) for T.E.L.V™ available.",
                         "A.I. > Current version: " + version + ".7 -> New version: " + version + ".8",
                         "A.I. > Update(s) filename: Updates.telv", "A.I. > Downloading update(s)..",
                         "A.I. > Download complete.", "A.I. > Installing update(s)..", "A.I. > Update 1 installed.",
                         "A.I. > Update 2 installed.", "A.I. > Update(s) installed.", "A.I. > Restarting program.."}));
  EXPECT_EQ(http.requested, QStringList({kPagePath, kArchivePath}));
  EXPECT_TRUE(panelHidden);
  EXPECT_EQ(progressShown, QList<bool>({true, false, true, false}));
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_TRUE(progress.contains(qMakePair(qint64(archive.size()), qint64(archive.size()))));
  EXPECT_EQ(QFileInfo(downloadFolder).absolutePath(), QDir::tempPath());
  EXPECT_EQ(folderPermissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                   QFile::WriteUser | QFile::ExeUser);
  EXPECT_EQ(downloaded, QStringList{"Updates.telv"});
  EXPECT_FALSE(QFileInfo::exists(downloadFolder));
  EXPECT_EQ(ReadAll(Paths::UpdateDat()), kOldUpdateDat) << "it changes only with the program";
  EXPECT_EQ(ReadAll(Paths::NewUpdateDat()), kNewUpdateDat);
  EXPECT_EQ(flagAtClose, "1") << "line 24 is saved before the updater starts";
  EXPECT_EQ(controls, QList<bool>{false}) << "the bot was stopped before the unpacking";
  EXPECT_EQ(core.Part<StartupState>().DownloadFinished, 1);

  // The updater puts the new program in place and starts it; the new console takes the flag back.
  ASSERT_TRUE(ProcessEventsUntil([&] { return ReadAll(pidFile).endsWith('\n'); }, 30000))
      << "the new program did not start";
  newProgram = ReadAll(pidFile).trimmed().toLongLong();
  FixtureSupport::WatchPid(newProgram);
  EXPECT_EQ(ReadAll(Paths::MeridaneExe()), newProgramFile);
  EXPECT_FALSE(QFile::exists(Paths::NewProgramFile()));
  EXPECT_EQ(ReadAll(Paths::UpdateDat()), kNewUpdateDat);
  EXPECT_FALSE(QFile::exists(Paths::NewUpdateDat()));
  const QString reported =
      QStringLiteral("DIALOG: T.E.L.V™: T.E.L.V™ successfully updated to version No. ") + version + ".8.";
  EXPECT_TRUE(ProcessEventsUntil([&] { return QString::fromUtf8(ReadAll(errorFile)).contains(reported); }, 30000))
      << ReadAll(errorFile).toStdString();
  EXPECT_TRUE(ProcessEventsUntil([&] { return OptionsLine(24) == "0"; }, 30000))
      << "line 24 stays " << OptionsLine(24).toStdString();

  ::kill(static_cast<pid_t>(newProgram), SIGTERM);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Ended(newProgram); }, 30000));
  FixtureSupport::UnwatchPid(newProgram);
  newProgram = 0;
}

}  // namespace
