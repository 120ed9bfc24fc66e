#pragma once
// `MySQL`, the one query component through which every statement of the program reaches the brain
// database. Each statement closes the previous result, sets its text, prepares and then opens (a
// query) or executes (a change). Values only ever travel as bound `?` parameters.
//
// "Found" is "rows returned > 0" for a query and "rows affected > 0" for a change; the connection
// sets CLIENT_FOUND_ROWS, so a REPLACE or UPDATE of an unchanged row is still found.
// A failing statement throws DbError; the handler's error guard reports it.

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

class QSqlQuery;

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Statements that go with another statement's write (ExecuteWithFollowUp): their text, their bound
// values, and the tables they write, for a caller that locks the tables of a change.
struct FollowUp {
  QString sql;
  QVariantList values;
  QStringList tables;
};

class MySQL {
 public:
  // The component the program uses.
  static MySQL& Instance();

  // Points the component at an open (or openable) connection.
  void SetDatabase(const QSqlDatabase& db);
  QSqlDatabase Database() const { return db_; }

  // A statement that returns rows. Returns Found().
  bool Open(const QString& sql, const QVariantList& values = {});
  // A statement that changes data. Returns Found().
  bool Execute(const QString& sql, const QVariantList& values = {});
  // A query whose rows are handed to `take` one by one and kept nowhere: the way to read a whole
  // table without holding it twice. Returns the number of rows; Found() and Row() tell nothing.
  int ReadEach(const QString& sql, const std::function<void(const QSqlQuery&)>& take);
  // Runs a change and, when it found rows, the follow-up, as one compound statement: the server gets
  // both in one request and runs them to the end even when the program dies meanwhile, so that
  // neither is stored without the other. Returns the rows the change found and, after an INSERT,
  // the `index` the new row was given; Found() and RowsAffected() tell the change's rows.
  struct WriteResult {
    int found = 0;
    qint64 insertId = 0;
  };
  WriteResult ExecuteWithFollowUp(const QString& sql, const QVariantList& values, const FollowUp& followUp);
  // Discards the result of the previous statement.
  void Close();
  // Runs the statements of the work as one transaction: committed when the work returns, rolled
  // back when it throws (the error goes on to the caller).
  void InTransaction(const std::function<void()>& work);

  bool Found() const { return found_; }
  int RowsAffected() const { return rowsAffected_; }

  // The rows of the last query, in the order the server returned them.
  int RowCount() const { return rows_.size(); }
  const QSqlRecord& Row(int i) const { return rows_.at(i); }
  // A column of the first row by name; empty text or 0 when there is no row.
  QString Text(const QString& column) const;
  int Int(const QString& column) const;
  QString Text(int row, const QString& column) const;
  int Int(int row, const QString& column) const;

 private:
  bool Run(const QString& sql, const QVariantList& values, bool query);
  QSqlQuery Prepared(const QString& sql, const QVariantList& values);

  QSqlDatabase db_;
  QVector<QSqlRecord> rows_;
  bool found_ = false;
  int rowsAffected_ = 0;
};
