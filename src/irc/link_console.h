#pragma once
// What the IRC link's handlers show on the console: lines of its logs and the tray icon's flash
// (their sounds: PlayConsoleSound).

#include "core/core.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

#include <QString>

namespace LinkConsole {

// A line of the main console's log.
inline void Log(Core& core, const QString& text) { core.log.Add(QStringLiteral("A.I. > ") + text); }

// A line of the additional console's log (the supervision lines).
inline void LogAdditional(Core& core, const QString& text) {
  core.log.AddAdditional(QStringLiteral("A.I. > ") + text);
}

// The time of day as the logs show it.
inline QString Clock() { return TimeSource::Now().toString(QStringLiteral("hh:mm:ss")); }

// Shows the tray icon from "icons/<iconFile>" and switches `Iconic` on to put the normal one back.
inline void FlashTrayIcon(Core& core, const QString& iconFile) {
  Seam::Call(core.seams.flashTrayIcon, Paths::Icon(iconFile));
  core.timers.Iconic.start();
}

}  // namespace LinkConsole
