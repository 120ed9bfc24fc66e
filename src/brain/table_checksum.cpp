#include "brain/table_checksum.h"

#include "platform/query_component.h"

#include <QSqlRecord>

std::optional<quint64> LiveTableChecksum(MySQL& db, const QString& table) {
  // Only a table created with CHECKSUM=1 answers QUICK with a number; any other gives NULL.
  if (!db.Open("CHECKSUM TABLE `" + table + "` QUICK")) return std::nullopt;
  const QVariant checksum = db.Row(0).value("Checksum");
  if (checksum.isNull()) return std::nullopt;
  return checksum.toULongLong();
}

QString TableCopyKey(const MySQL& db, const QString& table) {
  const QSqlDatabase connection = db.Database();
  return connection.connectionName() + '|' + connection.hostName() + '|' +
         QString::number(connection.port()) + '|' + connection.databaseName() + '|' + table;
}
