#pragma once
// The work of the update installer, apart from its window: whether the console asked for the
// update (line 24 of Main/Options.ini), whether the old program still runs, and the replacement of
// the program file by the unpacked update.

#include <QString>

namespace UpdateSteps {

enum class UpdateFlag { Installing, NotInstalling, Unreadable };

// Line 24 of Main/Options.ini: "1" while the console installs an update. A missing file or one of
// fewer than 24 lines is Unreadable, with the reason in error.
UpdateFlag ReadUpdateFlag(QString* error);

// The old program file is still the executable of a running process (the console still closing).
bool OldProgramRunning();

// Puts meridane.tmp in the place of the program in one step: made executable, then renamed over
// the old file, so there is a runnable program at every moment. On failure the old program is left
// as it was and error says why.
bool ReplaceProgram(QString* error);

}  // namespace UpdateSteps
