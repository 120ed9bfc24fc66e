// The main console as the engine drives it: the log memo, the Start, Pause and Stop controls, the
// key on the cleanup page, pause and resume, and hiding where the desktop has no tray.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

#include "console/console_pause.h"
#include "console/console_view.h"
#include "console/forms/additional_console.h"
#include "console/forms/console_tray.h"
#include "console/forms/log_memo_feed.h"
#include "console/forms/main_console.h"
#include "console/forms/program_seams.h"
#include "console/online_update.h"
#include "console/startup_chain.h"
#include "console/startup_state.h"
#include "core/core.h"
#include "core/nick_text.h"
#include "dialogue/nlp_driver.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/batch_runner.h"
#include "maintenance/security_key.h"
#include "platform/program_folder.h"
#include "settings_test_support.h"
#include "tests/fixtures/event_wait.h"
#include "window_input.h"

namespace {

// Most tests here drive a real console window through the core it was built on: they write to
// core.log, call a function in core.seams or set a value in core.state, then read the widgets by
// object name. The fixture creates the two windows first and connects the seams after them,
// because FillConsoleSeams needs both. Work that waits for the event loop shows only once a test
// runs that loop. The last tests use no window: they check the nick rules, the clock and the pause
// directly, and put lambdas in single seams to record what is called.
struct MainConsoleTest : SettingsFolderTest {
  Core core;
  BatchTexts texts;
  std::unique_ptr<TForm1> console;
  std::unique_ptr<TForm2> additional;

  void SetUp() override {
    SettingsFolderTest::SetUp();
    console = std::make_unique<TForm1>(core, texts);
    additional = std::make_unique<TForm2>(core);
    FillConsoleSeams(core, *console, *additional);
    console->show();
  }
  // The windows go in the reverse order of their creation, and before the settings fixture is
  // taken down, so their destructors still run with that fixture in place.
  void TearDown() override {
    additional.reset();
    console.reset();
    SettingsFolderTest::TearDown();
  }
  // Finds a child of the main console by object name and type, at any depth. EXPECT_NE records a
  // failure but does not stop the test, so a null still reaches the caller: a crash right after
  // this message means that the name or the type no longer matches. Children of the additional
  // console are not found here.
  template <typename T>
  T* Control(const char* name) {
    T* control = console->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
};

TEST_F(MainConsoleTest, TheLogGoesToTheOutputMemoShownWithTheLogView) {
  auto* output = Control<QPlainTextEdit>("output");
  // Created hidden and emptied.
  EXPECT_FALSE(output->isVisible());
  EXPECT_FALSE(Control<QWidget>("panell")->isVisible());
  EXPECT_TRUE(output->toPlainText().isEmpty());
  // The memo takes the line although it is hidden, so the text is complete when the log view is
  // shown later.
  core.log.Add("A.I. > Trying to connect IRC server..");
  EXPECT_TRUE(output->toPlainText().endsWith("A.I. > Trying to connect IRC server.."));

  // The log view is a swap: the memo and Shape1 appear, and RunningText1 goes.
  Seam::Call(core.seams.showLogView, true);
  EXPECT_TRUE(output->isVisible());
  EXPECT_TRUE(Control<QWidget>("Shape1")->isVisible());
  EXPECT_FALSE(Control<QWidget>("RunningText1")->isVisible());
  core.log.Clear();
  EXPECT_TRUE(output->toPlainText().isEmpty());
}

TEST_F(MainConsoleTest, WithoutATrayNothingIsHiddenAndBalloonsBecomeLogLines) {
  // The rest holds only where there is no tray, so the test stops here on a desktop that has one.
  ASSERT_FALSE(console->Tray().Exists());
  console->Tray().HideConsole();
  // Qt still counts a minimised window as visible, so both checks are needed to tell minimised
  // from hidden.
  EXPECT_TRUE(console->isVisible());
  EXPECT_TRUE(console->isMinimized());
  console->Tray().ShowConsole();
  EXPECT_FALSE(console->isMinimized());

  // The balloon's title is dropped: the log line is the "A.I. > " prefix and the balloon's text
  // alone.
  Seam::Call(core.seams.showBalloon, QStringLiteral("T.E.L.V™"), OfflineReminderText("MeridaneBOT"));
  EXPECT_EQ(core.log.Lines().last(), "A.I. > " + OfflineReminderText("MeridaneBOT"));
}

TEST_F(MainConsoleTest, TheBotControlsFollowTheStartAndThePauseButtonToggles) {
  auto* start = Control<QPushButton>("BitBtn1");
  auto* pause = Control<QPushButton>("Button3");
  auto* stop = Control<QPushButton>("Button2");
  EXPECT_FALSE(start->isEnabled());
  EXPECT_FALSE(pause->isEnabled());
  // Start stays disabled until the console is told that it is ready, and the tray's own Start item
  // is enabled along with the button.
  console->ShowReadyControls();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_TRUE(console->Tray().StartItem()->isEnabled());

  // Running turns the set around: Start is disabled while Pause and Stop are enabled, so a running
  // bot cannot be started again from this button.
  Seam::Call(core.seams.setRunningControls, true);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(pause->isEnabled());
  EXPECT_TRUE(stop->isEnabled());

  // One button does both jobs. Its caption names what the next click will do, so it reads Resume
  // while Paused is 1, and the tray item has to carry the same words.
  pause->click();
  EXPECT_EQ(core.state.Paused, 1);
  EXPECT_EQ(pause->text(), "Resume Artificial Intelect");
  EXPECT_EQ(console->Tray().PauseItem()->text(), "Resume Artificial Intelect");
  pause->click();
  EXPECT_EQ(core.state.Paused, 0);
  EXPECT_EQ(pause->text(), "Pause Artificial Intelect");

  Seam::Call(core.seams.setRunningControls, false);
  EXPECT_FALSE(pause->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
}

TEST_F(MainConsoleTest, TheConfirmationKeyIsShownOnTheCleanupPageWithAnEmptyField) {
  EXPECT_EQ(Control<QLabel>("Label10")->text(), "Security Key: " + core.Part<SecurityKeyState>().SecurityKey);
  // The field is filled first, or the check for an empty field below would pass even if
  // MakeSecurityKey left it alone.
  Control<QLineEdit>("Edit1")->setText("A10B11C12");
  MakeSecurityKey(core);
  // The expected text is read from the state after the call, so the test holds whatever key was
  // made and fails if the label still shows an earlier one.
  EXPECT_EQ(Control<QLabel>("Label10")->text(), "Security Key: " + core.Part<SecurityKeyState>().SecurityKey);
  EXPECT_TRUE(Control<QLineEdit>("Edit1")->text().isEmpty());
}

// Without a tray, "Tr" must not hide the console for good: it is minimised and comes back.
TEST_F(MainConsoleTest, TrayWithoutATrayMinimisesAndTheConsoleComesBack) {
  ASSERT_FALSE(console->Tray().Exists());
  Control<QPushButton>("Button5")->click();
  EXPECT_TRUE(console->isVisible());
  EXPECT_TRUE(console->isMinimized());
  // Moves the focus to another button, so that the last check proves ShowFromTray brought it back.
  Control<QPushButton>("Button4")->setFocus();
  console->ShowFromTray();
  EXPECT_FALSE(console->isMinimized());
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(console->focusWidget(), Control<QPushButton>("SXSkinButton1")) << "the focus is back on \"A\"";
}

TEST_F(MainConsoleTest, PauseAndResumeShowTheirCaptionsAndColours) {
  auto* pause = Control<QPushButton>("Button3");
  auto* output = Control<QPlainTextEdit>("output");
  // These two memos belong to the additional console. It has an "output" of its own, separate from
  // the main console's memo of the same name.
  auto* chat = additional->findChild<QPlainTextEdit*>("chat_window");
  auto* log = additional->findChild<QPlainTextEdit*>("output");
  // Pause must be enabled first, because click() does nothing on a disabled button.
  Seam::Call(core.seams.setRunningControls, true);
  // What one click on Pause must lead to. The rows depend on their order: the first click pauses
  // and the second resumes from there.
  struct Step {
    int paused;
    const char* caption;
    QColor colour;
  };
  for (const Step& step : {Step{1, "Resume Artificial Intelect", QColor(0, 0, 255)},
                           Step{0, "Pause Artificial Intelect", QColor(0, 255, 0)}}) {
    SCOPED_TRACE(step.caption);
    // Each round starts with the focus elsewhere, so the focus check at its end tests this click
    // and not the one before.
    Control<QPushButton>("Button1")->setFocus();
    pause->click();
    EXPECT_EQ(core.state.Paused, step.paused);
    EXPECT_EQ(pause->text(), step.caption);
    EXPECT_EQ(console->Tray().PauseItem()->text(), step.caption);
    // The colour has to reach the memos of both windows: blue (0, 0, 255) while paused and lime
    // (0, 255, 0) once resumed.
    for (QPlainTextEdit* memo : {output, chat, log}) EXPECT_EQ(memo->palette().color(QPalette::Text), step.colour);
    EXPECT_EQ(console->focusWidget(), Control<QPushButton>("SXSkinButton1"));
  }
}

TEST_F(MainConsoleTest, TheLogShowsThePassAndTheDeliveryInTheirColours) {
  auto* output = Control<QPlainTextEdit>("output");
  // Green is the darker (0, 128, 0) and Lime the full (0, 255, 0), so mixing up the two fails
  // here.
  const std::pair<LogColour, QColor> colours[] = {{LogColour::Red, QColor(255, 0, 0)},
                                                  {LogColour::Green, QColor(0, 128, 0)},
                                                  {LogColour::Blue, QColor(0, 0, 255)},
                                                  {LogColour::Lime, QColor(0, 255, 0)}};
  // A long log: a change of colour lays out none of its lines again (the memo's layout announces
  // no update), and the memo keeps its font.
  for (int line = 0; line < 2000; ++line) core.log.Add("A.I. > A line of a long day.");
  int layouts = 0;
  // Connected only after the 2000 lines are in, so the count holds nothing but updates caused by
  // the colour changes.
  const QMetaObject::Connection counting = QObject::connect(
      output->document()->documentLayout(), &QAbstractTextDocumentLayout::update, [&layouts] { ++layouts; });
  for (const auto& [colour, shown] : colours) {
    core.log.SetColour(colour);
    EXPECT_EQ(output->palette().color(QPalette::Text), shown);
  }
  // The lambda writes to a local variable, while the document lives until TearDown. Left
  // connected, it could write to that variable after the test has returned.
  QObject::disconnect(counting);
  EXPECT_EQ(layouts, 0);
  EXPECT_EQ(output->document()->firstBlock().layout()->lineCount(), 1);
  EXPECT_EQ(output->font().family(), "Arial");
  EXPECT_TRUE(output->font().bold());
  EXPECT_EQ(output->font().pointSize(), 8);
}

// The blocks of the memo that have been laid out (a block not yet laid out has no lines).
int LaidOutBlocks(QPlainTextEdit* memo) {
  int laid = 0;
  // Asking a block for its layout does not lay out its text, so counting does not change what is
  // counted.
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
    if (block.layout()->lineCount() > 0) ++laid;
  return laid;
}

// A pass writes its lines and changes colour on the GUI thread; the memo holds every line at once,
// in order, but lays them out and scrolls to them once, when control returns to the event loop.
TEST_F(MainConsoleTest, ThePassesLinesAreLaidOutOnceWhenTheLoopRuns) {
  auto* output = Control<QPlainTextEdit>("output");
  Seam::Call(core.seams.showLogView, true);
  core.log.Clear();
  core.log.Add("A.I. > before the pass");
  // Gives a known start: one line, laid out. Any higher count before the loop runs again must then
  // come from the lines added below.
  QCoreApplication::processEvents();
  ASSERT_EQ(LaidOutBlocks(output), 1);
  // Kept for comparison, since setting a style sheet makes Qt polish the widget again, which a
  // mere change of colour must not cost.
  const QString sheet = output->styleSheet();

  // Longer than the console log keeps, with the colours of a pass and a delivery within it.
  QStringList written{"A.I. > before the pass"};
  for (int line = 0; line < 2500; ++line) {
    if (line == 10) core.log.SetColour(LogColour::Red);
    if (line == 2400) core.log.SetColour(LogColour::Green);
    if (line == 2450) core.log.SetColour(LogColour::Lime);
    written << QString("A.I. > line %1 of the pass").arg(line);
    core.log.Add(written.last());
  }
  EXPECT_EQ(output->toPlainText().split('\n'), written) << "every line, in order, before the loop runs";
  EXPECT_EQ(LaidOutBlocks(output), 1) << "none of the pass's lines laid out yet";
  EXPECT_EQ(output->palette().color(QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(output->styleSheet(), sheet) << "a colour is no new style sheet";
  // The memo holds all 2501 lines (one before the loop and 2500 in it), while the console log
  // stops at 2000, the newest among them. The memo's text therefore cannot be rebuilt from the log
  // after a long pass.
  EXPECT_EQ(core.log.Lines().size(), 2000);
  EXPECT_EQ(core.log.Lines().last(), written.last());

  QScrollBar* bar = output->verticalScrollBar();
  QCoreApplication::processEvents();
  // A QPlainTextEdit scrolls by lines of text, so the maximum is about 2501 less one page. It
  // passes 2000 only if the scroll range takes in the whole batch.
  EXPECT_GT(bar->maximum(), 2000);
  EXPECT_EQ(bar->value(), bar->maximum()) << "the memo follows its last line";
  const int laid = LaidOutBlocks(output);
  // The exact number depends on the height of the window and the font, so it is held between two
  // bounds: more than the one line from before, and far fewer than the 2501 in the memo.
  EXPECT_GT(laid, 1);
  EXPECT_LT(laid, 200) << "what the screen shows, not the whole batch";
  EXPECT_EQ(output->document()->lastBlock().layout()->lineCount(), 1);

  // A memo the owner has scrolled up stays where he put it.
  bar->setValue(100);
  core.log.Add("A.I. > one more");
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(output->document()->lastBlock().text(), "A.I. > one more");
}

// The idle view hides the memo: what is written then lays out nothing until the log view is shown.
TEST_F(MainConsoleTest, AHiddenLogLaysOutNothingUntilShown) {
  auto* output = Control<QPlainTextEdit>("output");
  ASSERT_FALSE(output->isVisible());
  for (int line = 0; line < 50; ++line) core.log.Add(QString("A.I. > hidden line %1").arg(line));
  QCoreApplication::processEvents();
  // An empty document already has one block, which the first line fills, so 50 lines give 50
  // blocks and not 51.
  EXPECT_EQ(output->document()->blockCount(), 50);
  // Only the first line of an empty memo: its layout measures a first line as it takes it.
  EXPECT_LE(LaidOutBlocks(output), 1);
  // Clearing a hidden memo also drops the lines that were waiting for layout: only the two written
  // afterwards are laid out when the view is shown.
  core.log.Clear();
  EXPECT_TRUE(output->toPlainText().isEmpty());
  core.log.Add("A.I. > after the clear");
  core.log.Add("A.I. > and another");
  Seam::Call(core.seams.showLogView, true);
  // Waits for the layout instead of running the loop once, as showing the view may take several
  // turns of events before the lines are laid out.
  EXPECT_TRUE(ProcessEventsUntil([&] { return LaidOutBlocks(output) == 2; }));
  EXPECT_EQ(output->toPlainText(), "A.I. > after the clear\nA.I. > and another");
}

// Without a display nobody can see the memo: it takes no lines, which the console log and its
// echo (standard output) still carry.
TEST_F(MainConsoleTest, WithoutADisplayTheMemoTakesNoLines) {
  auto* output = Control<QPlainTextEdit>("output");
  // The log view is on, so an empty memo at the end comes from the missing display and not from a
  // hidden memo.
  Seam::Call(core.seams.showLogView, true);
  QStringList echoed;
  core.log.SetEchoSink([&echoed](const QString& line) { echoed << line; });
  // The switch is set on the class and not on one memo, so it must be turned back before the test
  // ends or later tests would find their memos empty.
  LogMemoFeed::SetNoDisplay(true);
  core.log.Add("A.I. > NLP started.");
  // Clearing the log takes back nothing already echoed, so both lines are expected in the echo.
  core.log.Clear();
  core.log.Add("A.I. > NLP finished.");
  LogMemoFeed::SetNoDisplay(false);
  // The sink holds a reference to the local list, so it is removed while that list still exists.
  core.log.SetEchoSink({});
  QCoreApplication::processEvents();
  EXPECT_TRUE(output->toPlainText().isEmpty());
  EXPECT_EQ(echoed, (QStringList{"A.I. > NLP started.", "A.I. > NLP finished."}));
  EXPECT_EQ(core.log.Lines().last(), "A.I. > NLP finished.");
}

TEST_F(MainConsoleTest, TheCounterLineFollowsTheQueues) {
  core.state.NlpCount = 12;
  core.state.InputsLeft = 3;
  core.state.MmasLeft = 1;
  // The counts are plain fields, and this call writes them to the label: NlpCount, then InputsLeft
  // and MmasLeft joined by a slash, so 12, 3 and 1 give "12" and "3/1".
  ShowDialogueCounters(core);
  EXPECT_EQ(Control<QLabel>("Label9")->text(), "NLP COUNT: 12, PROCESSES REMAINING: 3/1");
}

TEST_F(MainConsoleTest, TheOnlineClockTicksOnTheLabelAndStopsOffline) {
  QTimer& timer = core.timers.UptimeOnline;
  // A tick counts as one second whatever the interval, so one millisecond gives the same caption
  // without the wait. The core was never online, so the first tick still counts and the timer then
  // stops, which leaves 0:00:01.
  timer.setInterval(1);
  timer.start();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !timer.isActive(); }));
  EXPECT_EQ(Control<QLabel>("Label12")->text(), "TIME SPENT ONLINE: 0:00:01");
}

TEST_F(MainConsoleTest, DoubleClickOnTheLogTogglesItsScrollBar) {
  auto* output = Control<QPlainTextEdit>("output");
  Seam::Call(core.seams.showLogView, true);
  // Sent to the viewport, because that is the child widget of a scroll area that receives the
  // mouse.
  QTest::mouseDClick(output->viewport(), Qt::LeftButton);
  EXPECT_EQ(output->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // The state keeps the choice as 1 or 0 and must follow the scroll bar's policy at every toggle.
  EXPECT_EQ(core.Part<StartupState>().OutputScrollBars, 1);
  QTest::mouseDClick(output->viewport(), Qt::LeftButton);
  EXPECT_EQ(output->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(core.Part<StartupState>().OutputScrollBars, 0);
  // The toggle touches the text as well: the empty memo ends up with a single space, not one for
  // each double click.
  EXPECT_EQ(output->toPlainText(), " ");
}

TEST_F(MainConsoleTest, TheNickFieldsDropWhatANickCannotHold) {
  auto* owner = Control<QLineEdit>("ownersnick");
  auto* panel = Control<QWidget>("panell");
  // The panel starts hidden, and a field that is not shown cannot hold the focus that the typed
  // keys go to.
  panel->show();
  owner->clear();
  owner->setFocus();
  WindowInput::Type(console.get(), "Bob@home.lv");
  // "@" and "." are dropped while typing. The setting is written at the same time and holds the
  // filtered text, not what was typed.
  EXPECT_EQ(owner->text(), "Bobhomelv");
  EXPECT_EQ(core.settings.Text("ownersnick"), "Bobhomelv");

  // Text read from the settings file is filtered the same way.
  core.settings.SetText("inickname", "[Meri]dane.BOT!");
  EXPECT_EQ(core.settings.Text("inickname"), "[Meri]daneBOT");
}

TEST_F(MainConsoleTest, AButtonWithTheFocusClicksOnEnter) {
  QStringList asked;
  QObject::connect(console.get(), &TForm1::AdditionalConsoleRequested, [&asked] { asked << "additional"; });
  // Keyboard focus works only in the active window, so the console is made active before the
  // button takes the focus.
  QApplication::setActiveWindow(console.get());
  Control<QPushButton>("SXSkinButton1")->setFocus();
  // Outside a dialog, Qt's push buttons answer to Space but by default not to Enter, so this
  // behaviour has to come from the console.
  WindowInput::Key(console.get(), Qt::Key_Return);
  EXPECT_EQ(asked, QStringList{"additional"});
}

// The page the settings bring along is shown quietly; the owner's change of page sounds and gives
// the focus back to "A".
TEST_F(MainConsoleTest, OnlyTheOwnersChangeOfPageSounds) {
  // Written before the second core and console are created, so that they start with page 3. The
  // fixture's console already exists and would not show it.
  WriteLines(Paths::OptionsIni(), DefaultLinesWith({{60, "3"}}));
  QStringList sounds;
  Core quiet;
  // Set before the window is built, so a sound played during its construction would be recorded
  // too.
  quiet.seams.playSound = [&sounds](const QString& file) { sounds << QFileInfo(file).fileName(); };
  TForm1 other(quiet, texts);
  auto* panel = other.findChild<QTabWidget*>("panell");
  EXPECT_EQ(panel->currentIndex(), 3);
  EXPECT_TRUE(sounds.isEmpty());
  // Puts the focus elsewhere, so that the change of page has to move it.
  other.findChild<QPushButton*>("Button1")->setFocus();
  panel->setCurrentIndex(1);
  EXPECT_EQ(sounds, QStringList{"tray.wav"});
  EXPECT_EQ(other.focusWidget(), other.findChild<QPushButton*>("SXSkinButton1"));
}

TEST_F(MainConsoleTest, TheUpdateButtonAsksAndTheBarShowsTheUpdatesProgress) {
  auto* bar = Control<QProgressBar>("ProgressBar");
  EXPECT_FALSE(bar->isVisible()) << "hidden at creation";
  auto* button = Control<QPushButton>("SXSkinButton19");
  EXPECT_TRUE(button->isEnabled());
  {
    // No update server is set: a box says there is nothing to check, and nothing is asked.
    TestDialogs dialogs;
    // With an empty address the click must end at the message, without the question that a set
    // address leads to.
    core.settings.SetText("serverlink", "");
    button->click();
    EXPECT_EQ(dialogs.shown, QStringList{kNoUpdateAddressText});
  }
  core.settings.SetText("serverlink", "http://updates.example");
  {
    TestDialogs dialogs;
    dialogs.answer = Dialogs::Answer::No;
    // Empties the log first, so that any line found after the answer No must come from this click.
    core.log.TakeLines();
    button->click();
    EXPECT_EQ(dialogs.shown, QStringList{kManualCheckQuestion});
    EXPECT_TRUE(core.log.Lines().isEmpty()) << "No: nothing";
  }
  {
    // The console's monthly check, without automatic updates, asks first.
    TestDialogs dialogs;
    dialogs.answer = Dialogs::Answer::No;
    // The monthly interval is cut to one millisecond. After the answer No, Timer5 is off and
    // Timer1 is running, which is the sign that the check is over.
    core.timers.Timer5.setInterval(1);
    core.timers.Timer5.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.timers.Timer1.isActive(); }));
    // Stopped at once, so that it cannot fire during the rest of the test.
    core.timers.Timer1.stop();
    EXPECT_EQ(dialogs.shown, QStringList{kMonthlyCheckQuestion});
    EXPECT_FALSE(core.timers.Timer5.isActive());
  }

  console->Update().view.showProgressBar(true);
  EXPECT_TRUE(bar->isVisible());
  // The total comes first and the amount received second: 2000 becomes the bar's maximum and 500
  // its value.
  console->Update().view.setProgress(2000, 500);
  EXPECT_EQ(bar->maximum(), 2000);
  EXPECT_EQ(bar->value(), 500);
  console->Update().view.setProgress(-1, 700);  // a size the server did not give
  // With minimum and maximum both 0, Qt draws a busy bar without a percentage, which suits a
  // download of unknown length.
  EXPECT_EQ(bar->maximum(), 0);
  console->Update().view.showProgressBar(false);
  EXPECT_FALSE(bar->isVisible());

  // Changing the server setting also rebuilds the address of the information page. The page's path
  // is appended and the port that was given is kept.
  core.settings.SetText("serverlink", "updates.example.org:8080");
  EXPECT_EQ(core.Part<StartupState>().UpdateInfoAddress, "updates.example.org:8080/ServerFiles/Meta.dat");
}

TEST(NickText, TheFilterDropsExactlyItsTwentyFiveCharacters) {
  const QString dropped = QString::fromUtf8("°~!@#$%&*()+={};:\"'<>/?,.");
  // Guards the list itself: the degree sign takes two bytes in UTF-8 but counts as one character
  // here, so a wrong decoding would show up at once.
  ASSERT_EQ(dropped.size(), 25);
  EXPECT_EQ(FilterNickCharacters("a" + dropped + "b"), "ab");
  // Letters outside ASCII, spaces and the backslash pass the filter, although a nick containing
  // some of them is refused by the next test's check.
  const QString kept = QString::fromUtf8("Az09 []-_^`|\\Āž");
  EXPECT_EQ(FilterNickCharacters(kept), kept);
}

// Validity is a separate rule from the filter. The filter keeps a space and "Ā", which are invalid
// here, and drops the braces, which are valid here.
TEST(NickText, OnlyNicksAServerTakesAreValid) {
  struct Case {
    const char* nick;
    bool valid;
  };
  // A digit or a dash is refused only in first place: "[Bot]-1" holds both and passes. The line
  // break is refused because it ends a command in IRC, so the rest would be sent as a command of
  // its own.
  const Case cases[] = {
      {"MeridaneBOT", true}, {"[Bot]-1", true},  {"`b|o^t_{x}\\", true}, {"", false},
      {"two words", false},  {"a\r\nQUIT", false}, {"9lives", false},     {"-dash", false},
      {"Ālis", false},       {"nick:", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidIrcNick(QString::fromUtf8(c.nick)), c.valid) << c.nick;
}

TEST(ConsoleView, TheOnlineClockCountsTheWholeRun) {
  struct Case {
    int ticks;
    const char* caption;
  };
  // The values sit on both sides of each carry: 59 and 60 seconds, 3599 and 3600. 3661 is one
  // hour, one minute and one second. Hours are not padded and do not wrap early, so 36000 gives
  // 10:00:00.
  const Case cases[] = {{0, "0:00:00"},    {1, "0:00:01"},    {59, "0:00:59"},    {60, "0:01:00"},
                        {3599, "0:59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {36000, "10:00:00"}};
  for (const Case& c : cases) {
    OnlineClock clock;
    for (int i = 0; i < c.ticks; ++i) clock.Tick();
    EXPECT_EQ(clock.Caption(), QStringLiteral("TIME SPENT ONLINE: ") + c.caption) << c.ticks;
  }
}

TEST(ConsoleView, TheFlashEndsOnTheNormalIconAndTheHintTellsTheLink) {
  Core core;
  QStringList icons;
  core.seams.setTrayIcon = [&icons](const QString& file) { icons << file; };
  // The interval is far too long to run out during the test, so the one step of the flash is the
  // direct call below.
  core.timers.Iconic.start(100000);
  IconicTimer(core);
  EXPECT_FALSE(core.timers.Iconic.isActive());
  // A single call both stops the timer and sets the normal icon, exactly once.
  EXPECT_EQ(icons, QStringList{Paths::Icon("original.ico")});
  EXPECT_EQ(TrayHintText(core), QString::fromUtf8("T.E.L.V™ status: offline (local mode)"));
}

// Calls PauseOrResume twice with the same arguments: the first call pauses and the second resumes.
// What starts again depends on where the call came from and on who is waiting.
TEST(PauseOrResume, ThePauseRestsTheOnlineClockAndLonelyTalking) {
  struct ResumeCase {
    const char* name;
    bool fromTray;
    bool lonelyAllowed;
    bool lonelyWaiting;
    bool clock;
    bool lonely;
  };
  // The core is offline in every row. The clock starts again only for the tray item, and the
  // lonely timer only if CheckBox10 allows it and an entry is waiting, so the second row fails on
  // the first condition and the third row on the other.
  const QList<ResumeCase> cases{
      {"button while offline", false, true, true, false, true},
      {"tray item while offline", true, false, true, true, false},
      {"nobody waits for Lonely Talking", false, true, false, false, false},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Core core;
    QList<bool> shown;
    core.seams.showPauseState = [&shown](bool paused) { shown << paused; };
    core.settings.SetBox("CheckBox10", c.lonelyAllowed);
    if (c.lonelyWaiting) core.state.LonelyTimers.append(TLTimers{});
    // Both timers run beforehand, or their being stopped after the pause would prove nothing.
    core.timers.UptimeOnline.start();
    core.timers.LonelyTimer.start();

    PauseOrResume(core, c.fromTray);
    EXPECT_EQ(core.state.Paused, 1);
    EXPECT_FALSE(core.timers.UptimeOnline.isActive());
    EXPECT_FALSE(core.timers.LonelyTimer.isActive());

    PauseOrResume(core, c.fromTray);
    EXPECT_EQ(core.state.Paused, 0);
    EXPECT_EQ(core.timers.UptimeOnline.isActive(), c.clock);
    EXPECT_EQ(core.timers.LonelyTimer.isActive(), c.lonely);
    // The window is told once for each call, true for the pause and then false for the resume.
    EXPECT_EQ(shown, (QList<bool>{true, false}));
  }
}

}  // namespace
