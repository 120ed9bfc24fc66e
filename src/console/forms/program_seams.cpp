/*
 * Connects the core's hooks to the two consoles, the tray icon, the sound player and the autostart
 * entry, so that the core can reach them without knowing their types. The hooks hold references to
 * the core, the consoles and the tray, so these must still exist whenever a hook is called.
 */
#include "console/forms/program_seams.h"

#include "console/forms/additional_console.h"
#include "console/forms/console_tray.h"
#include "console/forms/main_console.h"
#include "console/main_block.h"
#include "core/core.h"
#include "platform/autostart.h"
#include "platform/program_folder.h"
#include "platform/sound_player.h"

void FillConsoleSeams(Core& core, TForm1& console, TForm2& additional) {
  ConsoleSeams& seams = core.seams;
  ConsoleTray& tray = console.Tray();

  seams.showLogView = [&console](bool shown) { console.ShowLogView(shown); };
  seams.showPauseState = [&console, &additional](bool paused) {
    console.ShowPauseState(paused);
    additional.ShowPauseState(paused);
  };
  seams.setRunningControls = [&console](bool running) { console.SetRunningControls(running); };
  seams.showLocalChat = [&additional] { additional.ShowLocalChat(); };

  // Without a tray the owner still reads the balloon's text, in the console's log.
  seams.showBalloon = [&core, &tray](const QString& title, const QString& text) {
    if (!tray.ShowBalloon(title, text)) core.log.Add(QStringLiteral("A.I. > ") + text);
  };
  seams.showWarningBalloon = [&core, &tray](const QString& title, const QString& text) {
    if (!tray.ShowBalloon(title, text, true)) core.log.Add(QStringLiteral("A.I. > ") + text);
  };
  seams.setTrayIcon = [&tray](const QString& iconFile) { tray.SetIcon(iconFile); };
  seams.flashTrayIcon = [&tray](const QString& iconFile) { tray.SetIcon(iconFile); };
  seams.playSound = [&core](const QString& file) {
    // The option is read at every call, so switching sounds on or off counts from the next sound.
    if (core.settings.Box(Option::ConsoleSounds)) SoundPlayer::Play(file);
  };

  seams.dbReady = [&core] { return core.DbReady; };
  seams.lonelyTalkersWaiting = [&core] { return !core.state.LonelyTimers.isEmpty(); };
  // Starting a running QTimer begins its interval anew, so repeated calls with true would keep
  // pushing the timeout away; a running timer is therefore left alone.
  seams.setLonelyTimer = [&core](bool on) {
    QTimer& timer = core.timers.LonelyTimer;
    if (!on)
      timer.stop();
    else if (!timer.isActive())
      timer.start();
  };
  seams.registerAutostart = [] { Autostart::Register(kApplicationTitle, Paths::MeridaneExe()); };
  seams.unregisterAutostart = [] { Autostart::Unregister(); };
}
