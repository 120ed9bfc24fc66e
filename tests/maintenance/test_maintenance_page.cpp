// The maintenance and event editor pages and the backup file box as the owner uses them, offscreen:
// typing into the controls, clicking the buttons and the pop-up items, on the real brain.


#include "console/brain_test_support.h"
#include "console/forms/main_console.h"
#include "console/recording_job_windows.h"
#include "fixtures/test_dialogs.h"
#include "irc/irc_test_support.h"
#include "maintenance/backup_files.h"
#include "maintenance/batch_runner.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/maintenance_page.h"
#include "maintenance/maintenance_jobs.h"
#include "maintenance/security_key.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/event_wait.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class MaintenancePageTest : public ProgramBrainTest {
 protected:
  void SetUp() override {
    ProgramBrainTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // console would be built on a brain that is not ready.
    if (HasFatalFailure()) return;
    QFile additional(Paths::AdditionalIni());
    // QFile only holds the name until it is opened, so the folder can still be made here; opening
    // for writing creates a missing file but not a missing folder.
    QDir().mkpath(Paths::MainDir());
    ASSERT_TRUE(additional.open(QIODevice::WriteOnly));
    additional.write("meridane\nZodozade Meridane\n\n");
    additional.close();
    console = std::make_unique<TForm1>(core, texts);
    page = new MaintenancePage(*console, core, context);
    console->show();
    // With this box off a cleanup compares the typed key. The editor test turns it on to clear the
    // messages without typing one.
    core.settings.SetBox("CheckBox15", false);
    core.settings.SetBox("CheckBox48", false);
  }
  void TearDown() override {
    // The console was built on core, so it has to go before the base class takes its own parts
    // down.
    console.reset();
    ProgramBrainTest::TearDown();
  }

  template <typename T>
  T* Control(const char* name) {
    // The search covers the whole child tree. ASSERT cannot stand in a function that returns a
    // value, so a name that is not found is reported here and the null pointer still reaches the
    // caller.
    T* control = console->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Read from the brain on each call, because a cleanup that ran replaces the key and a stored
  // copy would be out of date.
  QString Key() const { return core.Part<SecurityKeyState>().SecurityKey; }
  int Count(const QString& table) { return Column("SELECT COUNT(*) FROM " + table).value(0).toInt(); }

  TestDialogs dialogs;
  RecordingJobWindows windows;
  BatchTexts texts;
  // The order of these members matters: the runner is built from the texts and windows above it,
  // and the context from the runner, so none may move above what it is given.
  BatchRunner runner{texts, windows, core.db, core.log};
  MaintenanceContext context{runner, windows, {}};
  std::unique_ptr<TForm1> console;
  MaintenancePage* page = nullptr;
};

TEST_F(MaintenancePageTest, TheKeyIsTypedInCapitalsAndRenewedByEveryCleanupThatRan) {
  Sql("INSERT INTO interface_q (question, answer, owner) VALUES ('%HI%', ' HELLO ! ', 'x')");
  auto* field = Control<QLineEdit>("Edit1");
  auto* button = Control<QPushButton>("SXSkinButton2");
  ASSERT_TRUE(button->isEnabled());

  // The key may happen to be the one typed here, so a second value stands by: if it is A10B10C10,
  // then A11B11C11 is typed and is wrong for certain.
  const QString wrongKey = Key() == "A10B10C10" ? "A11B11C11" : "A10B10C10";
  QTest::keyClicks(field, wrongKey.toLower());
  EXPECT_EQ(field->text(), wrongKey);
  // Copied before the click, to show that a refused cleanup leaves the key as it was.
  const QString key = Key();
  button->click();
  EXPECT_EQ(dialogs.shown, QStringList{"Wrong security key!"});
  EXPECT_EQ(Key(), key);
  EXPECT_EQ(Count("interface_q"), 1);

  // Typing adds to what the field holds, so anything left from the refused try would spoil the
  // right key.
  field->clear();
  QTest::keyClicks(field, Key().toLower());
  button->click();
  EXPECT_EQ(dialogs.shown.last(), "All questions cleared!");
  EXPECT_EQ(Count("interface_q"), 0);
  EXPECT_TRUE(field->text().isEmpty());
  // The key is read again after the cleanup, so the label must show the present one.
  EXPECT_EQ(Control<QLabel>("Label10")->text(), "Security Key: " + Key());
}

TEST_F(MaintenancePageTest, TheEditorPageAddsListsAndEmptiesWithTheEventMessages) {
  // Rows are stored under the event's name with "_en" added, while the list shows the name without
  // it. Removing them makes sure the event starts empty.
  Sql("DELETE FROM system_messages WHERE event_name = 'On Stop MMAS_en'");
  auto* events = Control<QComboBox>("ComboBox6");
  auto* messages = Control<QComboBox>("ComboBox7");
  auto* memo = Control<QPlainTextEdit>("Memo1");
  ASSERT_EQ(events->count(), 92);
  EXPECT_EQ(events->currentIndex(), -1);

  events->setCurrentIndex(events->findText("On Stop MMAS"));
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the test sends it itself.
  emit events->activated(events->currentIndex());
  EXPECT_EQ(dialogs.shown.last(), "This event does not contain any event messages!");

  memo->setFocus();
  // The spacing and the doubled mark are wrong on purpose: the text is stored as " hello , how are
  // you ? " and listed as "Hello, how are you?".
  QTest::keyClicks(memo, "Hello ,how are you ??");
  QTest::keyClick(memo, Qt::Key_Return);  // no line break
  // The pop-up's tag goes in at the caret.
  QMenu* popup = console->findChild<QMenu*>("EventEditorPopup");
  ASSERT_NE(popup, nullptr);
  popup->findChild<QAction*>("USERNICK1")->trigger();
  // The blank before the tag was not typed, and the single line shows that Return added nothing.
  EXPECT_EQ(memo->toPlainText(), "Hello ,how are you ?? [USERNICK]");
  Control<QPushButton>("SXSkinButton10")->click();
  EXPECT_EQ(dialogs.shown.last(), "Event system message added.");
  EXPECT_EQ(Column("SELECT event_message FROM system_messages WHERE event_name = 'On Stop MMAS_en'"),
            QStringList{" hello , how are you ? [usernick] "});
  EXPECT_EQ(messages->count(), 1);
  EXPECT_EQ(messages->itemText(0), "Hello, how are you? [USERNICK]");
  EXPECT_EQ(Control<QLineEdit>("Edit3")->text(), "No description.");

  // Clearing the event messages on the maintenance page empties the editor's fields.
  core.settings.SetBox("CheckBox15", true);
  Control<QPushButton>("SXSkinButton12")->click();
  EXPECT_EQ(dialogs.shown.last(), "All event system messages cleared!");
  EXPECT_EQ(events->currentIndex(), -1);
  EXPECT_TRUE(messages->currentText().isEmpty() && memo->toPlainText().isEmpty() &&
              Control<QLineEdit>("Edit3")->text().isEmpty());
  EXPECT_EQ(Count("system_messages"), 0);
}

TEST_F(MaintenancePageTest, AJobButtonRunsItsJobAndTheConsoleComesBack) {
  Control<QPushButton>("SXSkinButton17")->click();
  EXPECT_EQ(dialogs.shown.last(), "Database checked and repaired.");
  EXPECT_EQ(windows.events.last(), "restore");
}

TEST_F(MaintenancePageTest, TheBackupBoxRenamesRestoresAndGivesTheConsoleBackWhenItCloses) {
  TForm4 box;
  box.Attach(core, windows);
  context.box.selectedFile = [&box] { return box.SelectedFile(); };
  ASSERT_TRUE(PrepareBackupsDir());
  for (const QString& name : {QString("first.sql"), QString("second.sql")}) {
    QFile file(Paths::BackupsDir() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT 1;\n");
  }
  box.show();
  EXPECT_EQ(windows.events, QStringList{"hide"});
  auto* list = box.findChild<QListWidget*>("FileListBox1");
  ASSERT_EQ(list->count(), 2);

  // Row 1 is second.sql. The answer "third one" becomes third_one.sql, with the blank replaced and
  // the ending added.
  list->setCurrentRow(1);
  dialogs.inputAnswer = "third one";
  box.findChild<QAction*>("RenameSelectedBackupFile1")->trigger();
  EXPECT_EQ(dialogs.shown.last(), "Backup file renamed.");
  EXPECT_EQ(BackupFileNames(), (QStringList{"first.sql", "third_one.sql"}));
  // The rename leaves nothing selected, which is why a row is chosen again before the restore.
  EXPECT_EQ(box.SelectedFile(), QString());

  // Restore: the box closes, the consoles stay hidden and DB_Restore takes over.
  list->setCurrentRow(0);
  box.findChild<QPushButton*>("SXSkinButton2")->click();
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(core.timers.DB_Restore.isActive());
  // Stopped before it can fire, so the selected file is never loaded and only the handover is
  // tested.
  core.timers.DB_Restore.stop();
  // Gives the event loop time to run, so that consoles brought back by the closing box would show
  // up as a later event.
  QTest::qWait(20);
  EXPECT_EQ(windows.events.last(), "hide");

  // "X": the console is back once Timer1 fires.
  box.show();
  box.findChild<QPushButton*>("SXSkinButton1")->click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return windows.events.last() == "restore"; }));
}

}  // namespace
