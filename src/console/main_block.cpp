/*
 * Prepares the database service before any window exists: a due installation comes first, so that
 * the start that follows finds a service to start.
 */
#include "console/main_block.h"

#include "console/service_installer.h"
#include "console/setup_file.h"
#include "platform/db_server.h"
#include "platform/dialogs.h"
#include "platform/log_sink.h"

bool ConsoleMainBlock() {
  Dialogs::SetApplicationTitle(kApplicationTitle);
  QString error;
  const std::optional<QString> status = SetupFile::ReadLine(1, &error);
  if (!status) {
    Dialogs::Message(error, Dialogs::Icon::Error);
    return false;
  }
  // Of the installer's results only FileError ends the program; the others go on to the server
  // start.
  if (*status == SetupFile::kServiceDeactivated &&
      ServiceInstaller::InstallService() == ServiceInstaller::Result::FileError) {
    return false;
  }
  StartServiceWhenDown();
  return true;
}

void StartServiceWhenDown() {
  const DbServer::DbResult started = DbServer::EnsureRunning();
  if (!started.ok) LogSink::Write("The database server could not be started: " + started.errorText);
}
