/*
 * Installs the database service in one blocking sequence: account password, server configuration,
 * scripts, the install script's run, a trial connection, and last the setup file. Each step needs
 * the ones before it, and the first failure ends the sequence with its result. The same password
 * goes to the script and to the trial connection.
 */
#include "console/service_installer.h"

#include "brain/channel_store.h"
#include "console/install_runner.h"
#include "console/service_scripts.h"
#include "console/setup_file.h"
#include "core/db_account.h"
#include "platform/db_server.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/query_component.h"
#include "platform/time_source.h"

#include <QFileInfo>
#include <QSqlDatabase>

namespace ServiceInstaller {
namespace {

const QString kProbeConnection = QStringLiteral("install_probe");

void ShowInstallError(const QString& reason) {
  Dialogs::Message(kInstallErrorText + '\n' + reason, Dialogs::Icon::Error);
}

// The file error that ends the program.
Result FileError(const QString& reason) {
  Dialogs::Message(reason, Dialogs::Icon::Error);
  return Result::FileError;
}

// Whether the account reaches the brain the way the start-up link will; why not, when not.
QString ProbeAccount(const QString& password) {
  // An empty text means the account got through; only a DbError is turned into a reason.
  QString reason;
  {
    MySQL probe;
    probe.SetDatabase(DbServer::OpenAppConnection(kProbeConnection, DbServer::ConfiguredPort(), password));
    try {
      ProbeChannelTable(probe);
    } catch (const DbError& error) {
      reason = "The account telv cannot reach the brain database: " + QString::fromUtf8(error.what());
    }
    probe.Database().close();
    // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the component's
    // copy is replaced here and the block ends before removeDatabase.
    probe.SetDatabase(QSqlDatabase());
  }
  QSqlDatabase::removeDatabase(kProbeConnection);
  return reason;
}

}  // namespace

Result InstallService() {
  TimeSource::Hold(100);
  Dialogs::Message(kWelcomeText);
  TimeSource::Hold(100);

  QString error;
  const QString password = DbAccount::EnsurePassword(&error);
  if (password.isEmpty()) {
    ShowInstallError(error);
    return Result::Failed;
  }

  const DbServer::DbResult config = DbServer::WriteConfig(DbServer::DefaultPort());
  if (!config.ok) return FileError(config.errorText);
  TimeSource::Hold(100);
  if (!ServiceScripts::WriteAll(&error)) return FileError(error);

  const InstallRunTexts texts{kInstallSuccessText, kInstallErrorText, 0, 1};
  const QString script = Paths::DbScript("install_telv");
  const BatchOutcome outcome = RunAndWaitForInstall(texts, QFileInfo(script).fileName(), "open",
                                                    Paths::MySqlBinDir(), password);
  TimeSource::Hold(100);
  // No box here: the error text was handed to the run in `texts`.
  if (!outcome.Succeeded()) return Result::Failed;
  const QString probeError = ProbeAccount(password);
  if (!probeError.isEmpty()) {
    ShowInstallError(probeError);
    return Result::Failed;
  }

  // Written last, so a failed script or probe leaves the setup file untouched and the installation
  // is still due.
  if (!SetupFile::Write(SetupFile::kServiceActivated, SetupFile::kFirstRunTrue, &error)) {
    return FileError(error);
  }
  TimeSource::Hold(100);
  return Result::Installed;
}

}  // namespace ServiceInstaller
