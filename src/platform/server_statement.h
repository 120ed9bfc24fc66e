#pragma once
// A statement prepared on the server over the connection of a QMYSQL database, run through the
// MariaDB client library itself. Qt's driver resets a prepared statement on the server before
// every run, a request of its own that the program waits for; a statement that holds no cursor and
// sends no long data has nothing to reset, so this one is run as it is, one request a run.
//
// Values are bound as Qt's driver binds them and the rows come back as the same QSqlRecords, the
// column values of the same types: a caller cannot tell the two apart, only count the requests.
// A run reads its whole result into the client at once and frees it, so the connection is free
// for the next statement as soon as Run returns.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

struct st_mysql;
struct st_mysql_stmt;

class ServerStatement {
 public:
  // Prepares the text on the database's open connection; Prepared() tells whether the server took it.
  ServerStatement(const QSqlDatabase& db, const QString& sql);
  ~ServerStatement();
  ServerStatement(const ServerStatement&) = delete;
  ServerStatement& operator=(const ServerStatement&) = delete;

  bool Prepared() const { return prepared_; }
  // Runs the statement with the values, one for each "?". A statement that returns rows appends
  // them to `rows`. Returns false on an error, which LastError() then tells.
  bool Run(const QVariantList& values, QVector<QSqlRecord>& rows);
  // The rows the last run changed (for a query: returned).
  qint64 RowsAffected() const { return rowsAffected_; }
  QSqlError LastError() const { return error_; }

 private:
  void TakeError(const QString& what);
  bool ReadRows(QVector<QSqlRecord>& rows);

  st_mysql_stmt* statement_ = nullptr;
  QVector<QMetaType> preparedTypes_;
  bool prepared_ = false;
  qint64 rowsAffected_ = 0;
  QSqlError error_;
};
