#pragma once
// The service scripts in MySQL/Bin: install_telv.sh (run hidden by the first start), install.sh,
// reinstall.sh and uninstall.sh for the user, and uninstallshield.sh for the service remover.
// "The service" is a mariadbd of our own, started detached; administration goes over its Unix
// socket as the operating-system user. No script holds a password: the program hands the
// account's password to the run in MYSQL_PWD, and a script run by hand leaves the account alone.

#include <QString>
#include <QStringList>

namespace ServiceScripts {

// Base names in the order they are written.
QStringList Names();

// The lines of one script for the current program folder and my.cnf.
QStringList Lines(const QString& baseName);

// Writes the five scripts in order (mode 0700), holding 100 ms after each. Stops at the first that
// cannot be written (error says which and why).
bool WriteAll(QString* error = nullptr);

}  // namespace ServiceScripts
