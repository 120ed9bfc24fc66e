#include "brain/table_checksum.h"

#include "brain/pass_reads.h"
#include "platform/query_component.h"

#include <QHash>
#include <QSqlRecord>
#include <QStringList>

namespace {

std::optional<quint64> ChecksumOfRow(const MySQL& db, int row) {
  // Only a table created with CHECKSUM=1 answers QUICK with a number; any other gives NULL.
  const QVariant checksum = db.Row(row).value("Checksum");
  if (checksum.isNull()) return std::nullopt;
  return checksum.toULongLong();
}

// The checksums one statement of a pass read, on one connection.
struct PassChecksums {
  quint64 pass = 0;
  quint64 readAt = 0;
  QHash<QString, std::optional<quint64>> byTable;
};

struct ConnectionChecksums {
  QStringList tables;  // every table asked for, in the order first asked
  PassChecksums read;
};

QHash<QString, ConnectionChecksums>& Connections() {
  static QHash<QString, ConnectionChecksums> connections;
  return connections;
}

}  // namespace

std::optional<quint64> FreshTableChecksum(MySQL& db, const QString& table) {
  if (!db.Open("CHECKSUM TABLE `" + table + "` QUICK")) return std::nullopt;
  return ChecksumOfRow(db, 0);
}

void NameTablesForChecksums(MySQL& db, const QStringList& tables) {
  ConnectionChecksums& connection = Connections()[TableCopyKey(db, QString())];
  for (const QString& table : tables)
    if (!connection.tables.contains(table)) connection.tables << table;
}

std::optional<quint64> LiveTableChecksum(MySQL& db, const QString& table) {
  ConnectionChecksums& connection = Connections()[TableCopyKey(db, QString())];
  // Every table asked for is named in a pass's statement from then on; the copies read at start-up
  // name them all before the first pass.
  if (!connection.tables.contains(table)) connection.tables << table;
  const quint64 pass = CurrentPass(db);
  if (pass == 0 || db.TablesLocked()) return FreshTableChecksum(db, table);
  PassChecksums& read = connection.read;
  const auto found = read.byTable.constFind(table);
  if (read.pass == pass && found != read.byTable.cend() && db.LastChangeOf(table) <= read.readAt)
    return *found;

  QStringList named;
  for (const QString& each : std::as_const(connection.tables)) named << "`" + each + "`";
  read = {pass, db.Changes(), {}};
  db.Open("CHECKSUM TABLE " + named.join(", ") + " QUICK");
  // One row per table named, as "database.table".
  for (int row = 0; row < db.RowCount(); ++row) {
    const QString name = db.Text(row, "Table").section('.', -1);
    for (const QString& each : std::as_const(connection.tables))
      if (each.compare(name, Qt::CaseInsensitive) == 0) read.byTable.insert(each, ChecksumOfRow(db, row));
  }
  return read.byTable.value(table);
}

QString TableCopyKey(const MySQL& db, const QString& table) {
  const QSqlDatabase connection = db.Database();
  return connection.connectionName() + '|' + connection.hostName() + '|' +
         QString::number(connection.port()) + '|' + connection.databaseName() + '|' + table;
}
