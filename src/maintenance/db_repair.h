#pragma once
// Check and repair of the brain database: the server's check tool over the whole database
// (MySQL/Bin/dbrepair.sh) and one REPAIR TABLE statement over every brain table but
// system_channels.

#include "maintenance/hidden_run.h"

#include <QStringList>

class BatchRunner;
class ConsoleLog;
class MySQL;

// The lines of dbrepair.sh for the port in my.cnf: the check tool repairs every table of the
// brain, broken or not (REPAIR TABLE on each). It holds no password: the runner hands the
// account's password to the run in MYSQL_PWD.
QStringList DbRepairScriptLines();

// Writes dbrepair.sh, holds 1000 ms and runs it with FailureText "Database repair failed!",
// ShowSuccess 0 and ShowFailure 1: after a success the please-wait window stays for the caller.
BatchOutcome RepairDatabase(BatchRunner& runner);

// The check tool, then REPAIR TABLE; false when the tool failed (it has told the owner) and the
// statement was not run.
bool CheckAndRepairDatabase(BatchRunner& runner, MySQL& mysql, ConsoleLog& log);
