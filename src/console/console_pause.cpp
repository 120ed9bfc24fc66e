/*
 * Flips the bot between running and paused on the single flag state.Paused, which is written last
 * on both paths, after the timers, sound and display.
 */
#include "console/console_pause.h"

#include "core/core.h"

void PauseOrResume(Core& core, bool fromTray) {
  ConsoleTimers& timers = core.timers;
  if (core.state.Paused == 0) {
    PlayConsoleSound(core, QStringLiteral("pause.wav"));
    timers.UptimeOnline.stop();
    timers.LonelyTimer.stop();
    Seam::Call(core.seams.showPauseState, true);
    core.state.Paused = 1;
    return;
  }
  if (fromTray || core.IrcConnected()) timers.UptimeOnline.start();
  // Pausing stops this timer unconditionally, but it restarts only with the option on and entries
  // waiting.
  if (core.settings.Box(Option::AllowLonelyTalking) && !core.state.LonelyTimers.isEmpty())
    timers.LonelyTimer.start();
  PlayConsoleSound(core, QStringLiteral("unpause.wav"));
  Seam::Call(core.seams.showPauseState, false);
  core.state.Paused = 0;
}
