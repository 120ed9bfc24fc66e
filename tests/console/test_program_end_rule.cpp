// The program's six windows on its own event loop, with real message boxes answered on screen: a
// box that a job shows while the main console is hidden (behind the job, the export/import manager
// or the tray) never ends the program when it is answered; closing the main console does.

#include "brain_test_support.h"

#include "console/forms/additional_console.h"
#include "console/forms/form_job_windows.h"
#include "console/forms/main_console.h"
#include "console/forms/program_forms.h"
#include "console/forms/program_seams.h"
#include "console/setup_file.h"
#include "console/startup_chain.h"
#include "maintenance/batch_runner.h"
#include "maintenance/backup_files.h"
#include "maintenance/data_files.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/import_and_export.h"
#include "maintenance/maintenance_jobs.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/program_folder.h"
#include "platform/ui/widget_dialogs.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/test_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// What the event loop returns when the test, not the program, ended it.
constexpr int kRunsOn = 42;

// The owner at the screen: answers every box with its default button and every input box with a
// name, and keeps what each said.
class OwnerAtTheScreen : public QObject {
 public:
  OwnerAtTheScreen() {
    qunsetenv("MERIDANE_UNATTENDED");
    Dialogs::SetFrontend(&dialogs_);
    look_.setInterval(20);
    QObject::connect(&look_, &QTimer::timeout, this, [this] { Answer(); });
    look_.start();
  }
  ~OwnerAtTheScreen() override {
    Dialogs::SetFrontend(nullptr);
    qputenv("MERIDANE_UNATTENDED", "1");
  }

  QStringList seen;
  // Runs as a box is seen, before it is answered.
  std::function<void(const QString& text)> onBox;
  // A box is on screen.
  static bool BoxShown() { return QApplication::activeModalWidget() != nullptr; }

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen << box->text();
      if (onBox) onBox(box->text());
      if (QAbstractButton* button = box->defaultButton()) {
        button->click();
      } else {
        box->accept();
      }
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      seen << "input:" + input->labelText();
      input->setTextValue(QStringLiteral("brain"));
      input->accept();
    }
  }

  WidgetDialogs dialogs_;
  QTimer look_;
};

class ProgramEndRuleTest : public ProgramBrainTest {
 protected:
  void SetUp() override {
    ProgramBrainTest::SetUp();
    if (HasFatalFailure()) return;
    QDir(Paths::ExchangeDir()).removeRecursively();
    QDir(Paths::BackupsDir()).removeRecursively();
    path = qgetenv("PATH");
    forms.emplace(CreateProgramForms([this] { return std::make_unique<TForm1>(core, texts); },
                                     [this] { return std::make_unique<TForm2>(core); }, texts));
    console = static_cast<TForm1*>(forms->Form1.get());
    FillConsoleSeams(core, *console, static_cast<TForm2&>(*forms->Form2));
    runner = std::make_unique<BatchRunner>(texts, *forms->JobWindows, core.db, core.log);
    forms->Form5->Attach(core, *runner, *forms->JobWindows,
                        console->findChild<QAbstractButton*>(QStringLiteral("SXSkinButton24")));
    forms->Form5->Timer1().stop();
    maintenance = std::make_unique<MaintenanceContext>(MaintenanceContext{*runner, *forms->JobWindows, {}});
    maintenance->box.selectedFile = [] { return QStringLiteral("../outside.sql"); };
    forms->Form4->Attach(core, *forms->JobWindows);
    maintenance->box.show = [this] { forms->Form4->show(); };
    InstallMaintenanceHandlers(core, *maintenance);
    startup = std::make_unique<StartupContext>(StartupContext{*runner, *forms->JobWindows, {}, {}});
  }
  void TearDown() override {
    QDir(Paths::ExchangeDir()).removeRecursively();
    QFile::remove(Paths::ExchangeDir());
    forms.reset();
    qputenv("PATH", path);
    ProgramBrainTest::TearDown();
  }

  // The server's client tool fails: the one found first on the path says so and ends.
  void BreakToolRun(const char* tool) {
    WriteFile(failingTools.filePath(tool), "#!/bin/sh\necho 'the tool fails' >&2\nexit 2\n", QFile::ExeOwner);
    qputenv("PATH", failingTools.path().toUtf8() + ':' + path);
  }

  // A data file whose bytes were damaged on the way, listed and selected in the manager.
  void SelectDamagedDataFile() {
    QTemporaryDir loose;
    WriteFile(loose.filePath("damaged.sql"), QByteArray("INSERT INTO `words_positive` (`positive`) VALUES ('good');\n").repeated(50));
    WriteFile(loose.filePath("damaged.txt"), "rows\n");
    const QString file = DataFiles::PathOf("damaged.xpt");
    DataFiles::Pack(file, {loose.filePath("damaged.sql"), loose.filePath("damaged.txt")}, false);
    QByteArray bytes = ReadAll(file);
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
    WriteFile(file, bytes);
    forms->Form5->RefreshFileList();
    auto* list = forms->Form5->findChild<QListWidget*>(QStringLiteral("FileListBox1"));
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
  }

  void OpenManager() { console->findChild<QAbstractButton*>(QStringLiteral("SXSkinButton24"))->click(); }
  void ManagerButton(const char* name) { forms->Form5->findChild<QPushButton*>(QLatin1String(name))->click(); }

  // Runs the program's event loop, as its main does, with the owner at the screen; `start` runs
  // from the loop. Once `ended` holds and no box is left, the test ends the loop a moment later.
  // Returns what the loop returned: kRunsOn when the program ran on until the test ended it.
  int RunProgram(OwnerAtTheScreen& owner, const std::function<void()>& start, const std::function<bool()>& ended) {
    QTimer begin;
    begin.setSingleShot(true);
    QObject::connect(&begin, &QTimer::timeout, start);
    QTimer watch;
    watch.setInterval(20);
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(kRunsOn); });
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!ended() || owner.BoxShown()) return;
      watch.stop();
      end.start(300);
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    begin.start(0);
    watch.start();
    limit.start(60000);
    return QApplication::exec();
  }

  BatchTexts texts;
  std::optional<ProgramForms> forms;
  TForm1* console = nullptr;
  std::unique_ptr<BatchRunner> runner;
  std::unique_ptr<MaintenanceContext> maintenance;
  std::unique_ptr<StartupContext> startup;
  QByteArray path;
  QTemporaryDir failingTools;
};

TEST_F(ProgramEndRuleTest, AfterABoxShownWhileTheMainConsoleIsHiddenTheProgramRunsOn) {
  struct Case {
    const char* job;
    std::function<void()> prepare;  // runs before the loop, with the main console shown
    std::function<void()> start;    // runs from the loop, as the owner's click or the job's timer
    QString box;                    // (part of) the box the job shows while the console is hidden
  };
  const auto guarded = [](const char* handler, std::function<void()> body) {
    return [handler, body] { Platform::Guarded(handler, body); };
  };
  const QString corrupted = QStringLiteral("The archive appears to be corrupted");
  const QList<Case> cases{
      {"the first-run check, its check failing",
       [this] {
         BreakToolRun("mariadb-check");
         ASSERT_TRUE(SetupFile::Write(SetupFile::kServiceActivated, SetupFile::kFirstRunTrue));
       },
       guarded("SoftTerminatorTimer", [this] { SoftTerminatorTimer(core, *startup); }), "Database repair failed!"},
      {"check and repair, failing", [this] { BreakToolRun("mariadb-check"); },
       guarded("SXSkinButton17Click", [this] { RunMaintenanceJob(core, *maintenance, "SXSkinButton17"); }),
       "Database repair failed!"},
      {"quick backup, its dump failing", [this] { BreakToolRun("mariadb-dump"); },
       guarded("SXSkinButton20Click", [this] { RunMaintenanceJob(core, *maintenance, "SXSkinButton20"); }),
       "Backup error!"},
      {"rebuild, its dump failing", [this] { BreakToolRun("mariadb-dump"); },
       guarded("SXSkinButton25Click", [this] { RunMaintenanceJob(core, *maintenance, "SXSkinButton25"); }),
       "Backup error!"},
      {"restore of a file that is no backup", [] {},
       [this] {
         forms->JobWindows->HideConsole();
         core.timers.DB_Restore.start(0);
       },
       kInvalidBackupName},
      {"the backup file box, erasing a backup that has gone",
       [this] { WriteFile(Paths::BackupsDir() + "/ZD3_gone.sql", "-- a dump\n"); },
       [this] {
         RunMaintenanceJob(core, *maintenance, "SXSkinButton21");
         forms->Form4->findChild<QListWidget*>(QStringLiteral("FileListBox1"))->setCurrentRow(0);
         QFile::remove(Paths::BackupsDir() + "/ZD3_gone.sql");
         forms->Form4->findChild<QAction*>(QStringLiteral("EraseSelectedBackupFile1"))->trigger();
       },
       "File does not exist!"},
      {"export whose data file cannot be written",
       [this] {
         // The folder of data files cannot be made: a file stands in its place.
         WriteFile(Paths::ExchangeDir(), "in the way");
         forms->Form5->findChild<QCheckBox*>(QStringLiteral("CheckBox7"))->setChecked(true);
       },
       [this] {
         OpenManager();
         ManagerButton("SXSkinButton2");
       },
       "Unable to write"},
      {"import of a damaged data file", [this] { SelectDamagedDataFile(); },
       [this] {
         OpenManager();
         ManagerButton("SXSkinButton3");
       },
       corrupted},
      {"the description of a damaged data file", [this] { SelectDamagedDataFile(); },
       [this] {
         OpenManager();
         auto* list = forms->Form5->findChild<QListWidget*>(QStringLiteral("FileListBox1"));
         emit list->itemClicked(list->currentItem());
       },
       corrupted},
      {"update check while the console is in the tray, the server not answering",
       [this] {
         WriteFile(Paths::UpdateDat(), "\n0\nnone\n");
         core.settings.SetText("serverlink", "http://127.0.0.1:" + QString::number(FixtureSupport::FreeLoopbackPort()));
         console->Update().serverlinkChange();
       },
       [this] {
         console->hide();
         console->Update().SXSkinButton19Click();
       },
       kUpdateServerOfflineText},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.job);
    qputenv("PATH", path);
    for (const QString& tool : QDir(failingTools.path()).entryList(QDir::Files)) QFile::remove(failingTools.filePath(tool));
    QDir(Paths::ExchangeDir()).removeRecursively();
    QFile::remove(Paths::ExchangeDir());
    forms->JobWindows->RestoreConsole();
    item.prepare();
    if (HasFatalFailure()) return;
    OwnerAtTheScreen owner;
    bool consoleHidden = false;
    owner.onBox = [&](const QString& text) {
      if (text.contains(item.box)) consoleHidden = !console->isVisible();
    };
    const int result =
        RunProgram(owner, item.start, [&] { return !owner.seen.filter(item.box).isEmpty(); });
    EXPECT_EQ(result, kRunsOn) << "the program ended after: " << owner.seen.join(" / ").toStdString();
    EXPECT_FALSE(owner.seen.filter(item.box).isEmpty()) << owner.seen.join(" / ").toStdString();
    EXPECT_TRUE(consoleHidden) << "the box came while the main console was shown";
    forms->Form4->hide();
    forms->Form5->hide();
    forms->Form5->Timer1().stop();
    forms->JobWindows->ClosePleaseWait();
  }
}

TEST_F(ProgramEndRuleTest, ClosingTheMainConsoleEndsTheProgramAlsoWhileItIsHidden) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    console->show();
    if (hidden) console->hide();
    OwnerAtTheScreen owner;
    EXPECT_EQ(RunProgram(owner, [this] { console->close(); }, [] { return true; }), 0);
  }
}

}  // namespace
