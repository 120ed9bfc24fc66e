// The maintenance page's whole-database jobs against the real private server and its client tools:
// quick backup and restore, check and repair, the rebuild that renumbers every table, and what
// becomes of them when a tool or the server fails.


#include "console/brain_test_support.h"
#include "console/recording_job_windows.h"
#include "fixtures/test_dialogs.h"
#include "irc/irc_test_support.h"
#include "maintenance/backup_files.h"
#include "maintenance/batch_runner.h"
#include "maintenance/maintenance_jobs.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Job windows that also let a test act at the moment a status line is shown.
class StepWindows : public RecordingJobWindows {
 public:
  std::function<void(const QString&)> onStatus;
  // The line is recorded before the hook runs, so it is in the events even if the hook throws. The
  // job waits inside this call, which lets a test change files or end the job at an exact step.
  void ShowStatus(const QString& text) override {
    RecordingJobWindows::ShowStatus(text);
    if (onStatus) onStatus(text);
  }
};

// The backup's name comes from this moment down to the minute: 31 January 2010, 23:59:12 gives
// 20100131_2359, and the seconds are dropped.
const QDateTime kMoment(QDate(2010, 1, 31), QTime(23, 59, 12));
const QString kBackupName = QStringLiteral("ZD3_20100131_2359.sql");

// Runs the whole-database jobs on a seeded brain with the clock held at kMoment and the backups
// folder removed beforehand. A test usually reads all tables through Contents, runs a job by its
// button name or through Restore, and compares the tables again. Boxes, status lines and window
// calls end up in one list, so their order can be checked as well.
class MaintenanceJobsTest : public ProgramBrainTest {
 protected:
  void SetUp() override {
    ProgramBrainTest::SetUp();
    if (HasFatalFailure()) return;
    TimeSource::SetNowForTests(kMoment);
    // Backups left by an earlier test would upset the checks on the exact list of files.
    QDir(Paths::BackupsDir()).removeRecursively();
    // Boxes join the window events in one list, which is how a test can tell that a check ran
    // before the success message.
    dialogs.onShow = [this](const QString& text) { windows.events << "dialog:" + text; };
  }
  void TearDown() override {
    // The fixed time is set through a static call and would outlive this test, so it is cleared
    // here.
    TimeSource::SetNowForTests({});
    ProgramBrainTest::TearDown();
  }

  void Job(const QString& button) { RunMaintenanceJob(core, context, button); }

  // Follows the path of the backup box: the owner confirms, then the timer's handler does the
  // work. The handler asks the context for the file, so selected has to be set first.
  void Restore(const QString& file) {
    selected = file;
    ASSERT_TRUE(ConfirmRestore(core, file));
    DB_RestoreTimer(core, context);
  }

  // Every table with its rows in `index` order; with withIndex false the `index` values are left
  // out, so two tables that differ only in their numbering read alike.
  QMap<QString, QString> Contents(bool withIndex) {
    // The map is keyed by table name, so comparing two of them also catches a table that was added
    // or lost.
    QMap<QString, QString> contents;
    for (const QString& table : Column("SHOW TABLES")) {
      QStringList columns = Column("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                   "'telv' AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION",
                                   {table});
      if (!withIndex) columns.removeAll("index");
      // HEX keeps commas and line breaks inside a value from looking like the separators used
      // below. CONCAT_WS skips NULLs, so without IFNULL the rows (NULL, 'a') and ('a', NULL) would
      // read the same. The word NULL cannot be mistaken for a value, as hex digits stop at F.
      for (QString& column : columns) column = "IFNULL(HEX(`" + column + "`), 'NULL')";
      contents[table] = Column("SELECT CONCAT_WS(',', " + columns.join(", ") + ") FROM `" + table +
                               "` ORDER BY `index`")
                            .join('\n');
    }
    return contents;
  }
  QStringList Indexes(const QString& table) { return Column("SELECT `index` FROM `" + table + "` ORDER BY `index`"); }

  // Brings the server back after a test stopped it, and the test's connections with it.
  void RestartServer() {
    const DbServer::DbResult started = DbServer::EnsureRunning(60000);
    ASSERT_TRUE(started.ok) << started.errorText.toStdString();
    // Both connections died with the old server process: this one serves the test's queries, the
    // next one the jobs.
    db = TestDb::Get().Open();
    core.db.SetDatabase(TestDb::Get().Open("core"));
  }

  TestDialogs dialogs;
  StepWindows windows;
  BatchTexts texts;
  BatchRunner runner{texts, windows, core.db, core.log};
  QString selected;
  int refreshed = 0;
  // The second callback stands for the box's file list being read again and is only counted; the
  // third hands the job whatever the test put in selected.
  MaintenanceContext context{runner, windows, {[] {}, [this] { ++refreshed; }, [this] { return selected; }}};
};

TEST_F(MaintenanceJobsTest, AQuickBackupHoldsEveryTableAndARestoreBringsADroppedRowBack) {
  Sql("INSERT INTO words_ainicknames (name) VALUES ('KEEPME'), ('SPCLFTBRCKTb')");
  Job("SXSkinButton20");
  EXPECT_EQ(dialogs.shown,
            (QStringList{"Do you want to create a quick backup of entire T.E.L.V™ database now? It can take some "
                         "time to complete!",
                         "Backup success."}));
  EXPECT_EQ(windows.events.filter("status:"), QStringList{"status:backuping database.."});
  // Boxes are in this list too, so "restore" at the end means the consoles came back after the
  // success message and not before it.
  EXPECT_EQ(windows.events.last(), "restore");
  EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen);
  EXPECT_EQ(refreshed, 1);

  // One dated file, the owner's alone, holding every table.
  ASSERT_EQ(BackupFileNames(), QStringList{kBackupName});
  const QString file = Paths::BackupsDir() + "/" + kBackupName;
  // The word struct is needed, because stat is also the name of the function called below.
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
  // The mask drops the bits for the file type and keeps the permissions: 0600 lets only the owner
  // read and write, and 0700 below does the same for the folder.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(Paths::BackupsDir()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  QFile dump(file);
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(dump.readAll());
  for (const QString& table : Column("SHOW TABLES"))
    EXPECT_TRUE(text.contains("CREATE TABLE `" + table + "`")) << table.toStdString();

  // A second backup in the same minute replaces the first.
  Job("SXSkinButton20");
  EXPECT_EQ(BackupFileNames(), QStringList{kBackupName});

  // Deleted after the second backup, so the file still holds the row and only a real load can
  // bring it back.
  Sql("DELETE FROM words_ainicknames WHERE name = 'KEEPME'");
  windows.events.clear();
  dialogs.shown.clear();
  Restore(kBackupName);
  EXPECT_EQ(Column("SELECT name FROM words_ainicknames ORDER BY name"), (QStringList{"KEEPME", "SPCLFTBRCKTb"}));
  EXPECT_EQ(dialogs.shown,
            (QStringList{"Do you want to restore entire T.E.L.V™ database from the selected backup file \"" +
                             kBackupName + "\" now? It can take some time to complete!",
                         "Restore success."}));
  // The tables are checked after the load, before the message.
  EXPECT_LT(windows.events.indexOf("status:checking database.."), windows.events.indexOf("dialog:Restore success."));
  EXPECT_EQ(windows.events.last(), "restore");

  // The account's password is in no file of the program, no argument list and no log line.
  const QString password = TestDb::Get().Password();
  QDirIterator files(Paths::ProgramFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    // The server's own data files are passed over. The slash at the end keeps a folder whose name
    // merely begins the same way in the search.
    if (path.startsWith(Paths::MySqlDataDir() + "/")) continue;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << path.toStdString();
  }
  // These calls only build the command lines and start nothing. Arguments can be read in the
  // system's process list while a tool runs, so the password must not be among them.
  for (const ToolRun& run : {QuickBackupRun(file), RebuildDumpRun(), RestoreRun(file)}) {
    EXPECT_FALSE(run.args.join(' ').contains(password)) << run.tool.toStdString();
    // MySQL's client tools may use a local socket when no protocol is named, and so reach another
    // server on the machine. Protocol, address and port together tie them to the private one.
    EXPECT_TRUE(run.args.contains("--protocol=TCP") && run.args.contains("--host=127.0.0.1") &&
                run.args.contains("--port=" + QString::number(TestDb::Get().Port())))
        << run.args.join(' ').toStdString();
  }
  EXPECT_FALSE(core.log.Lines().join('\n').contains(password));
}

TEST_F(MaintenanceJobsTest, ARestoreThatFailsLeavesEveryTableAsItWas) {
  // The first damage case looks for '%HOW OLD%' in the dump, so this row has to be there.
  Sql("INSERT INTO interface_q (question, answer, owner) VALUES ('%HOW OLD%', ' TEN ! ', 'x'), "
      "('%WHO%', ' ME ', '')");
  // The gaps in the numbering are deliberate: a reload that numbered the rows afresh would turn 5
  // and 9 into 1 and 2 and show up in the comparison.
  Sql("INSERT INTO words_ainicknames (`index`, name) VALUES (5, 'five'), (9, 'nine')");
  Job("SXSkinButton20");
  ASSERT_EQ(BackupFileNames(), QStringList{kBackupName});
  const QString file = Paths::BackupsDir() + "/" + kBackupName;
  QFile backup(file);
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  // Each case damages a copy of these bytes, so the cases do not add up, and the whole backup can
  // be written back at the end.
  const QByteArray saved = backup.readAll();
  backup.close();
  // The brain has moved on since the backup: "as it was" is as it was just before the restore.
  Sql("DELETE FROM words_ainicknames WHERE name = 'five'");
  Sql("INSERT INTO words_ainicknames (name) VALUES ('later')");
  const QMap<QString, QString> before = Contents(true);

  struct DamageCase {
    const char* name;
    std::function<QByteArray(QByteArray)> damage;
  };
  // The damage strikes at different depths: a string that no longer closes, a file that stops
  // inside an INSERT after other tables have been loaded, and a well-formed statement that the
  // server refuses.
  const QList<DamageCase> cases{
      {"one quote flipped in interface_q's first row",
       [](QByteArray dump) {
         // The search for the value starts at this table's INSERT, so the same text elsewhere in
         // the dump is not hit. If either is not found the dump comes back unchanged, and the
         // check in the loop reports it.
         const qsizetype row = dump.indexOf("INSERT INTO `interface_q`");
         const qsizetype quote = dump.indexOf("'%HOW OLD%'", row);
         if (row >= 0 && quote > row) dump[quote] = '"';
         return dump;
       }},
      {"the file ends half-way through a later table",
       [](QByteArray dump) { return dump.left(dump.indexOf("INSERT INTO `words_ainicknames`") + 40); }},
      {"a statement about a table that is not there",
       [](QByteArray dump) {
         // The inner search finds interface_q's INSERT and the outer one the UNLOCK after it, so
         // the bad statement comes when that table's rows are already in.
         return dump.insert(dump.indexOf("UNLOCK TABLES;", dump.indexOf("INSERT INTO `interface_q`")),
                            "INSERT INTO no_such_table VALUES (1);\n");
       }},
  };
  for (const DamageCase& c : cases) {
    const QByteArray damaged = c.damage(saved);
    // If a search text were no longer in the dump, nothing would be damaged and the case would
    // prove nothing.
    ASSERT_NE(damaged, saved) << c.name;
    // The damaged dump can be shorter than the good one, so the old content has to be cut off
    // first.
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
    backup.write(damaged);
    backup.close();
    dialogs.shown.clear();
    windows.events.clear();
    Restore(kBackupName);
    EXPECT_EQ(dialogs.shown.last(), kRestoreKeptText) << c.name;
    EXPECT_FALSE(dialogs.shown.contains("Restore success.")) << c.name;
    // Compared with numbering included, against the state just before the restore: 'later' is
    // still there and 'five' is still gone.
    EXPECT_EQ(Contents(true), before) << c.name;
    // The copies kept during a load are tables whose names begin with rebuild; once the old state
    // is back they must be gone.
    EXPECT_TRUE(Column("SHOW TABLES LIKE 'rebuild%'").isEmpty()) << c.name;
    // A mark left behind would make the next job believe that a load had been cut short, and undo
    // it.
    EXPECT_FALSE(QFile::exists(Paths::RebuildMarkFile())) << c.name;
    EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen) << c.name;
  }

  // The backup whole again: it loads, and its rows are the brain's.
  ASSERT_TRUE(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
  backup.write(saved);
  backup.close();
  dialogs.shown.clear();
  Restore(kBackupName);
  EXPECT_EQ(dialogs.shown.last(), "Restore success.");
  // 'later' is gone and 'five' is back: a restore replaces a table's rows and does not merge them.
  EXPECT_EQ(Column("SELECT name FROM words_ainicknames ORDER BY `index`"), (QStringList{"five", "nine"}));
  EXPECT_TRUE(Column("SHOW TABLES LIKE 'rebuild%'").isEmpty());
  EXPECT_FALSE(QFile::exists(Paths::RebuildMarkFile()));
}

TEST_F(MaintenanceJobsTest, TheRebuildNumbersEveryTableFromOneAndChangesNothingElse) {
  // The second name contains text that looks like the start of a VALUES list and the third a real
  // line break, so renumbering that cut the dump at such marks without regard to quotes would
  // damage them.
  Sql("INSERT INTO words_ainicknames (`index`, name) VALUES (5, 'five'), (9, 'nine`) VALUES (x, y'), "
      "(12, 'twelve\\nline')");
  Sql("INSERT INTO system_channels (`index`, channel) VALUES (3, '#a'), (7, '#B')");
  // The second answer carries quotes and a letter outside ASCII, which have to survive the trip
  // through the dump and back.
  Sql("INSERT INTO interface_s (`index`, question, answer, owner) VALUES (40, '%HI%', ' HELLO ! ', 'x'), "
      "(41, '%YO%', ' Yo , ''Ā'' ', '')");
  // Taken without the index values, since those are the one thing the rebuild is meant to change.
  const QMap<QString, QString> before = Contents(false);

  Job("SXSkinButton25");
  EXPECT_EQ(dialogs.shown,
            (QStringList{"Do you want to rebuild indexes of the entire T.E.L.V™ database now? Sometimes it can "
                         "take a long time to complete!",
                         "Database index rebuild complete."}));
  // Order is kept while the gaps close: 5, 9 and 12 become 1, 2 and 3, and in interface_s 40 and
  // 41 become 1 and 2.
  EXPECT_EQ(Indexes("words_ainicknames"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Indexes("system_channels"), (QStringList{"1", "2"}));
  EXPECT_EQ(Indexes("interface_s"), (QStringList{"1", "2"}));
  // Covers a table this test did not fill: a gap pushes an index above the row count, as with 1, 2
  // and 4, where there are three rows and 4 is reported.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM system_messages WHERE `index` > (SELECT COUNT(*) FROM system_messages)"),
            QStringList{"0"});
  EXPECT_EQ(Contents(false), before);
  EXPECT_EQ(Column("SELECT name FROM words_ainicknames ORDER BY `index`"),
            (QStringList{"five", "nine`) VALUES (x, y", "twelve\nline"}));

  const QStringList statuses = windows.events.filter("status:");
  EXPECT_EQ(statuses, (QStringList{"status:exporting database..",
                                   "status:rebuilding indexes..", "status:restoring database..",
                                   "status:checking database.."}));
  // The plain dump, the renumbered dump and the mark are working files, and none may outlast a
  // rebuild that succeeded.
  EXPECT_FALSE(QFile::exists(Paths::RebuildDumpFile()) || QFile::exists(Paths::RebuildFile()) ||
               QFile::exists(Paths::RebuildMarkFile()));
  EXPECT_TRUE(Column("SHOW TABLES LIKE 'rebuild%'").isEmpty());
  EXPECT_EQ(windows.events.last(), "restore");
}

TEST_F(MaintenanceJobsTest, ARebuildThatCannotReloadEveryTablePutsThemAllBack) {
  Sql("INSERT INTO words_ainicknames (`index`, name) VALUES (5, 'five'), (9, 'nine')");
  // The second case finds this value by its quoted text in the dump.
  Sql("INSERT INTO words_bc (`index`, bc) VALUES (4, 'BAD')");
  struct BreakCase {
    const char* name;
    // What happens to the renumbered dump just before it is loaded.
    std::function<void(QByteArray&)> spoil;
  };
  // The first case makes the load itself fail. The second is valid SQL and loads without an error,
  // so it can only be noticed by comparing the reloaded rows with the old ones.
  const QList<BreakCase> cases{
      {"the load stops half-way",
       [](QByteArray& dump) {
         // If interface_q has no rows there is no INSERT for it: the inner search gives -1, adding
         // 1 makes 0, and the first UNLOCK in the file is used. With no UNLOCK at all, the line
         // below goes in half-way.
         const qsizetype at = dump.indexOf("UNLOCK TABLES;\n", dump.indexOf("INSERT INTO `interface_q`") + 1);
         dump.insert(at < 0 ? dump.size() / 2 : at, "THIS IS NOT SQL;\n");
       }},
      {"a value changes",
       [](QByteArray& dump) { dump.replace("'BAD'", "'GOOD'"); }},
  };
  const QMap<QString, QString> before = Contents(true);
  for (const BreakCase& c : cases) {
    // This status comes when the renumbered file is written but not yet loaded, and the job waits
    // while the hook rewrites it.
    windows.onStatus = [&](const QString& status) {
      if (status != "restoring database..") return;
      QFile file(Paths::RebuildFile());
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      QByteArray dump = file.readAll();
      c.spoil(dump);
      // Emptied before writing, so a shorter dump would not keep the tail of the old one.
      file.resize(0);
      file.write(dump);
    };
    dialogs.shown.clear();
    Job("SXSkinButton25");
    EXPECT_EQ(dialogs.shown.last(), "Restore error!") << c.name;
    EXPECT_FALSE(dialogs.shown.contains("Database index rebuild complete.")) << c.name;
    // Numbering is included, so the old 5, 9 and 4 must be back as well as the values.
    EXPECT_EQ(Contents(true), before) << c.name;
    EXPECT_TRUE(Column("SHOW TABLES LIKE 'rebuild%'").isEmpty()) << c.name;
    EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen) << c.name;
  }

  // A dump that is gone before the renumbering ends the job with the error, nothing touched, and
  // the consoles back.
  windows.onStatus = [](const QString& status) {
    // Removes the dump between its export and the step that reads it.
    if (status == "rebuilding indexes..") QFile::remove(Paths::RebuildDumpFile());
  };
  // This failure leaves the job as an exception and not as a message box, so the checks below also
  // show that the windows are put right on that way out.
  EXPECT_THROW(Job("SXSkinButton25"), std::runtime_error);
  EXPECT_EQ(Contents(true), before);
  EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen);
}

TEST_F(MaintenanceJobsTest, ARebuildLeftUnfinishedIsSettledByTheNextOne) {
  Sql("INSERT INTO words_ainicknames (`index`, name) VALUES (5, 'five'), (9, 'nine')");
  const QMap<QString, QString> before = Contents(true);
  ASSERT_TRUE(PrepareBackupsDir());
  struct LeftCase {
    const char* name;
    bool marked;  // the program ended while the load was under way
  };
  const LeftCase cases[] = {{"during the load: the copy goes back", true},
                            {"a copy half made: it goes, the table stays", false}};
  // The next rebuild is followed up to its dump, where what it found has been settled.
  struct Stop {};
  windows.onStatus = [](const QString& status) {
    // Throwing ends the job at its first status line. Stop is a type of its own, so no other error
    // can pass for it in EXPECT_THROW.
    if (status == "exporting database..") throw Stop{};
  };
  for (const LeftCase& c : cases) {
    // LIKE copies the table's structure and no rows. In the unmarked case the copy stays empty,
    // and putting it back would lose both names; the mark file is what tells the two cases apart.
    Sql("CREATE TABLE rebuild_keep_words_ainicknames LIKE words_ainicknames");
    if (c.marked) {
      Sql("INSERT INTO rebuild_keep_words_ainicknames SELECT * FROM words_ainicknames");
      // After this the row 'nine' exists only in the copy, so the tables can match again only if
      // the copy is put back.
      Sql("DELETE FROM words_ainicknames WHERE `index` = 9");
      // The file's existence is the mark here, and it stays empty; the log then speaks of an index
      // rebuild.
      QFile mark(Paths::RebuildMarkFile());
      ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
    // Empties the log, so the line written for the first case is not found again in the second.
    core.log.TakeLines();
    EXPECT_THROW(Job("SXSkinButton25"), Stop) << c.name;
    EXPECT_EQ(Contents(true), before) << c.name;
    EXPECT_TRUE(Column("SHOW TABLES LIKE 'rebuild%'").isEmpty()) << c.name;
    EXPECT_FALSE(QFile::exists(Paths::RebuildMarkFile())) << c.name;
    EXPECT_EQ(core.log.Lines().contains("A.I. > An unfinished index rebuild was undone: words_ainicknames."),
              c.marked)
        << c.name;
  }
}

TEST_F(MaintenanceJobsTest, ARestoreLeftUnfinishedIsUndoneBeforeTheNextBackup) {
  Sql("INSERT INTO words_ainicknames (`index`, name) VALUES (5, 'five'), (9, 'nine')");
  const QMap<QString, QString> before = Contents(true);
  // The program ended while a restore's load was under way: the table half loaded, its copy kept.
  ASSERT_TRUE(PrepareBackupsDir());
  Sql("CREATE TABLE rebuild_keep_words_ainicknames LIKE words_ainicknames");
  // The copy has to be filled before the table is emptied, as it then holds the only rows left.
  Sql("INSERT INTO rebuild_keep_words_ainicknames SELECT * FROM words_ainicknames");
  Sql("DELETE FROM words_ainicknames");
  QFile mark(Paths::RebuildMarkFile());
  ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
  // The mark's text decides how the leftover is reported: with this line the log names a restore,
  // while an empty mark is reported as an index rebuild.
  mark.write("restore under way\n");
  mark.close();

  // The leftover must be settled before the dump is made; otherwise the backup would hold an empty
  // table and its copy.
  Job("SXSkinButton20");
  EXPECT_EQ(dialogs.shown.last(), "Backup success.");
  EXPECT_TRUE(core.log.Lines().contains("A.I. > An unfinished restore was undone: words_ainicknames."));
  EXPECT_EQ(Contents(true), before);
  EXPECT_FALSE(QFile::exists(Paths::RebuildMarkFile()));
  // The backup holds the brain, and no copy that a later restore could take for the brain's own.
  QFile backup(Paths::BackupsDir() + "/" + kBackupName);
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  const QByteArray dump = backup.readAll();
  // The row was only in the copy when the job began, so finding it in the dump shows that the undo
  // came first.
  EXPECT_TRUE(dump.contains("'nine'"));
  EXPECT_FALSE(dump.contains("rebuild_keep_"));
}

TEST_F(MaintenanceJobsTest, WithTheServerStoppedBackupAndRebuildFailAndDropNothing) {
  Sql("INSERT INTO words_ainicknames (`index`, name) VALUES (5, 'five'), (9, 'nine')");
  // Read while the server still answers, for comparison once it is running again.
  const QMap<QString, QString> before = Contents(true);
  const DbServer::DbResult stopped = DbServer::Shutdown(30000);
  ASSERT_TRUE(stopped.ok) << stopped.errorText.toStdString();

  struct DownCase {
    const char* button;
    const char* success;
  };
  const DownCase cases[] = {{"SXSkinButton20", "Backup success."},
                            {"SXSkinButton25", "Database index rebuild complete."},
                            {"SXSkinButton17", "Database checked and repaired."}};
  for (const DownCase& c : cases) {
    dialogs.shown.clear();
    windows.events.clear();
    Job(c.button);
    // All three jobs check the tables before their own work, so with the server down each ends
    // with the message of that check.
    EXPECT_EQ(dialogs.shown.last(), "Database repair failed!") << c.button;
    EXPECT_FALSE(dialogs.shown.contains(c.success)) << c.button;
    EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen) << c.button;
  }
  // A failed backup may not leave an empty or partial file that the restore list would offer.
  EXPECT_TRUE(BackupFileNames().isEmpty());

  // The restore, which checks nothing first, says so too.
  const QString name = "saved.sql";
  ASSERT_TRUE(PrepareBackupsDir());
  QFile saved(Paths::BackupsDir() + "/" + name);
  ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
  // If this ran, the table would be missing from the comparison after the restart.
  saved.write("DROP TABLE words_ainicknames;\n");
  saved.close();
  dialogs.shown.clear();
  Restore(name);
  // Nothing can be kept while the server is down, so nothing is loaded either.
  EXPECT_EQ(dialogs.shown.last(), kRestoreKeptText);
  // Exactly one line gives the reason, so the failure is logged and not repeated for each table.
  EXPECT_TRUE(core.log.Lines().filter("A.I. > Restore: ").size() == 1) << core.log.Lines().join('\n').toStdString();
  EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen);

  RestartServer();
  EXPECT_EQ(Contents(true), before);
}

TEST_F(MaintenanceJobsTest, RepairChecksEveryTableAndAnsweringNoChangesNothing) {
  Job("SXSkinButton17");
  EXPECT_EQ(dialogs.shown,
            (QStringList{"Do you want to check and repair database now? It can take some time to complete!",
                         "Database checked and repaired."}));
  EXPECT_EQ(texts.StatusText, "repairing database..");
  EXPECT_EQ(windows.events.last(), "restore");

  for (const QString& button : MaintenanceButtons()) {
    // This button opens the backup box without asking anything, so there is no question to answer
    // No; the next test covers it.
    if (button == "SXSkinButton21") continue;
    windows.events.clear();
    dialogs.shown.clear();
    // One No is queued for each button, and the single box counted below shows that the job ends
    // at its first question.
    dialogs.answers = {Dialogs::Answer::No};
    Job(button);
    EXPECT_EQ(dialogs.shown.size(), 1) << button.toStdString();
    // Boxes are recorded in the same list as "dialog:" entries, so the pattern looks only for
    // signs that the job had begun.
    EXPECT_TRUE(windows.events.filter(QRegularExpression("^(hide|show|status)")).isEmpty()) << button.toStdString();
  }
  EXPECT_TRUE(BackupFileNames().isEmpty());
}

TEST_F(MaintenanceJobsTest, TheRestoreGoesThroughTheBackupBox) {
  int shown = 0;
  // Replaces the box with a counter, so the button's part can be seen without a window being
  // opened.
  context.box.show = [&] { ++shown; };
  Job("SXSkinButton21");
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_TRUE(windows.consoleHidden);  // until the box closes or the restore has run
  EXPECT_EQ(texts.StatusText, "restoring database..");

  // Nothing selected, or the question answered No: no restore.
  EXPECT_FALSE(ConfirmRestore(core, QString()));
  // The file named in the next call was never made; the owner's No is enough to end it.
  dialogs.answers = {Dialogs::Answer::No};
  EXPECT_FALSE(ConfirmRestore(core, kBackupName));

  // A name that is no plain backup name never reaches the tool.
  for (const QString& name : {QString("../Data/telv.sql"), QString("a;b.sql"), QString("-x.sql")}) {
    // The names stand for three dangers: a path that leads out of the backups folder, a character
    // that a shell would take as the end of a command, and a leading dash that a tool would read
    // as an option.
    dialogs.shown.clear();
    selected = name;
    // Called without ConfirmRestore, so the name has to be checked by the job itself, whatever the
    // box handed over.
    DB_RestoreTimer(core, context);
    EXPECT_EQ(dialogs.shown, QStringList{"Invalid backup file name!"}) << name.toStdString();
    // The button above had hidden the consoles, so refusing a name must also bring them back.
    EXPECT_FALSE(windows.consoleHidden || windows.pleaseWaitOpen);
  }
}

}  // namespace
