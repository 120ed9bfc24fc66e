// The please-wait window and the program's six windows, offscreen.

#include "console/forms/form_job_windows.h"
#include "console/forms/lang_sel.h"
#include "console/forms/pleasewait.h"
#include "console/forms/program_forms.h"
#include "maintenance/batch_runner.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/import_and_export.h"
#include "platform/time_source.h"

#include <QGuiApplication>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs the windows with the time scale at 0.001, so waits measured by TimeSource are cut to a
// thousandth. The scale is set through a static call and outlives a test, which is why TearDown
// sets it to 0.
class PleaseWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { TimeSource::SetScale(0.001); }
  void TearDown() override { TimeSource::SetScale(0); }
};

TEST_F(PleaseWaitTest, ShowingItSetsTheStatusAndHidesTheConsoles) {
  BatchTexts texts;
  texts.StatusText = "checking database..";
  QWidget mainConsole;
  QWidget additionalConsole;
  mainConsole.show();
  additionalConsole.show();
  TForm3 pleaseWait(texts);
  FormJobWindows windows(mainConsole, additionalConsole, pleaseWait);
  // FormJobWindows needs the please-wait window and that window needs a way to hide the consoles,
  // so the hider is handed over once both exist.
  pleaseWait.SetConsoleHider([&windows] { windows.HideConsole(); });

  EXPECT_EQ(pleaseWait.Status(), "preparing..");
  EXPECT_EQ(pleaseWait.windowTitle(), "T.E.L.V™ Zodozade Meridane™");
  EXPECT_TRUE(pleaseWait.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(pleaseWait.windowFlags() & Qt::WindowStaysOnTopHint);

  // The status text is taken over on showing: the window said "preparing.." until now although
  // texts was filled before it was built. ShowStatus later replaces the text directly.
  windows.ShowPleaseWait();
  EXPECT_TRUE(pleaseWait.isVisible());
  EXPECT_EQ(pleaseWait.Status(), "checking database..");
  EXPECT_FALSE(mainConsole.isVisible());
  EXPECT_FALSE(additionalConsole.isVisible());

  windows.ShowStatus("repairing tables..");
  EXPECT_EQ(pleaseWait.Status(), "repairing tables..");

  // Closing the window and bringing back the console are separate steps, and a job that ends
  // normally makes both calls.
  windows.ClosePleaseWait();
  windows.RestoreConsole();
  EXPECT_FALSE(pleaseWait.isVisible());
  EXPECT_TRUE(mainConsole.isVisible());
}

TEST_F(PleaseWaitTest, AJobGuardGivesTheConsoleBackWhenTheJobFails) {
  BatchTexts texts;
  QWidget mainConsole;
  QWidget additionalConsole;
  mainConsole.show();
  TForm3 pleaseWait(texts);
  FormJobWindows windows(mainConsole, additionalConsole, pleaseWait);
  try {
    // The guard is a named local, so it lives until the exception leaves the try block. Its
    // destructor has run before the checks below, which find the console shown and the please-wait
    // window closed without any explicit call.
    ConsoleHiddenForJob hidden(windows);
    windows.ShowPleaseWait();
    EXPECT_FALSE(mainConsole.isVisible());
    throw std::runtime_error("the job failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(mainConsole.isVisible());
  EXPECT_FALSE(pleaseWait.isVisible());
}

TEST_F(PleaseWaitTest, TheSixWindowsAreCreatedInOrderAndOnlyTheMainConsoleEndsTheProgram) {
  BatchTexts texts;
  QStringList made;
  // The two consoles come from the callbacks, main console first, and made records that order. The
  // other four windows are built by CreateProgramForms itself.
  ProgramForms forms = CreateProgramForms(
      [&made] {
        made << "main console";
        return std::make_unique<QWidget>();
      },
      [&made] {
        made << "additional console";
        return std::make_unique<QWidget>();
      },
      texts);
  EXPECT_EQ(made, (QStringList{"main console", "additional console"}));
  const QList<QPair<QWidget*, QString>> windows{
      {forms.Form3.get(), "T.E.L.V™ Zodozade Meridane™"},
      {forms.Form4.get(), "SELECT BACKUP FILE"},
      {forms.Form5.get(), "Export / Import Manager"},
      {forms.Form6.get(), "Select Language Mode"},
  };
  // Each window must exist with its title but stay hidden, since creating the forms should put
  // nothing on screen.
  for (const auto& [window, title] : windows) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(window->isVisible());
  }
  // What closing each window does to the program is shown in test_program_end_rule.cpp.
  EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());

  forms.Form1->show();
  forms.Form2->show();
  // The test connects no hider here, so hiding both consoles has to work from what
  // CreateProgramForms set up. With every console hidden, Qt's rule of quitting on the last closed
  // window has to be off, as checked above.
  forms.JobWindows->ShowPleaseWait();
  EXPECT_FALSE(forms.Form1->isVisible());
  EXPECT_FALSE(forms.Form2->isVisible());
  forms.JobWindows->ClosePleaseWait();
  forms.JobWindows->RestoreConsole();
  EXPECT_TRUE(forms.Form1->isVisible());
}

}  // namespace
