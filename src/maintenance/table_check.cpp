/*
 * Groups the rows of the server's repair answer by table, then logs each table that got no
 * successful status row, with all its messages on one line.
 */
#include "maintenance/table_check.h"

#include "brain/table_repair.h"
#include "core/console_log.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

bool EndedOk(const QString& msgType, const QString& msgText) {
  return msgType.compare("status", Qt::CaseInsensitive) == 0 &&
         (msgText == "OK" || msgText == "Table is already up to date");
}

}  // namespace

void RepairTables(MySQL& mysql, ConsoleLog& log) {
  // The server answers with one or more rows per table; the last status row tells the outcome.
  QStringList order;
  // A QHash has no dependable order, so the separate list keeps the tables as they first appeared.
  QHash<QString, QStringList> messages;
  QSet<QString> ok;
  for (const TableRepairRow& row : RepairBrainTables(mysql)) {
    if (!messages.contains(row.table)) order << row.table;
    messages[row.table] << row.type + ": " + row.text;
    // One good status row is enough: a note followed by "status: OK" logs nothing.
    if (EndedOk(row.type, row.text)) ok.insert(row.table);
  }
  for (const QString& table : order) {
    if (!ok.contains(table)) {
      log.Add("A.I. > Table " + table + " was not repaired: " + messages.value(table).join("; "));
    }
  }
}
