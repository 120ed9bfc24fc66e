#pragma once
// Whether a process of this machine is still there, by its id.

#include <QString>
#include <QtGlobal>

namespace Platform {

// The process exists and has not ended; one that has ended but was never reaped (its parent gone)
// counts as ended. No id (0 or below) is no process.
bool ProcessRunning(qint64 pid);

// Some process of this machine runs the program file at the path (its executable is that file).
bool ProgramFileRunning(const QString& path);

}  // namespace Platform
