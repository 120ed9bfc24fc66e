// The cleanup, the maintenance jobs and the exchange jobs while the bot is connected to a real
// ngircd: each stops the bot before it touches the brain, even with the brain's server gone, and a
// job the owner declines leaves the bot talking.


#include "console/brain_test_support.h"
#include "console/recording_job_windows.h"
#include "fixtures/test_dialogs.h"
#include "irc/irc_link_fixture.h"
#include "maintenance/backup_files.h"
#include "maintenance/batch_runner.h"
#include "maintenance/cleanup.h"
#include "maintenance/data_exchange.h"
#include "maintenance/data_files.h"
#include "maintenance/maintenance_jobs.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The manager as the exchange jobs see it: "Event System Msg." ticked, and what it was told.
class RecordingManager : public ExchangeView {
 public:
  QString selected;
  QStringList events;

  RecordingManager() {
    tickedItems = [] {
      QList<bool> ticked(kExportItemCount, false);
      // One ticked item gives the export something to do; the test needs StartExport to get as far
      // as starting its timer.
      ticked[9] = true;
      return ticked;
    };
    setTicked = [](int, bool) {};
    selectedDataFile = [this] { return selected; };
    descriptionLines = [] { return QStringList(); };
    setDescription = [](const QStringList&) {};
    refreshFileList = [] {};
    showManager = [this] { events << "show manager"; };
    closeManager = [this] { events << "close manager"; };
    setTimer1 = [](bool) {};
    showProgress = [](int) {};
  }
  // The callbacks capture this, so those of a copy would still read and write the original object.
  RecordingManager(const RecordingManager&) = delete;
  RecordingManager& operator=(const RecordingManager&) = delete;
};

class LinkedMaintenanceTest : public IrcLinkTest {
 protected:
  void SetUp() override {
    IrcLinkTest::SetUp();
    if (HasFatalFailure()) return;
    BrainTest::UseFixtureAccount();
    StartServer();
    StartAI(core);
    // Joining takes several exchanges with the server, so the tests wait for the log line and
    // start from a bot that is really in its channel.
    ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
    // This single row stands for the brain: Taught() giving 1 afterwards means that it was not
    // touched.
    Sql("INSERT INTO interface_s (question, answer, owner) VALUES ('%HI%', ' HELLO ! ', 'x')");
  }

  // The link closes through the event loop, so events are processed until the client is down; the
  // result is false if that does not happen in time.
  bool Disconnected() { return ProcessEventsUntil([&] { return !client.IsConnected(); }); }
  int Taught() { return Column("SELECT COUNT(*) FROM interface_s").value(0).toInt(); }

  TestDialogs dialogs;
  RecordingJobWindows windows;
  BatchTexts texts;
  BatchRunner runner{texts, windows, core.db, core.log};
  MaintenanceContext context{runner, windows, {}};
};

TEST_F(LinkedMaintenanceTest, DecliningTheDisconnectQuestionLeavesTheBotTalkingAndTheBrainAsItWas) {
  for (const QString& button : {QString("SXSkinButton17"), QString("SXSkinButton20"), QString("SXSkinButton25")}) {
    dialogs.shown.clear();
    // Answers are used in order: Yes to the job's own question, then No to the one about
    // disconnecting. Two boxes in all show that the job stopped there.
    dialogs.answers = {Dialogs::Answer::Yes, Dialogs::Answer::No};
    RunMaintenanceJob(core, context, button);
    ASSERT_EQ(dialogs.shown.size(), 2) << button.toStdString();
    EXPECT_EQ(dialogs.shown.last(), kDisconnectQuestion);
    // An empty list means the consoles were not even hidden before the owner declined.
    EXPECT_TRUE(windows.events.isEmpty()) << button.toStdString();
  }
  dialogs.answers = {Dialogs::Answer::No};
  EXPECT_FALSE(ConfirmRestore(core, "ZD3_20100131_2359.sql"));
  EXPECT_TRUE(SettleBot());
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(BackupFileNames().isEmpty());
  EXPECT_EQ(Taught(), 1);
}

TEST_F(LinkedMaintenanceTest, AJobTheOwnerWantsStopsTheBotFirst) {
  // No answers are queued, and the job passes both of its questions.
  RunMaintenanceJob(core, context, "SXSkinButton17");
  EXPECT_EQ(dialogs.shown, (QStringList{"Do you want to check and repair database now? It can take some time to "
                                        "complete!",
                                        kDisconnectQuestion, "Database checked and repaired."}));
  EXPECT_TRUE(Disconnected());
  // Stopping the bot also empties the list of users online, which would otherwise describe a
  // channel it has left.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM users_online"), QStringList{"0"});
}

TEST_F(LinkedMaintenanceTest, ACleanupButtonStopsTheBotEvenWhenTheKeyIsWrong) {
  core.settings.SetBox("CheckBox15", false);
  // The two keys differ, so nothing is cleared, yet the link still goes down. The only box shown
  // is the one about the key: a cleanup does not ask before disconnecting.
  const CleanupResult result = RunCleanup(core, "SXSkinButton3", "A10B10C10", "A11B11C11");
  EXPECT_FALSE(result.cleared);
  EXPECT_EQ(dialogs.shown, QStringList{"Wrong security key!"});
  EXPECT_TRUE(Disconnected());
  EXPECT_EQ(Taught(), 1);
}

TEST_F(LinkedMaintenanceTest, WithTheServerGoneARestoreStopsTheBotAndSaysTheBrainWasLeftAsItWas) {
  ASSERT_TRUE(PrepareBackupsDir());
  QFile backup(Paths::BackupsDir() + "/gone.sql");
  ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
  // If this were loaded after all, the table would be gone and the count at the end of the test
  // would fail.
  backup.write("DROP TABLE interface_s;\n");
  backup.close();
  const DbServer::DbResult stopped = DbServer::Shutdown(30000);
  ASSERT_TRUE(stopped.ok) << stopped.errorText.toStdString();

  // The job reads the file name through this callback. It is called directly, without
  // ConfirmRestore, so no question comes before it.
  context.box.selectedFile = [] { return QStringLiteral("gone.sql"); };
  DB_RestoreTimer(core, context);
  EXPECT_TRUE(Disconnected());
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_EQ(dialogs.shown.last(), kRestoreKeptText);
  EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen);

  const DbServer::DbResult started = DbServer::EnsureRunning(60000);
  ASSERT_TRUE(started.ok) << started.errorText.toStdString();
  // Connections opened before the shutdown are dead, so the test's own and the brain's are both
  // opened again before anything is queried.
  db = TestDb::Get().Open();
  core.db.SetDatabase(TestDb::Get().Open("core"));
  EXPECT_EQ(Taught(), 1);
  QFile::remove(backup.fileName());
}

TEST_F(LinkedMaintenanceTest, WithTheServerGoneTheExchangeJobsStopTheBotAndSaySo) {
  // The folder has to start empty, because the loop compares its complete list of files.
  QDir(Paths::ExchangeDir()).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(Paths::ExchangeDir()));
  // The parts are made outside the exchange folder, which then holds nothing but the packed
  // rows.xpt.
  QTemporaryDir loose;
  QFile sql(loose.filePath("rows.sql"));
  ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
  // An import that got through would leave one row in words_cs; the last check expects none.
  sql.write("INSERT INTO `words_cs` (`word`) VALUES ('iPhone');\n");
  sql.close();
  QFile txt(loose.filePath("rows.txt"));
  ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
  txt.close();
  DataFiles::Pack(DataFiles::PathOf("rows.xpt"), {sql.fileName(), txt.fileName()}, false);
  const DbServer::DbResult stopped = DbServer::Shutdown(30000);
  ASSERT_TRUE(stopped.ok) << stopped.errorText.toStdString();

  RecordingManager manager;
  ExchangeContext exchange{runner, windows, manager};
  struct JobCase {
    const char* failure;
    std::function<void()> start;
    // A reference, since a QTimer cannot be copied and the test must stop the very one that the
    // job started.
    QTimer& timer;
    std::function<void()> job;
  };
  // The export comes first and finds the bot connected; the import then starts with the link
  // already down.
  const JobCase cases[] = {
      {"Export error!", [&] { StartExport(core, exchange); }, core.timers.DB_Export,
       [&] { DB_ExportTimer(core, exchange); }},
      {"Import error!", [&] { StartImport(core, exchange); }, core.timers.DB_Import,
       [&] { DB_ImportTimer(core, exchange); }},
  };
  // The name given to the export. No file may be left under it once the export has failed.
  dialogs.inputAnswer = "server gone";
  manager.selected = "rows.xpt";
  for (const JobCase& c : cases) {
    dialogs.shown.clear();
    manager.events.clear();
    c.start();
    ASSERT_TRUE(c.timer.isActive()) << c.failure;
    // The timer is stopped and its handler called by hand, so the job runs exactly once and at a
    // known moment.
    c.timer.stop();
    c.job();
    EXPECT_TRUE(Disconnected()) << c.failure;
    // The box names the job's failure and why.
    ASSERT_FALSE(dialogs.shown.isEmpty()) << c.failure;
    EXPECT_TRUE(dialogs.shown.last().startsWith(QString(c.failure) + "\n")) << dialogs.shown.join(" | ").toStdString();
    // The failure, a line break and at least one more character: "Export error!" has 13
    // characters, so the text needs 15 or more.
    EXPECT_GT(dialogs.shown.last().size(), QString(c.failure).size() + 1) << c.failure;
    EXPECT_EQ(manager.events.last(), "show manager") << c.failure;
    EXPECT_FALSE(windows.pleaseWaitOpen) << c.failure;
    // Hidden files are listed too, so a half-written or temporary file left by either job would be
    // noticed.
    EXPECT_EQ(QDir(Paths::ExchangeDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"rows.xpt"}) << c.failure;
  }
  // The list was cleared when the import's turn began, so this speaks for the import, which had no
  // link left to ask about.
  EXPECT_EQ(dialogs.shown.count(kDisconnectQuestion), 0) << "the bot was stopped by the export";

  const DbServer::DbResult started = DbServer::EnsureRunning(60000);
  ASSERT_TRUE(started.ok) << started.errorText.toStdString();
  db = TestDb::Get().Open();
  core.db.SetDatabase(TestDb::Get().Open("core"));
  EXPECT_EQ(Taught(), 1);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM words_cs"), QStringList{"0"});
  QDir(Paths::ExchangeDir()).removeRecursively();
}

}  // namespace
