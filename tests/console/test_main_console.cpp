// The main console as the engine drives it: the log memo, the Start, Pause and Stop controls, the
// key on the cleanup page, pause and resume, and hiding where the desktop has no tray.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

#include "console/console_pause.h"
#include "console/forms/additional_console.h"
#include "console/forms/console_tray.h"
#include "console/forms/main_console.h"
#include "console/forms/program_seams.h"
#include "console/startup_chain.h"
#include "console/startup_state.h"
#include "core/core.h"
#include "maintenance/batch_runner.h"
#include "settings_test_support.h"

namespace {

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
  void TearDown() override {
    additional.reset();
    console.reset();
    SettingsFolderTest::TearDown();
  }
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
  core.log.Add("A.I. > Trying to connect IRC server..");
  EXPECT_TRUE(output->toPlainText().endsWith("A.I. > Trying to connect IRC server.."));

  Seam::Call(core.seams.showLogView, true);
  EXPECT_TRUE(output->isVisible());
  EXPECT_TRUE(Control<QWidget>("Shape1")->isVisible());
  EXPECT_FALSE(Control<QWidget>("RunningText1")->isVisible());
  core.log.Clear();
  EXPECT_TRUE(output->toPlainText().isEmpty());
}

TEST_F(MainConsoleTest, WithoutATrayNothingIsHiddenAndBalloonsBecomeLogLines) {
  ASSERT_FALSE(console->Tray().Exists());
  console->Tray().HideConsole();
  EXPECT_TRUE(console->isVisible());
  EXPECT_TRUE(console->isMinimized());
  console->Tray().ShowConsole();
  EXPECT_FALSE(console->isMinimized());

  Seam::Call(core.seams.showBalloon, QStringLiteral("T.E.L.V™"), OfflineReminderText("MeridaneBOT"));
  EXPECT_EQ(core.log.Lines().last(), "A.I. > " + OfflineReminderText("MeridaneBOT"));
}

TEST_F(MainConsoleTest, TheBotControlsFollowTheStartAndThePauseButtonToggles) {
  auto* start = Control<QPushButton>("BitBtn1");
  auto* pause = Control<QPushButton>("Button3");
  auto* stop = Control<QPushButton>("Button2");
  EXPECT_FALSE(start->isEnabled());
  EXPECT_FALSE(pause->isEnabled());
  console->ShowReadyControls();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_TRUE(console->Tray().StartItem()->isEnabled());

  Seam::Call(core.seams.setRunningControls, true);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(pause->isEnabled());
  EXPECT_TRUE(stop->isEnabled());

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
  EXPECT_EQ(Control<QLabel>("Label10")->text(), "Security Key: " + core.Part<StartupState>().SecurityKey);
  Control<QLineEdit>("Edit1")->setText("A10B11C12");
  MakeSecurityKey(core);
  EXPECT_EQ(Control<QLabel>("Label10")->text(), "Security Key: " + core.Part<StartupState>().SecurityKey);
  EXPECT_TRUE(Control<QLineEdit>("Edit1")->text().isEmpty());
}

TEST(PauseOrResume, ThePauseRestsTheOnlineClockAndLonelyTalking) {
  struct ResumeCase {
    const char* name;
    bool fromTray;
    bool lonelyAllowed;
    bool lonelyWaiting;
    bool clock;
    bool lonely;
  };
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
    EXPECT_EQ(shown, (QList<bool>{true, false}));
  }
}

}  // namespace
