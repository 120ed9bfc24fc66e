// The additional console on screen (offscreen): the input line, its history, the chat window, the
// log memo and the view switches.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "console/forms/additional_console.h"
#include "console/local_input.h"
#include "core/core.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/stages.h"
#include "fixtures/test_dialogs.h"
#include "settings_test_support.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/event_wait.h"
#include "window_input.h"

namespace {

// The window over a bare Core, without a database. The Core is constructed with the fixture,
// before SetUp has chosen the temporary folder; the window is made in SetUp, once the folder, the
// history file and the owner's nick are in place.
struct AdditionalConsoleTest : SettingsFolderTest {
  Core core;
  std::unique_ptr<TForm2> form;

  void SetUp() override {
    SettingsFolderTest::SetUp();
    WriteLines(Paths::LihDat(), {"hello", "what is your name?"});
    core.settings.SetText("ownersnick", "Owner");
    form = std::make_unique<TForm2>(core);
  }
  void TearDown() override {
    // The window is destroyed while the temporary folder is still the program's folder.
    form.reset();
    SettingsFolderTest::TearDown();
  }

  template <typename T>
  T* Control(const char* name) {
    T* control = form->findChild<T*>(QLatin1String(name));
    // ASSERT_NE cannot be used in a function that returns a value, so a missing control is
    // reported here and null is still returned to the caller.
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QComboBox* Input() { return Control<QComboBox>("ComboBox1"); }
  QPlainTextEdit* Chat() { return Control<QPlainTextEdit>("chat_window"); }
  QPlainTextEdit* Log() { return Control<QPlainTextEdit>("output"); }
  static QStringList MemoLines(QPlainTextEdit* memo) {
    // Without SkipEmptyParts an empty memo would give one empty string instead of an empty list.
    return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  void Type(const QString& text) {
    Input()->setEditText(text);
    // Sent straight to the line edit, so the window needs neither focus nor to be shown. Tests
    // that depend on where the desktop delivers keys use ShowActive and WindowInput instead.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(Input()->lineEdit(), &enter);
  }
  static void DoubleClick(QWidget* widget) {
    const QPointF at(2, 2);
    // Only the double-click event itself is sent, without the presses and releases a real mouse
    // would add. Callers pass a memo's viewport, since a scroll area receives its mouse events
    // there.
    QMouseEvent click(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
  }
  void ShowActive() {
    form->show();
    QApplication::setActiveWindow(form.get());
    // Activation may arrive only through the event loop, so up to 50 rounds are given to it before
    // the test counts it as failed.
    for (int i = 0; i < 50 && !form->isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(form->isActiveWindow());
  }
};

TEST_F(AdditionalConsoleTest, OpensOnAnEmptyChatWithTheHistoryInTheInputLine) {
  EXPECT_TRUE(Chat()->isVisibleTo(form.get()));
  EXPECT_FALSE(Log()->isVisibleTo(form.get()));
  // The two lines of the history file are items of the list, yet none of them is preselected into
  // the input line.
  EXPECT_EQ(Input()->currentText(), "");
  ASSERT_EQ(Input()->count(), 2);
  EXPECT_EQ(Input()->itemText(1), "what is your name?");
}

TEST_F(AdditionalConsoleTest, EnterQueuesTheLineAndKeepsItInTheHistory) {
  core.settings.SetBox("TForm2.CheckBox2", true);
  // Brings the log to the front first; otherwise the later check that an input shows the chat
  // would pass without any switch.
  Control<QPushButton>("SXSkinButton2")->click();
  Type("Good morning");

  ASSERT_EQ(core.state.InputQueue.size(), 1);
  // Phrase is the upper-case form; the letter case as typed stays in Text and in the chat memo.
  EXPECT_EQ(core.state.InputQueue.first().Phrase, "GOOD MORNING");
  EXPECT_EQ(core.state.InputQueue.first().UserNick, "Owner");
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(Input()->currentText(), "") << "the input line is emptied";
  EXPECT_TRUE(Chat()->isVisibleTo(form.get())) << "a local input shows the chat";
  EXPECT_EQ(MemoLines(Chat()), QStringList{"12:00:00 > Owner : Good morning"});
  // The new line goes to its alphabetical place, letter case ignored: "Good morning" comes before
  // "hello", not after the lines that were there first.
  EXPECT_EQ(core.settings.LocalInputHistory(), (QStringList{"Good morning", "hello", "what is your name?"}));
  QStringList items;
  for (int i = 0; i < Input()->count(); ++i) items += Input()->itemText(i);
  EXPECT_EQ(items, core.settings.LocalInputHistory());
}

// Keys typed by the owner arrive at the focused combo box, not at its line; Enter must act there.
TEST_F(AdditionalConsoleTest, TypedKeysAndEnterFromTheDesktopQueueTheLine) {
  ShowActive();
  Input()->setFocus();
  // A wrong letter, a Backspace and the right letter show that editing keys reach the line too,
  // not only characters.
  WindowInput::Type(form.get(), "hellp");
  WindowInput::Key(form.get(), Qt::Key_Backspace);
  WindowInput::Type(form.get(), "o");
  EXPECT_EQ(Input()->currentText(), "hello");
  WindowInput::Key(form.get(), Qt::Key_Return);

  ASSERT_EQ(core.state.InputQueue.size(), 1);
  EXPECT_EQ(core.state.InputQueue.first().Text, "hello");
  EXPECT_EQ(MemoLines(Chat()), QStringList{"12:00:00 > Owner : hello"});
  EXPECT_EQ(Input()->currentText(), "");
  EXPECT_EQ(Input()->count(), 2) << "Enter adds no item of its own to the history";

  WindowInput::Type(form.get(), "again");
  WindowInput::Key(form.get(), Qt::Key_Enter);
  EXPECT_EQ(MemoLines(Chat()).size(), 2) << "the keypad's Enter sends as well";
}

// The history is a list to pick from, not a completion: what the owner typed is what is sent, also
// when it begins a line of the history.
TEST_F(AdditionalConsoleTest, APrefixOfAHistoryLineIsSentAsTyped) {
  core.settings.SetBox("TForm2.CheckBox2", true);
  ShowActive();
  Input()->setFocus();
  // "hel" begins "hello" and "what" begins "what is your name?"; "WHAT IS" begins the same line in
  // another letter case. Inline completion would lengthen or recase each of them before Enter.
  for (const QString typed : {"hel", "what", "WHAT IS"}) {
    SCOPED_TRACE(typed.toStdString());
    WindowInput::Type(form.get(), typed);
    EXPECT_EQ(Input()->currentText(), typed);
    WindowInput::Key(form.get(), Qt::Key_Return);
    ASSERT_FALSE(core.state.InputQueue.isEmpty());
    // Taking the entry out leaves the queue without it, so the next round cannot pass on an
    // earlier round's line.
    EXPECT_EQ(core.state.InputQueue.takeLast().Text, typed);
    EXPECT_EQ(MemoLines(Chat()).last(), "12:00:00 > Owner : " + typed);
  }
  // The history keeps its lines and gains the typed ones.
  EXPECT_EQ(core.settings.LocalInputHistory(),
            (QStringList{"hel", "hello", "what", "WHAT IS", "what is your name?"}));
  // Two lines from the file and three typed ones.
  EXPECT_EQ(Input()->count(), 5);

  // A line of the history is still there to pick with the keyboard and send whole.
  WindowInput::Key(form.get(), Qt::Key_Down);
  // Which line the Down key picks is left open; the test asks only that it comes from the history
  // and is sent unchanged.
  const QString picked = Input()->currentText();
  EXPECT_TRUE(core.settings.LocalInputHistory().contains(picked)) << picked.toStdString();
  WindowInput::Key(form.get(), Qt::Key_Return);
  ASSERT_FALSE(core.state.InputQueue.isEmpty());
  EXPECT_EQ(core.state.InputQueue.last().Text, picked);
}

TEST_F(AdditionalConsoleTest, EnterOnAnEmptyLineDoesNothing) {
  Type("");
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
  EXPECT_TRUE(MemoLines(Chat()).isEmpty());
}

TEST_F(AdditionalConsoleTest, ALocalInputResumesThePausedColours) {
  // Colours and pause state are set separately: this call paints the memos blue, and Paused is set
  // by hand below. The input has to undo both.
  form->ShowPauseState(true);
  EXPECT_EQ(Chat()->palette().color(QPalette::Text), QColor(0, 0, 255));
  core.state.Paused = 1;
  Type("hi");
  EXPECT_EQ(core.state.Paused, 0);
  EXPECT_EQ(Chat()->palette().color(QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(Log()->palette().color(QPalette::Text), QColor(0, 255, 0));
}

TEST_F(AdditionalConsoleTest, SupervisionLinesAppearInTheLogMemo) {
  // No events are processed before the check, so the line must reach the memo within this call.
  core.log.AddAdditional("A.I. > Database connection check: OK");
  EXPECT_EQ(MemoLines(Log()), QStringList{"A.I. > Database connection check: OK"});
  EXPECT_TRUE(MemoLines(Chat()).isEmpty());

  Control<QPushButton>("SXSkinButton2")->click();
  EXPECT_TRUE(Log()->isVisibleTo(form.get()));
  EXPECT_FALSE(Chat()->isVisibleTo(form.get()));
  Control<QPushButton>("SXSkinButton3")->click();
  EXPECT_TRUE(Chat()->isVisibleTo(form.get()));
  EXPECT_FALSE(Log()->isVisibleTo(form.get()));
}

TEST_F(AdditionalConsoleTest, UntickingTheHistoryAsksAndYesClearsIt) {
  TestDialogs dialogs;
  core.settings.SetBox("TForm2.CheckBox2", true);
  ShowActive();
  auto* history = Control<QCheckBox>("CheckBox2");

  // The click has already unticked the box when the question comes, so No must tick it again and
  // leave both lines in the list.
  dialogs.answer = Dialogs::Answer::No;
  history->click();
  EXPECT_TRUE(history->isChecked());
  EXPECT_EQ(Input()->count(), 2);

  dialogs.answer = Dialogs::Answer::Yes;
  // Text not yet sent shows that Yes empties the input line as well as the list and the stored
  // history.
  Input()->setEditText("half typed");
  history->click();
  EXPECT_FALSE(history->isChecked());
  EXPECT_FALSE(core.settings.Box("TForm2.CheckBox2"));
  EXPECT_EQ(Input()->count(), 0);
  EXPECT_EQ(Input()->currentText(), "");
  EXPECT_TRUE(core.settings.LocalInputHistory().isEmpty());
  EXPECT_EQ(dialogs.shown.size(), 2);

  // The box is unticked by now, so this click ticks it; the count stays at the two questions asked
  // before.
  history->click();
  EXPECT_EQ(dialogs.shown.size(), 2) << "ticking asks nothing";
}

TEST_F(AdditionalConsoleTest, FullScreenViewTogglesWithTheButton) {
  form->show();
  auto* button = Control<QPushButton>("SXSkinButton4");
  button->click();
  EXPECT_TRUE(form->isMaximized());
  EXPECT_EQ(form->AdditionalFullScreen, 1);
  EXPECT_EQ(button->text(), "VIEW NORMAL");
  EXPECT_EQ(Chat()->font().pointSize(), 14);
  EXPECT_EQ(Log()->font().pointSize(), 14);

  // The second click must undo the whole change: window state, flag, caption and the font size,
  // from 14 back to 7.
  button->click();
  EXPECT_FALSE(form->isMaximized());
  EXPECT_EQ(form->AdditionalFullScreen, 0);
  EXPECT_EQ(button->text(), "VIEW FULLSCREEN");
  EXPECT_EQ(Chat()->font().pointSize(), 7);
}

TEST_F(AdditionalConsoleTest, TurningAScrollBarOffLeavesABlankLine) {
  DoubleClick(Log()->viewport());
  EXPECT_EQ(Log()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->AdditionalOutputScroll, 1);
  DoubleClick(Log()->viewport());
  EXPECT_EQ(Log()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // Compared as raw text, because the memo holds exactly one blank and not nothing.
  EXPECT_EQ(Log()->toPlainText(), " ");
  EXPECT_EQ(form->AdditionalChatScroll, 0) << "each memo has its own flag";
}

TEST_F(AdditionalConsoleTest, ClosingSavesTheOptionsAndOnlyHidesTheWindow) {
  form->show();
  Control<QCheckBox>("CheckBox1")->click();
  Control<QPushButton>("SXSkinButton1")->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadLines(Paths::OptionsIni()).value(50), "1");
  // The hidden window stays connected to the log and keeps collecting lines.
  core.log.AddAdditional("still there");
  EXPECT_EQ(MemoLines(Log()), QStringList{"still there"});
}

// The window on the private brain: the owner's line and the answer queue's reply to it both land
// in the chat memo, also with "Show Only Local Chat" on.
struct AdditionalConsoleOnBrainTest : CoreTest {
  std::unique_ptr<TForm2> form;

  void SetUp() override {
    CoreTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before the Core is used.
    if (HasFatalFailure()) return;
    TimeSource::SetScale(0.01);
    core.timers.Configure(false);
    core.settings.SetText("ownersnick", "Owner");
    core.settings.SetText("inickname", "MeridaneBOT");
    // The handlers must be there before StartMmas, which relies on them to carry the queued answer
    // to the chat.
    InstallMultiLineAnsweringHandlers(core);
    form = std::make_unique<TForm2>(core);
  }
  void TearDown() override {
    // Both answering timers stop before the window goes, so that no late tick works on a destroyed
    // memo.
    core.timers.MultiLineAnswering.stop();
    core.timers.MMASStarter.stop();
    form.reset();
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }
};

TEST_F(AdditionalConsoleOnBrainTest, ShowOnlyLocalChatStillShowsTheLocalAnswer) {
  form->show();
  QApplication::setActiveWindow(form.get());
  auto* onlyLocal = form->findChild<QCheckBox*>("CheckBox1");
  ASSERT_NE(onlyLocal, nullptr);
  onlyLocal->click();
  EXPECT_TRUE(core.settings.Box("TForm2.CheckBox1"));
  // A private input is hidden from the chat while the box is ticked, which makes the local
  // answer's appearance below a real exception.
  EXPECT_FALSE(ShowsInChatWindow(core, InputFrom::Private));

  auto* input = form->findChild<QComboBox*>("ComboBox1");
  auto* chat = form->findChild<QPlainTextEdit*>("chat_window");
  ASSERT_TRUE(input && chat);
  input->setEditText("hi");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(input->lineEdit(), &enter);
  // The reply is queued by hand, so the test covers its delivery and not how an answer is found.
  // Its letter case may change on the way, hence the case-insensitive check at the end.
  QueueMmasAnswer(core, "Owner", "HELLO OWNER", "Owner", InputFrom::Local);
  StartMmas(core);
  // Reads the memo anew at each call, as the wait below needs.
  const auto lines = [&] { return chat->toPlainText().split('\n', Qt::SkipEmptyParts); };
  // The answer comes by timer, so events must run until the memo holds two lines: the owner's and
  // the reply. The checks that follow leave the time stamps out.
  ASSERT_TRUE(ProcessEventsUntil([&] { return lines().size() == 2; })) << chat->toPlainText().toStdString();
  EXPECT_TRUE(lines()[0].endsWith(" > Owner : hi")) << lines()[0].toStdString();
  EXPECT_TRUE(lines()[1].contains(" > MeridaneBOT > Owner : ")) << lines()[1].toStdString();
  EXPECT_TRUE(lines()[1].contains("hello owner", Qt::CaseInsensitive)) << lines()[1].toStdString();
}

}  // namespace
