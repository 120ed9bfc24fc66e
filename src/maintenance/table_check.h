#pragma once
// The check of the brain's tables that follows a restore, a data import, the start-up and the
// owner's repair: the server repairs each table, and the console log names those it could not.

class ConsoleLog;
class MySQL;

// REPAIR TABLE ... EXTENDED over the 26 tables, then reads the server's answer: every table whose
// repair did not end OK gets a console log line. A failing statement throws DbError.
void RepairTables(MySQL& mysql, ConsoleLog& log);
