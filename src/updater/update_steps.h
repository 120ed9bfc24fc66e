#pragma once
// The work of the update installer, apart from its window: whether the console asked for the
// update (line 24 of Main/Options.ini), whether the old program still runs, the replacement of the
// program file by the unpacked update and of Main/Update.dat by the update's own, and the update
// taken back when the program could not be replaced.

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

// Once the new program is in place: renames Main/Update.dat.new, which names the new build, over
// Main/Update.dat. Nothing to do when the console left none. On failure error says why.
bool ReplaceUpdateDat(QString* error);

// The update was not installed: removes Main/Update.dat.new and sets line 24 back to "0", every
// other byte of the settings file as it was, so the next start reports no update and the old
// program is not taken for the new version. When the flag cannot be set, error says why.
bool TakeBackUpdate(QString* error);

}  // namespace UpdateSteps
