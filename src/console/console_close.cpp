/*
 * Runs the shutdown steps in a fixed order: the bot stops first, the options file is written after
 * the history and the form's own step, and the blocking hold comes last.
 */
#include "console/console_close.h"

#include "core/console_seams.h"
#include "core/settings.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

namespace {
constexpr int kCloseHoldMs = 1500;
}

void CloseMainConsole(Settings& settings, const ConsoleSeams& seams,
                      const std::function<void()>& repaintCloseButton) {
  if (Seam::Ask(seams.ircConnected)) Seam::Call(seams.stopAI);
  // The link is asked again, not remembered, so a stopAI that drops it at once also leads to the
  // sound here.
  if (!Seam::Ask(seams.ircConnected) && settings.Box(Option::ConsoleSounds)) {
    Seam::Call(seams.playSound, Paths::Sound(QStringLiteral("stopai.wav")));
  }
  if (Seam::Ask(seams.dbReady)) Seam::Call(seams.truncateUsersOnline);
  settings.SaveLocalInputHistory();
  if (repaintCloseButton) repaintCloseButton();
  settings.SaveOptionsFile();
  TimeSource::Hold(kCloseHoldMs);
}
