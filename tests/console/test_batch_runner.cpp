// The batch runner, the check and repair pair, and the consoles given back after every job.

#include "brain_test_support.h"
#include "recording_job_windows.h"

#include "console/db_link.h"
#include "core/console_log.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/batch_runner.h"
#include "maintenance/db_repair.h"
#include "maintenance/script_file.h"
#include "maintenance/table_check.h"
#include "platform/program_folder.h"
#include "platform/query_component.h"
#include "platform/time_source.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using BrainTest::Exec;

// This default differs from the restore text, which is what sends a run through the table check,
// so tests that keep it see no status event.
const QString kBackupSuccess = QStringLiteral("Backup success.");
const QString kRepairFailed = QStringLiteral("Database repair failed!");

// Window calls and dialog texts go into the one list windows.events, so a test can assert their
// order relative to each other, such as the window closing before the message appears.
class BatchRunnerTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so without this check the
    // lines below would go on with a database that may not be there.
    if (HasFatalFailure()) return;
    TimeSource::SetScale(0.001);
    BrainTest::UseFixtureAccount();
    BrainTest::LoadBrain(db);
    DbLink::LinkActions actions;
    // The empty function makes the link check go on at once wherever it would hold.
    actions.hold = [](int) {};
    ASSERT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
    // Dialogs are written into the window's event list with a "dialog:" prefix, which keeps them
    // apart from events such as "close".
    dialogs.onShow = [this](const QString& text) { windows.events << "dialog:" + text; };
    texts.SuccessText = kBackupSuccess;
    texts.FailureText = kRepairFailed;
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion, so a table altered by a test gets its engine
    // back before the next test.
    for (const QString& undo : undoStatements) Exec(db, undo);
    TimeSource::SetScale(0);
  }

  // Returns the bare name, not the path, because Run hands the folder over separately. The body
  // may hold line breaks and so become several shell lines. The write is checked with EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  QString Script(const QString& name, const QString& body) {
    const QString path = scripts.filePath(name);
    EXPECT_TRUE(ScriptFile::Write(path, {"#!/bin/sh", body}));
    return name;
  }
  BatchOutcome Run(const QString& name) { return runner.RunAndWait(name, "open", scripts.path()); }

  TestDialogs dialogs{TestDialogs::kDefaultAnswers};
  RecordingJobWindows windows;
  BatchTexts texts;
  MySQL mysql;
  ConsoleLog log;
  // The runner is built before SetUp links mysql and before tests change texts, yet each run has
  // to follow those later values. It therefore works on these same objects, and they are declared
  // above it so that they are destroyed after it.
  BatchRunner runner{texts, windows, mysql, log};
  QTemporaryDir scripts;
  QStringList undoStatements;
};

// The outcome depends on the exit status alone: the script that echoes a success line and then
// exits with 3 still has to give the failure text.
TEST_F(BatchRunnerTest, ShowsTheSuccessTextOnlyAfterExitStatusZero) {
  struct RunCase {
    const char* name;
    QString body;
    bool succeeds;
  };
  // In the failing tool case "|| exit $?" passes on the status of ls, so the echo is not reached;
  // without it the script would end with the echo's status 0. The killed case ends by a signal and
  // has no exit status of its own, which must also count as failure.
  const QList<RunCase> cases{
      {"exit status 0", "echo 'Backup success!'", true},
      {"password in its environment, not its arguments",
       "[ -n \"$MYSQL_PWD\" ] && [ \"$*\" = open ] || exit 9", true},
      {"exit status 3", "echo 'Backup success!'; exit 3", false},
      {"a tool that fails", "ls /no/such/folder || exit $?\necho 'Backup success!'", false},
      {"killed", "kill -9 $$", false},
  };
  for (const RunCase& c : cases) {
    // The windows and dialogs are shared by all rounds, so both lists are emptied or the exact
    // comparison below would include the previous round.
    windows.events.clear();
    dialogs.boxes.clear();
    const BatchOutcome outcome = Run(Script("job.sh", c.body));
    EXPECT_EQ(outcome.Succeeded(), c.succeeds) << c.name;
    const QString shown = c.succeeds ? kBackupSuccess : kRepairFailed;
    EXPECT_EQ(windows.events, (QStringList{"close", "dialog:" + shown})) << c.name;
  }
  // The scripts see the password in their own environment; the environment of the test process
  // must not keep it after the runs.
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("MYSQL_PWD"));
}

// A script that cannot be started takes the failure path, and ShowFailure decides whether that
// path closes the window and shows its text or leaves both alone.
TEST_F(BatchRunnerTest, AMissingScriptShowsTheFailureTextOnceOrNothing) {
  texts.ShowFailure = 1;
  EXPECT_FALSE(Run("no_such_script.sh").started);
  EXPECT_EQ(windows.events, (QStringList{"close", "dialog:" + kRepairFailed}));

  windows.events.clear();
  texts.ShowFailure = 0;
  EXPECT_FALSE(Run("no_such_script.sh").started);
  // The please-wait window stays for the caller to close.
  EXPECT_TRUE(windows.events.isEmpty());
}

// ShowSuccess governs the closing of the window as well as the message, so a successful run with 0
// leaves no event at all.
TEST_F(BatchRunnerTest, WithoutTheSuccessSwitchTheWindowStaysOpen) {
  texts.ShowSuccess = 0;
  EXPECT_TRUE(Run(Script("job.sh", "exit 0")).Succeeded());
  EXPECT_TRUE(windows.events.isEmpty());
}

TEST_F(BatchRunnerTest, ARestoreChecksTheTablesBeforeItsMessage) {
  // The MEMORY engine does not support the table check, so this one table gives exactly one log
  // line while its rows and columns stay usable.
  Exec(db, "ALTER TABLE words_ainicknames ENGINE=MEMORY");
  undoStatements << "ALTER TABLE words_ainicknames ENGINE=Aria";
  // The success text itself marks the run as a restore; the script only exits with 0.
  texts.SuccessText = kRestoreSuccessText;
  EXPECT_TRUE(Run(Script("restore.sh", "exit 0")).Succeeded());
  EXPECT_EQ(windows.events,
            (QStringList{"status:checking database..", "close", "dialog:" + kRestoreSuccessText}));
  EXPECT_EQ(texts.StatusText, "checking database..");
  // This has to be an ASSERT, because first() on an empty list is not allowed.
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_TRUE(log.Lines().first().startsWith("A.I. > Table telv.words_ainicknames ")) << log.Lines().first().toStdString();
}

TEST_F(BatchRunnerTest, RepairTablesLogsEveryTableThatIsNotOk) {
  struct RepairCase {
    const char* name;
    QString breakIt;
    QString undo;
    QString table;  // the table named in the one log line; empty for none
  };
  const QList<RepairCase> cases{
      {"healthy brain", "", "", ""},
      {"engine without repair", "ALTER TABLE words_bc ENGINE=MEMORY", "ALTER TABLE words_bc ENGINE=Aria",
       "telv.words_bc"},
      {"table missing", "RENAME TABLE users_banned TO users_banned_away",
       "RENAME TABLE users_banned_away TO users_banned", "telv.users_banned"},
  };
  for (const RepairCase& c : cases) {
    if (!c.breakIt.isEmpty()) Exec(db, c.breakIt);
    // Takes out the lines of the previous round, so the count below belongs to this case alone.
    log.TakeLines();
    RepairTables(mysql, log);
    // The damage is undone before anything is asserted, since a failing ASSERT leaves the test at
    // once and would hand a renamed or altered table to later tests.
    if (!c.undo.isEmpty()) Exec(db, c.undo);
    if (c.table.isEmpty()) {
      EXPECT_TRUE(log.Lines().isEmpty()) << c.name << ": " << log.Lines().join(" | ").toStdString();
    } else {
      ASSERT_EQ(log.Lines().size(), 1) << c.name;
      EXPECT_TRUE(log.Lines().first().contains(c.table)) << c.name;
    }
  }
}

// RepairDatabase sets the shared texts for its own run, which is why the failure text and the
// success switch are checked after it. The script stays on disk after the run, so its content and
// mode can be read here.
TEST_F(BatchRunnerTest, RepairDatabaseChecksTheBrainWithoutAPasswordInItsScript) {
  const BatchOutcome outcome = RepairDatabase(runner);
  EXPECT_TRUE(outcome.Succeeded()) << outcome.Reason().toStdString();
  // No success message: the caller closes the window and goes on with RepairTables.
  EXPECT_TRUE(windows.events.isEmpty());
  EXPECT_EQ(texts.FailureText, kRepairFailed);
  EXPECT_EQ(texts.ShowSuccess, 0);

  QFile script(Paths::DbScript("dbrepair"));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(script.readAll());
  EXPECT_FALSE(text.contains(TestDb::Get().Password()));
  EXPECT_TRUE(text.contains("--protocol=TCP --host=127.0.0.1 --port=" + QString::number(TestDb::Get().Port()) +
                            " --user=telv"));
  // Every table is repaired, not only the ones a check finds broken.
  EXPECT_TRUE(text.contains(" --repair telv")) << text.toStdString();
  struct stat info {};
  ASSERT_EQ(::stat(script.fileName().toLocal8Bit().constData(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: 0700 lets the owner read, write
  // and run the script and gives group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(BatchRunnerTest, AFailedRepairIsNeverFollowedByASuccessMessage) {
  // The repair takes the password from the saved account, so saving a wrong one makes its login
  // fail.
  ASSERT_TRUE(DbAccount::SavePassword("NotThePassword1"));
  const BatchOutcome outcome = RepairDatabase(runner);
  // The right account is put back before the checks, so it is restored whatever they find.
  BrainTest::UseFixtureAccount();
  EXPECT_FALSE(outcome.Succeeded());
  EXPECT_EQ(windows.events, (QStringList{"close", "dialog:" + kRepairFailed}));
}

TEST_F(BatchRunnerTest, TheConsoleComesBackAfterEveryJob) {
  struct JobCase {
    const char* name;
    QString script;  // empty: no such script
    QString successText;
    bool throws;
  };
  const QList<JobCase> cases{
      {"success", "exit 0", kBackupSuccess, false},
      {"failing script", "exit 1", kBackupSuccess, false},
      {"missing script", "", kBackupSuccess, false},
      {"table check fails after a restore", "exit 0", kRestoreSuccessText, true},
  };
  // Used for the last case: the script exits with 0, the restore text leads to the table check,
  // and the first statement there throws a DbError.
  MySQL unconfigured;  // its statements fail
  for (const JobCase& c : cases) {
    RecordingJobWindows jobWindows;
    BatchTexts jobTexts;
    jobTexts.SuccessText = c.successText;
    // Both operands are MySQL objects of the same type, so the conditional picks one of them
    // without making a copy.
    BatchRunner jobRunner(jobTexts, jobWindows, c.throws ? unconfigured : mysql, log);
    const QString name = c.script.isEmpty() ? QString("absent.sh") : Script("job.sh", c.script);
    bool threw = false;
    try {
      // The guard lives only inside the try block. Its destructor runs at the normal end and also
      // while a DbError unwinds, in both cases before the checks below, which is what brings the
      // console back.
      ConsoleHiddenForJob hidden(jobWindows);
      jobWindows.ShowPleaseWait();
      jobRunner.RunAndWait(name, "open", scripts.path());
    } catch (const DbError&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws) << c.name;
    EXPECT_FALSE(jobWindows.consoleHidden) << c.name;
    EXPECT_FALSE(jobWindows.pleaseWaitOpen) << c.name;
    EXPECT_EQ(jobWindows.events.last(), "restore") << c.name;
  }
}

}  // namespace
