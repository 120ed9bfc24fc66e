// The help lines of the main console and of the export/import manager, driven by mouse moves that
// arrive through the window: every control of both hint tables shows its own hint, the group boxes
// and panels restart the scrolling and the 20-second timer, and the timer brings the default back.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

#include "console/forms/help_line_binding.h"
#include "console/forms/main_console.h"
#include "platform/ui/running_text.h"
#include "console/help_line.h"
#include "console/startup_state.h"
#include "core/core.h"
#include "maintenance/batch_runner.h"
#include "maintenance/forms/import_and_export.h"
#include "settings_test_support.h"
#include "tests/fixtures/event_wait.h"
#include "window_input.h"

namespace {

using HelpLine::Window;

// The fixed caption of a button or box; labels and the strip show values that change.
std::optional<QString> Caption(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  return std::nullopt;
}

struct HelpLineTest : SettingsFolderTest {
  Core core;
  BatchTexts texts;
  std::unique_ptr<TForm1> console;
  std::unique_ptr<TForm5> manager;

  void SetUp() override {
    SettingsFolderTest::SetUp();
    // The manager's own 20-second timer must not bring its default text back while a test reads.
    TimeSource::SetScale(1);
    console = std::make_unique<TForm1>(core, texts);
    console->show();
    manager = std::make_unique<TForm5>();
    BindExportImportHelpLine(*manager);  // as the program's windows are created
    manager->show();
  }
  void TearDown() override {
    manager.reset();
    console.reset();
    SettingsFolderTest::TearDown();
  }

  RunningText* Strip(QWidget* window) { return window->findChild<RunningText*>("RunningText1"); }

  // Brings the control on screen: its page of the options panel, the log view or the idle view.
  void Reveal(QWidget* window, QWidget* control) {
    if (window != console.get()) return;
    auto* panel = console->findChild<QTabWidget*>("panell");
    panel->show();
    for (int page = 0; page < panel->count(); ++page)
      if (panel->widget(page)->isAncestorOf(control)) panel->setCurrentIndex(page);
    // The log view shows the memo and the strip under it; the idle view shows the help line.
    auto* output = console->findChild<QWidget*>("output");
    auto* strip = console->findChild<QWidget*>("Shape1");
    const bool logView = control == output || strip->isAncestorOf(control);
    console->ShowLogView(logView);
  }

  // A mouse move over the control, as the desktop delivers it.
  void MoveOver(QWidget* window, QWidget* control) {
    Reveal(window, control);
    const std::optional<QPoint> at = WindowInput::PointOver(window, control);
    ASSERT_TRUE(at) << control->objectName().toStdString() << " has no point of its own on the window";
    WindowInput::MoveMouse(window, *at);
  }
};

TEST_F(HelpLineTest, EveryControlOfBothTablesShowsItsHint) {
  struct Table {
    Window which;
    QWidget* window;
    size_t hints;
    size_t restart;
  };
  for (const Table& table : {Table{Window::MainConsole, console.get(), 128, 13},
                             Table{Window::ExportImportManager, manager.get(), 17, 2}}) {
    EXPECT_EQ(HelpLine::Hints(table.which).size(), table.hints);
    EXPECT_EQ(HelpLine::RestartControls(table.which).size(), table.restart);
    for (const HelpLine::HintRow& row : HelpLine::Hints(table.which)) {
      SCOPED_TRACE(row.control);
      auto* control = table.window->findChild<QWidget*>(QLatin1String(row.control));
      ASSERT_NE(control, nullptr);
      if (const std::optional<QString> caption = Caption(control)) {
        EXPECT_EQ(*caption, QString::fromUtf8(row.caption));
      }
      Strip(table.window)->setText(QStringLiteral("before"));
      MoveOver(table.window, control);
      const QString expected = row.hint ? QString::fromUtf8(row.hint) : Strip(table.window)->text();
      EXPECT_EQ(Strip(table.window)->text(), expected);
      EXPECT_NE(Strip(table.window)->text(), "before");
    }
  }
}

TEST_F(HelpLineTest, EveryRestartControlKeepsTheTextAndStartsTheTimerAgain) {
  struct Table {
    Window which;
    QWidget* window;
    QTimer* timer;
  };
  auto* managerTimer = manager->findChild<QTimer*>("scroolhelp");
  ASSERT_NE(managerTimer, nullptr);
  core.timers.scroolhelp.setInterval(60000);
  for (const Table& table : {Table{Window::MainConsole, console.get(), &core.timers.scroolhelp},
                             Table{Window::ExportImportManager, manager.get(), managerTimer}}) {
    for (const char* name : HelpLine::RestartControls(table.which)) {
      SCOPED_TRACE(name);
      auto* control = table.window->findChild<QWidget*>(QLatin1String(name));
      ASSERT_NE(control, nullptr);
      Strip(table.window)->setText(QStringLiteral("kept"));
      table.timer->stop();
      MoveOver(table.window, control);
      EXPECT_EQ(Strip(table.window)->text(), "kept");
      EXPECT_TRUE(table.timer->isActive());
    }
  }
}

TEST_F(HelpLineTest, TheOptionsButtonTellsWhatAClickWillDo) {
  auto* button = console->findChild<QAbstractButton*>("Button1");
  for (const auto& [open, hint] : {std::pair{0, "Open console configuration."}, std::pair{1, "Close console configuration."},
                                   std::pair{0, "Open console configuration."}}) {
    core.Part<StartupState>().OptionsPanelOpen = open;
    MoveOver(console.get(), console->findChild<QWidget*>("Button4"));
    MoveOver(console.get(), button);
    EXPECT_EQ(Strip(console.get())->text(), hint);
  }
}

TEST_F(HelpLineTest, HintsLeaveTheTimerAndGroupBoxesRestartIt) {
  QTimer& timer = core.timers.scroolhelp;
  timer.setInterval(60000);
  RunningText* strip = Strip(console.get());
  EXPECT_EQ(strip->text(), HelpLine::InitialText(Window::MainConsole));
  timer.stop();

  // A hint over a check box inside a group box: the hint shows, the group box restarts nothing.
  MoveOver(console.get(), console->findChild<QWidget*>("CheckBox17"));
  EXPECT_EQ(strip->text(), "Check this option to enable console sounds.");
  EXPECT_FALSE(timer.isActive());

  // The group box's own background keeps the text and starts the count anew.
  MoveOver(console.get(), console->findChild<QWidget*>("GroupBox2"));
  EXPECT_EQ(strip->text(), "Check this option to enable console sounds.");
  EXPECT_TRUE(timer.isActive());
  EXPECT_TRUE(strip->IsScrolling());

  // Its tick brings the default back, and the timer keeps running.
  timer.setInterval(1);
  timer.start();
  ASSERT_TRUE(ProcessEventsUntil([&] { return strip->text() == HelpLine::DefaultText(Window::MainConsole); }));
  EXPECT_TRUE(timer.isActive());
  timer.stop();
}

// Where the program has no display nobody sees the strip: it keeps its text but does not scroll,
// so that it is not painted again thirty times a second.
TEST_F(HelpLineTest, WithoutADisplayTheStripShowsItsTextStill) {
  struct DisplayAgain {
    ~DisplayAgain() { RunningText::SetNoDisplay(false); }
  } again;
  RunningText::SetNoDisplay(true);
  RunningText strip;
  strip.setText("A hint nobody reads");
  strip.show();
  EXPECT_FALSE(strip.IsScrolling());
  strip.RestartScrolling();
  EXPECT_FALSE(strip.IsScrolling());
  EXPECT_EQ(strip.text(), "A hint nobody reads");

  RunningText::SetNoDisplay(false);
  strip.RestartScrolling();
  EXPECT_TRUE(strip.IsScrolling());
}

TEST_F(HelpLineTest, TheManagerStartsOnItsOwnText) {
  EXPECT_EQ(Strip(manager.get())->text(),
            QString::fromUtf8("Use manager to export or import separate data out or into T.E.L.V™ database. To get "
                              "help for any object in the form move cursor over it."));
  EXPECT_EQ(HelpLine::DefaultText(Window::ExportImportManager), Strip(manager.get())->text());
}

TEST(HelpLineTable, ControlsAreFoundByTheirExactNames) {
  struct Case {
    const char* control;
    HelpLine::Move move;
  };
  const Case cases[] = {
      {"CheckBox24", HelpLine::Move::ShowHint}, {"BcAllowed", HelpLine::Move::ShowHint},
      {"GroupBox12", HelpLine::Move::Restart},  {"Image1", HelpLine::Move::Restart},
      {"iserverLabel", HelpLine::Move::Ignored}, {"checkbox24", HelpLine::Move::Ignored},
      {"", HelpLine::Move::Ignored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(HelpLine::MouseMove(Window::MainConsole, c.control, 0).move, c.move);
  }
  EXPECT_EQ(HelpLine::MouseMove(Window::MainConsole, "CheckBox24", 0).text,
            "Check this option if you want to allow users to use IRC \"!Commands\" (example: !Help).");
  EXPECT_EQ(HelpLine::MouseMove(Window::MainConsole, "BcAllowed", 0).text,
            " Maximum messages with bad content allowed (kick after).");
  EXPECT_EQ(HelpLine::MouseMove(Window::ExportImportManager, "GroupBox2", 0).move, HelpLine::Move::Restart);
  EXPECT_EQ(HelpLine::MouseMove(Window::ExportImportManager, "GroupBox12", 0).move, HelpLine::Move::Ignored);
}

// The manager's boxes take their names and captions from the exchange's item table; their hints
// read as the window always wrote them.
TEST(HelpLineTable, TheManagerBoxesKeepTheirHints) {
  struct Case {
    const char* box;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {"CheckBox1", "Question Responses", "Select this item to add question responses to export data file."},
      {"CheckBox2", "Standard Responses", "Select this item to add standard responses to export data file."},
      {"CheckBox3", "Context Keywords", "Select this item to add context keywords to export data file."},
      {"CheckBox4", "Word Synonyms", "Select this item to add word synonyms to export data file."},
      {"CheckBox5", "Word Corrections", "Select this item to add word corrections to export data file."},
      {"CheckBox6", "Command Synonyms", "Select this item to add command synonyms to export data file."},
      {"CheckBox7", "Positives", "Select this item to add positives to export data file."},
      {"CheckBox8", "Negatives", "Select this item to add negatives to export data file."},
      {"CheckBox9", "Case Sensitive Words", "Select this item to add case sensitive words to export data file."},
      {"CheckBox10", "Event System Msg.", "Select this item to add event system messages to export data file."},
  };
  const auto rows = HelpLine::Hints(Window::ExportImportManager);
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_STREQ(rows[0].control, "RunningText1");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.box);
    EXPECT_STREQ(rows[i + 1].control, c.box);
    EXPECT_STREQ(rows[i + 1].caption, c.caption);
    const HelpLine::Reaction reaction = HelpLine::MouseMove(Window::ExportImportManager, c.box, 0);
    EXPECT_EQ(reaction.move, HelpLine::Move::ShowHint);
    EXPECT_EQ(reaction.text, c.hint);
  }
  EXPECT_STREQ(rows[11].control, "FileListBox1");
}

}  // namespace
