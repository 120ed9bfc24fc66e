// A response taught by chat for one context is answered in that context again after every way the
// owner moves or mends the brain: a quick backup restored into emptied tables, an export of every
// item imported into a fresh brain, and the rebuild. Backups and data files hold the context's
// markers as the words rows spell them.

#include "console/brain_test_support.h"
#include "console/recording_job_windows.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/backup_files.h"
#include "maintenance/batch_runner.h"
#include "maintenance/data_exchange.h"
#include "maintenance/data_files.h"
#include "maintenance/exchange_sql.h"
#include "maintenance/maintenance_jobs.h"
#include "platform/zlb_archive.h"
#include "teaching/teaching_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kStoredQuestion = QStringLiteral("%WHY%0Y1Z0X1Y%I%LIKE%CARS%1Y0Z1X0Y%WHAT%DO%YOU%LIKE%");

// The manager window as the export and import jobs see it: every item ticked, one file selected.
class ManagerView : public ExchangeView {
 public:
  QString selected;

  ManagerView() {
    tickedItems = [] { return QList<bool>(kExportItemCount, true); };
    setTicked = [](int, bool) {};
    selectedDataFile = [this] { return selected; };
    descriptionLines = [] { return QStringList(); };
    setDescription = [](const QStringList&) {};
    refreshFileList = [] {};
    showManager = [] {};
    closeManager = [] {};
    setTimer1 = [](bool) {};
    showProgress = [](int) {};
  }
  ManagerView(const ManagerView&) = delete;
  ManagerView& operator=(const ManagerView&) = delete;
};

class ContextualAnswersKeptTest : public TeachingTest {
 protected:
  void SetUp() override {
    TeachingTest::SetUp();
    if (HasFatalFailure()) return;
    BrainTest::UseFixtureAccount();
    for (const QString& dir : {Paths::BackupsDir(), Paths::ExchangeDir()}) QDir(dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Paths::ExchangeDir()));
    Sql("INSERT INTO words_context (context_words) VALUES (' WHY ')");
    TeachRow("%WHAT%DO%YOU%LIKE%", " I LIKE CARS ");
  }
  void TearDown() override {
    for (const QString& dir : {Paths::BackupsDir(), Paths::ExchangeDir()}) QDir(dir).removeRecursively();
    TeachingTest::TearDown();
  }

  // The exchange, then the keyword: the response given to the keyword.
  QString AnswerInContext() {
    EXPECT_EQ(Say(kOwner, "what do you like"), "");
    EXPECT_EQ(core.state.ResponseText, " I LIKE CARS ");
    EXPECT_EQ(Say(kOwner, "why?"), "");
    return core.state.ResponseText;
  }

  // The questions of the rows that give the taught response, in either table.
  QStringList TaughtQuestions() {
    return Column("SELECT question FROM interface_q WHERE answer = ' BECAUSE THEY ARE FAST ' UNION ALL "
                  "SELECT question FROM interface_s WHERE answer = ' BECAUSE THEY ARE FAST '");
  }

  // What a brain that never met the owner holds of the conversation: nothing.
  void ForgetTheConversation() {
    for (const char* table : {"lastphrase_ai", "lastphrase_user", "users_history", "unsolved_data", "mmas"})
      Sql(QString("TRUNCATE TABLE ") + table);
    core.state.UserVariables.clear();
  }

  static QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  TestDialogs dialogs;
  RecordingJobWindows windows;
  BatchTexts texts;
  BatchRunner runner{texts, windows, core.db, core.log};
  QString selectedBackup;
  MaintenanceContext jobs{runner, windows, {[] {}, [] {}, [this] { return selectedBackup; }}};
  ManagerView view;
  ExchangeContext exchange{runner, windows, view};
};

TEST_F(ContextualAnswersKeptTest, ATaughtContextIsAnsweredAfterRestoreImportAndRebuild) {
  // Taught by chat: the exchange, the keyword, the response and the choice of this context.
  EXPECT_EQ(Say(kOwner, "what do you like"), "");
  EXPECT_EQ(Say(kOwner, "why?"), "On Unknown Answer - Contextual - Question");
  EXPECT_EQ(Say(kOwner, "#because they are fast"), "On Manual Learning - Response - KeyEvent - Context");
  EXPECT_EQ(Say(kOwner, "a"), "On Manual Learning - Response - success");
  ASSERT_EQ(TaughtQuestions(), QStringList{kStoredQuestion});
  EXPECT_EQ(AnswerInContext(), " BECAUSE THEY ARE FAST ");

  struct Move {
    const char* name;
    std::function<void()> run;
  };
  const Move moves[] = {
      {"quick backup, tables emptied, quick restore",
       [&] {
         RunMaintenanceJob(core, jobs, "SXSkinButton20");
         ASSERT_EQ(dialogs.shown.last(), "Backup success.");
         ASSERT_EQ(BackupFileNames().size(), 1);
         selectedBackup = BackupFileNames().first();
         EXPECT_TRUE(FileText(Paths::BackupsDir() + "/" + selectedBackup).contains(kStoredQuestion));
         for (const QString& table : Column("SHOW TABLES")) Sql("TRUNCATE TABLE `" + table + "`");
         ASSERT_TRUE(ConfirmRestore(core, selectedBackup));
         DB_RestoreTimer(core, jobs);
         EXPECT_EQ(dialogs.shown.last(), "Restore success.");
         QFile::remove(Paths::BackupsDir() + "/" + selectedBackup);
       }},
      {"every item exported, imported into a fresh brain",
       [&] {
         dialogs.inputAnswer = "everything";
         StartExport(core, exchange);
         core.timers.DB_Export.stop();
         DB_ExportTimer(core, exchange);
         ASSERT_EQ(DataFiles::List(), QStringList{"everything.xpt"});
         Zlb::ZLBArchive archive;
         archive.Open(DataFiles::PathOf("everything.xpt"));
         QTemporaryDir out;
         archive.ExtractAll(out.path());
         EXPECT_TRUE(FileText(out.filePath("everything.sql")).contains(kStoredQuestion));

         for (const ExchangeTable& table : ExchangeTables()) Sql("TRUNCATE TABLE `" + table.name + "`");
         ForgetTheConversation();
         view.selected = "everything.xpt";
         StartImport(core, exchange);
         core.timers.DB_Import.stop();
         DB_ImportTimer(core, exchange);
         EXPECT_EQ(dialogs.shown.last(), "Data import complete.");
         QFile::remove(DataFiles::PathOf("everything.xpt"));
       }},
      {"rebuild",
       [&] {
         RunMaintenanceJob(core, jobs, "SXSkinButton25");
         EXPECT_EQ(dialogs.shown.last(), "Database index rebuild complete.");
       }},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    move.run();
    EXPECT_EQ(TaughtQuestions(), QStringList{kStoredQuestion});
    EXPECT_EQ(AnswerInContext(), " BECAUSE THEY ARE FAST ");
  }
}

}  // namespace
