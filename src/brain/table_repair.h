#pragma once
// Repair of the brain's tables by the server: one REPAIR TABLE statement over every table but
// system_channels.

#include <QString>
#include <QVector>

class MySQL;

// One row of the server's answer.
struct TableRepairRow {
  QString table;  // "telv.<name>"
  QString type;   // Msg_type: "status", "info", "warning", "error"
  QString text;   // Msg_text
};

// REPAIR TABLE ... EXTENDED over the 26 tables; the server's rows in the order it gave them. A
// failing statement throws DbError.
QVector<TableRepairRow> RepairBrainTables(MySQL& db);
