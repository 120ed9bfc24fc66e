#pragma once
// "Start with the system": the desktop session's autostart entry
// $XDG_CONFIG_HOME/autostart/meridane.desktop, which starts the console when the user logs in.

#include <QString>

namespace Autostart {

// Writes the entry (atomically) so the session starts programPath, listed under the given name.
// False, with a log line, when it cannot be written; nothing else happens then.
bool Register(const QString& name, const QString& programPath);
// Removes the entry; true when no entry is left.
bool Unregister();
bool IsRegistered();

// The Exec= value that starts exactly this program path, quoted as desktop entries require.
QString ExecValue(const QString& programPath);

}  // namespace Autostart
