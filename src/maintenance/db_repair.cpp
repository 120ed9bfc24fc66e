/*
 * Turns the configured port into a shell script, writes it out and runs it through the batch
 * runner. The script is written afresh before each run, so a changed port takes effect. The
 * combined repair adds the table statement over the given connection, but only once the script's
 * run has succeeded.
 */
#include "maintenance/db_repair.h"

#include "maintenance/batch_runner.h"
#include "maintenance/script_file.h"
#include "maintenance/table_check.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

#include <QFileInfo>

#include <stdexcept>

QStringList DbRepairScriptLines() {
  const int port = DbServer::ConfiguredPort();
  QStringList lines{
      "#!/bin/sh",
      "echo 'Repairing \"T.E.L.V Zodozade Meridane\" database! Please wait..'",
      "# The account's password comes from Meridane in MYSQL_PWD; none is kept here.",
      "PATH=\"$PATH:/usr/local/sbin:/usr/sbin:/sbin\"",
  };
  if (port <= 0) {
    // Without a port the tool would go to the standard MySQL port: another server.
    lines << "echo " + ScriptFile::Quote(Paths::MyCnf() + " names no port.") + " >&2" << "exit 1";
    return lines;
  }
  // Without "|| exit $?" the closing echo would end the script with status 0, and a failed repair
  // would pass for a success.
  lines << "mariadb-check --defaults-file=" + ScriptFile::Quote(Paths::MyCnf()) +
               " --protocol=TCP --host=127.0.0.1 --port=" + QString::number(port) +
               " --user=telv --repair telv || exit $?"
        << "echo 'Repairing success!'";
  return lines;
}

// A script that cannot be written throws before the runner is touched, so CheckAndRepairDatabase
// then ends in an exception, not in false.
BatchOutcome RepairDatabase(BatchRunner& runner) {
  const QString script = Paths::DbScript("dbrepair");
  QString error;
  if (!ScriptFile::Write(script, DbRepairScriptLines(), &error)) throw std::runtime_error(error.toStdString());
  TimeSource::Hold(1000);
  BatchTexts& texts = runner.Texts();
  texts.FailureText = QStringLiteral("Database repair failed!");
  texts.ShowSuccess = 0;
  texts.ShowFailure = 1;
  return runner.RunAndWait(QFileInfo(script).fileName(), "open", Paths::MySqlBinDir());
}

bool CheckAndRepairDatabase(BatchRunner& runner, MySQL& mysql, ConsoleLog& log) {
  if (!RepairDatabase(runner).Succeeded()) return false;
  RepairTables(mysql, log);
  return true;
}
