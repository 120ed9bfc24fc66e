/*
 * Builds and runs the statements of the data exchange for one exported table at a time. Table and
 * column names are written into the SQL in backquotes, while row values, markers and index limits
 * are passed as bound parameters. The `index` column links the functions: a highest index read
 * before an import's inserts can limit the duplicate check to older rows, and can later mark the
 * point above which a failed import's rows are deleted.
 */
#include "maintenance/exchange_store.h"

#include "maintenance/exchange_sql.h"
#include "platform/query_component.h"

namespace {

QString Quoted(const QString& name) { return '`' + name + '`'; }

QVariantList Bound(const QStringList& values) {
  QVariantList bound;
  for (const QString& value : values) bound << value;
  return bound;
}

}  // namespace

qint64 ServerPacketLimit(MySQL& db) {
  db.Open("SELECT @@max_allowed_packet AS packet");
  return db.Text("packet").toLongLong();
}

qint64 HighestExchangeIndex(MySQL& db, const ExchangeTable& table) {
  // MAX over an empty table is NULL; COALESCE turns it into the promised 0.
  db.Open("SELECT COALESCE(MAX(`index`), 0) AS highest FROM " + Quoted(table.name));
  return db.Text("highest").toLongLong();
}

bool ExchangeRowExists(MySQL& db, const ExchangeTable& table, const QStringList& columns,
                       const QStringList& values, qint64 upTo) {
  // The server finds the rows equal by its collation (letter case and closing blanks aside), using
  // the columns' indexes; the exact comparison is ours. (A binary comparison in the statement is
  // not reliable here: pushed into an index of a case-blind column, it finds nothing.)
  QStringList names;
  // upTo is bound first because its question mark comes first. Columns A and B give "`index` <= ?
  // AND `A` = ? AND `B` = ?", bound as upTo, A's value, B's value, so values must follow the order
  // of columns.
  QString sql = " FROM " + Quoted(table.name) + " WHERE `index` <= ?";
  QVariantList bound{upTo};
  for (int i = 0; i < columns.size(); ++i) {
    names << Quoted(columns[i]);
    sql += " AND " + Quoted(columns[i]) + " = ?";
    bound << values[i];
  }
  db.Open("SELECT " + names.join(", ") + sql, bound);
  for (int row = 0; row < db.RowCount(); ++row) {
    bool same = true;
    // Leaves the columns at the first difference, so a stored "Cat" that the server returns for
    // "cat" does not count as the same row.
    for (int i = 0; i < columns.size() && same; ++i) same = db.Row(row).value(i).toString() == values[i];
    if (same) return true;
  }
  return false;
}

void InsertExchangeRow(MySQL& db, const ExchangeTable& table, const QStringList& columns,
                       const QStringList& values) {
  QStringList names;
  for (const QString& column : columns) names << Quoted(column);
  // One question mark per column: three columns give "?, ?, ?". values must hold as many entries,
  // in the same order.
  const QString marks = QStringList(QList<QString>(columns.size(), "?")).join(", ");
  db.Execute("INSERT INTO " + Quoted(table.name) + " (" + names.join(", ") + ") VALUES (" + marks + ")",
             Bound(values));
}

void RemoveExchangeRowsAbove(MySQL& db, const ExchangeTable& table, qint64 index) {
  db.Execute("DELETE FROM " + Quoted(table.name) + " WHERE `index` > ?", {index});
}

void DeleteExchangeMarkerRows(MySQL& db, const ExchangeTable& table) {
  QStringList conditions;
  QStringList markers;
  // The conditions are joined with AND, so a row with the marker in one of two marker columns
  // stays. They form the whole WHERE clause, so the table must name at least one marker column.
  for (const QString& column : table.markerColumns) {
    conditions << Quoted(column) + " = ?";
    markers << kExchangeMarker;
  }
  db.Execute("DELETE FROM " + Quoted(table.name) + " WHERE " + conditions.join(" AND "), Bound(markers));
}
