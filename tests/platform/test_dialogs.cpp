/*
 * Tests that dialogs either answer themselves with their defaults and write a line to stderr, or
 * go to an installed front end. The first group calls the Dialogs functions with a recording front
 * end or none, switching by MERIDANE_UNATTENDED. The second calls WidgetDialogs directly and lets
 * a timer act as the user while the modal box blocks the test.
 */
#include "platform/dialogs.h"
#include "platform/ui/widget_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Dialogs::Answer;
using Dialogs::Icon;

std::string Captured(const std::function<void()>& step) {
  // GoogleTest allows one capture of stderr at a time, so a step must not call Captured itself.
  testing::internal::CaptureStderr();
  step();
  return testing::internal::GetCapturedStderr();
}

// Answers like a user would, recording what it was asked.
struct RecordingFrontend : Dialogs::Frontend {
  // Input is not recorded here. The replies are chosen to differ from the defaults: Cancel, and
  // false with a changed value, so a test can tell whether the front end was asked.
  QList<Dialogs::Request> shown;
  Answer Show(const Dialogs::Request& request) override {
    shown << request;
    return Answer::Cancel;
  }
  bool Input(const QString&, const QString&, QString& value) override {
    value = "typed";
    return false;
  }
};

struct DialogsTest : ::testing::Test {
  QByteArray oldUnattended = qgetenv("MERIDANE_UNATTENDED");
  void SetUp() override {
    qputenv("MERIDANE_UNATTENDED", "1");
    Dialogs::SetApplicationTitle("T.E.L.V\u2122");
  }
  void TearDown() override {
    // The front end is a local of the test body and already destroyed here, so the pointer to it
    // must be dropped.
    Dialogs::SetFrontend(nullptr);
    Dialogs::SetApplicationTitle({});
    if (oldUnattended.isNull()) qunsetenv("MERIDANE_UNATTENDED");
    else qputenv("MERIDANE_UNATTENDED", oldUnattended);
  }
};

TEST_F(DialogsTest, UnattendedTakesDefaultsAndWritesOneLineEach) {
  RecordingFrontend frontend;
  Dialogs::SetFrontend(&frontend);  // installed, but unattended shows nothing
  // Each variable starts as the opposite of what is expected, so a call that leaves it alone is
  // noticed.
  bool confirmedYes = false, confirmedNo = true, inputOk = false;
  Answer shown = Answer::Ok;
  QString value = "kept";
  const std::string err = Captured([&] {
    Dialogs::Message("Backup done.", Icon::Information);
    confirmedYes = Dialogs::Confirm("Start now?");
    confirmedNo = Dialogs::Confirm("Delete all?", false, "Cleanup");
    // The empty caption stands for the application title. Line breaks turn into blanks to keep one
    // line for each dialog, with "\r\n" giving one blank and not two.
    shown = Dialogs::Show({"", "First line\r\nsecond\nthird", Icon::Warning,
                           {Answer::Ok, Answer::Cancel}, Answer::Cancel});
    inputOk = Dialogs::Input("Password", "Enter the NickServ password:", value);
  });
  EXPECT_TRUE(confirmedYes);
  EXPECT_FALSE(confirmedNo);
  EXPECT_EQ(shown, Answer::Cancel);
  EXPECT_TRUE(inputOk);
  EXPECT_EQ(value, "kept");
  EXPECT_TRUE(frontend.shown.isEmpty());
  EXPECT_EQ(err,
            "DIALOG: T.E.L.V\u2122: Backup done.\n"
            "DIALOG: T.E.L.V\u2122: Start now?\n"
            "DIALOG: Cleanup: Delete all?\n"
            "DIALOG: T.E.L.V\u2122: First line second third\n"
            "DIALOG: Password: Enter the NickServ password:\n");
}

TEST_F(DialogsTest, WithoutFrontendDialogsNeverWait) {
  qunsetenv("MERIDANE_UNATTENDED");
  bool answer = true;
  // Even an attended run gives the default when there is no front end to show the box, and the
  // question still goes to stderr.
  const std::string err = Captured([&] { answer = Dialogs::Confirm("Continue?", false); });
  EXPECT_FALSE(answer);
  EXPECT_EQ(err, "DIALOG: T.E.L.V\u2122: Continue?\n");
}

TEST_F(DialogsTest, AttendedDialogsGoToTheFrontendCaptioned) {
  qunsetenv("MERIDANE_UNATTENDED");
  RecordingFrontend frontend;
  Dialogs::SetFrontend(&frontend);
  QString value = "old";
  std::string err = Captured([&] {
    // The default is Ok, so Cancel can only have come from the front end.
    EXPECT_EQ(Dialogs::Show({"", "Text", Icon::Error, {Answer::Ok, Answer::Cancel}, Answer::Ok}),
              Answer::Cancel);
    EXPECT_FALSE(Dialogs::Input("", "Prompt", value));
  });
  EXPECT_EQ(err, "");
  ASSERT_EQ(frontend.shown.size(), 1);
  // The title is filled in before the request is handed over, so a front end receives a finished
  // caption.
  EXPECT_EQ(frontend.shown[0].caption, "T.E.L.V\u2122");
  EXPECT_EQ(frontend.shown[0].icon, Icon::Error);
  EXPECT_EQ(value, "typed");
}

// The widget front end, driven the way a user would: the step runs once the box is on screen.
template <class Widget>
void WhenShown(std::function<void(Widget*)> step) {
  // Call this before the box is opened: the modal call blocks in its own event loop, and the timer
  // fires inside that loop.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, step] {
    if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
      // Stopped before the step, so that it cannot fire again if the step handles events. The
      // deletion is deferred because the timer's own signal is still being delivered.
      poll->stop();
      poll->deleteLater();
      step(widget);
    }
  });
  poll->start(1);
}

TEST_F(DialogsTest, WidgetBoxMapsButtonsBothWays) {
  WidgetDialogs widgets;
  // The last case has Yes as its default but expects No: closing the box counts as a refusal, not
  // as the default.
  const struct {
    const char* name;
    Dialogs::Request request;
    std::function<void(QMessageBox*)> user;
    Answer expected;
  } cases[] = {
      {"default button No", {"C", "T", Icon::Question, {Answer::Yes, Answer::No}, Answer::No},
       [](QMessageBox* box) { box->defaultButton()->click(); }, Answer::No},
      {"default button Yes", {"C", "T", Icon::Question, {Answer::Yes, Answer::No}, Answer::Yes},
       [](QMessageBox* box) { box->defaultButton()->click(); }, Answer::Yes},
      {"other button", {"C", "T", Icon::Warning, {Answer::Ok, Answer::Cancel}, Answer::Ok},
       [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); }, Answer::Cancel},
      {"closed on yes/no", {"C", "T", Icon::Question, {Answer::Yes, Answer::No}, Answer::Yes},
       [](QMessageBox* box) { box->close(); }, Answer::No},
  };
  for (const auto& c : cases) {
    // Holding c by reference works because Show returns only after the step has ended the box,
    // while c is still alive.
    WhenShown<QMessageBox>([&c](QMessageBox* box) {
      EXPECT_EQ(box->windowTitle(), c.request.caption) << c.name;
      EXPECT_EQ(box->text(), c.request.text) << c.name;
      c.user(box);
    });
    EXPECT_EQ(widgets.Show(c.request), c.expected) << c.name;
  }
}

TEST_F(DialogsTest, WidgetInputBoxKeepsValueOnCancel) {
  WidgetDialogs widgets;
  QString value = "before";
  WhenShown<QInputDialog>([](QInputDialog* box) {
    EXPECT_EQ(box->textValue(), "before");
    box->setTextValue("after");
    box->accept();
  });
  EXPECT_TRUE(widgets.Input("Caption", "Prompt", value));
  EXPECT_EQ(value, "after");

  WhenShown<QInputDialog>([](QInputDialog* box) {
    box->setTextValue("discarded");
    box->reject();
  });
  EXPECT_FALSE(widgets.Input("Caption", "Prompt", value));
  // The value is still the one accepted from the first box; the text typed before the cancel must
  // not reach the caller.
  EXPECT_EQ(value, "after");
}

}  // namespace
