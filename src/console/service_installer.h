#pragma once
// The first-run installation of the database service, due while line 1 of MySQL/Setup.dat says
// "MySQLZD SERVICE STATUSS = DEACTIVATED".

#include <QString>

namespace ServiceInstaller {

inline const QString kWelcomeText = QStringLiteral(
    "Welcome T.E.L.V™ User! The MySQLZD service that is required for program to work properly "
    "will be installed and configured on your computer now! Program should launch automatically "
    "after successful service configuration.");
inline const QString kInstallErrorText = QStringLiteral("MySQLZD service installation error!");
inline const QString kInstallSuccessText = QStringLiteral("MySQLZD service installation success!");

enum class Result {
  Installed,  // Setup.dat now says ACTIVATED and TRUE
  Failed,     // the owner was told why; Setup.dat is unchanged, so the next start tries again
  FileError,  // my.cnf, a script or Setup.dat could not be written; the program must end
};

// Welcome box, my.cnf, the five service scripts, the hidden run of install_telv.sh, then a probe
// with the program's account. Setup.dat says ACTIVATED only when the script ended with exit status
// 0 and the account reached the brain.
Result InstallService();

}  // namespace ServiceInstaller
