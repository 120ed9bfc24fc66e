#pragma once
// What the IRC link's handlers write to the console's logs and play on its speakers.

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

// Plays a file of the sounds folder while "Enable Console Sounds" is ticked.
inline void Play(Core& core, const QString& file) {
  if (core.settings.Box(QStringLiteral("CheckBox17")))
    Seam::Call(core.seams.playSound, Paths::Sound(file));
}

// The time of day as the logs show it.
inline QString Clock() { return TimeSource::Now().toString(QStringLiteral("hh:mm:ss")); }

}  // namespace LinkConsole
