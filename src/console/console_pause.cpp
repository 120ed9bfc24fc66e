#include "console/console_pause.h"

#include "core/core.h"
#include "platform/program_folder.h"

namespace {

void Play(Core& core, const QString& file) {
  if (core.settings.Box(QStringLiteral("CheckBox17"))) Seam::Call(core.seams.playSound, Paths::Sound(file));
}

}  // namespace

void PauseOrResume(Core& core, bool fromTray) {
  ConsoleTimers& timers = core.timers;
  if (core.state.Paused == 0) {
    Play(core, QStringLiteral("pause.wav"));
    timers.UptimeOnline.stop();
    timers.LonelyTimer.stop();
    Seam::Call(core.seams.showPauseState, true);
    core.state.Paused = 1;
    return;
  }
  if (fromTray || core.IrcConnected()) timers.UptimeOnline.start();
  if (core.settings.Box(QStringLiteral("CheckBox10")) && !core.state.LonelyTimers.isEmpty())
    timers.LonelyTimer.start();
  Play(core, QStringLiteral("unpause.wav"));
  Seam::Call(core.seams.showPauseState, false);
  core.state.Paused = 0;
}
