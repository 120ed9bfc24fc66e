#pragma once
// `MySQL`, the one query component through which every statement of the program reaches the brain
// database. Each statement closes the previous result, binds its values to the statement prepared
// for its text and then opens (a query) or executes (a change). Values only ever travel as bound
// `?` parameters.
//
// A statement is prepared once per connection and run again with new values from then on: the
// component keeps the prepared statements of its connection by their text, the most recently used
// few hundred, and drops them all when it is pointed at a connection again. A kept statement that
// the server no longer knows (the connection was lost or opened again, a table changed under it) is
// prepared again once. Kept statements run through the client library itself (ServerStatement),
// one request a run: Qt's driver would reset each on the server before every run.
//
// A statement may be told the tables it reads or writes (`tables`); the caller knows them, the
// component never reads them out of the text. A change told its tables counts as a change of those
// alone (LastChangeOf); one told none counts as a change of every table.
//
// A pass of the engine may hold its changes (HoldChanges): a change that names its one table is then
// kept and written later, before any statement told that table or told no tables at all, and at
// the latest when the holder asks for it. Several held changes are written under one LOCK TABLES
// of their tables: the server's Aria engine makes them durable with one sync of its log, where each
// on its own costs one.
//
// "Found" is "rows returned > 0" for a query and "rows affected > 0" for a change; the connection
// sets CLIENT_FOUND_ROWS, so a REPLACE or UPDATE of an unchanged row is still found.
// A failing statement throws DbError; the handler's error guard reports it.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <list>
#include <memory>
#include <stdexcept>

class ServerStatement;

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
  MySQL();
  ~MySQL();
  MySQL(const MySQL&) = delete;
  MySQL& operator=(const MySQL&) = delete;

  // The component the program uses.
  static MySQL& Instance();

  // Points the component at an open (or openable) connection; the statements prepared on the
  // connection it used before are dropped.
  void SetDatabase(const QSqlDatabase& db);
  QSqlDatabase Database() const { return db_; }

  // A statement that returns rows. Returns Found().
  bool Open(const QString& sql, const QVariantList& values = {}, const QStringList& tables = {});
  // A statement that changes data. Returns Found().
  bool Execute(const QString& sql, const QVariantList& values = {}, const QStringList& tables = {});
  // A query whose rows are handed to `take` one by one and kept nowhere: the way to read a whole
  // table without holding it twice. Returns the number of rows; Found() and Row() tell nothing.
  // `take` may run other statements, this one's text included.
  int ReadEach(const QString& sql, const std::function<void(const QSqlQuery&)>& take,
               const QStringList& tables = {});
  // Runs a change and, when it found rows, the follow-up, as one compound statement: the server gets
  // both in one request and runs them to the end even when the program dies meanwhile, so that
  // neither is stored without the other. Returns the rows the change found and, after an INSERT,
  // the `index` the new row was given; Found() and RowsAffected() tell the change's rows. `tables`
  // are the change's own; it counts as a change of the follow-up's too.
  struct WriteResult {
    int found = 0;
    qint64 insertId = 0;
  };
  WriteResult ExecuteWithFollowUp(const QString& sql, const QVariantList& values, const FollowUp& followUp,
                                  const QStringList& tables = {});
  // Discards the result of the previous statement.
  void Close();

  // From now on changes run through ExecuteHeld are held, until StopHolding.
  void HoldChanges();
  // A change of the one `table` that may wait: held when changes are held (otherwise, when no table
  // is named, inside a transaction, and under a LOCK TABLES of someone else's, it runs at once). A
  // held change counts as a change of its table at once (LastChangeOf). A later held change with
  // the same non-empty `sameRow` as an earlier one stands for it: the earlier one is not run.
  // Found() tells nothing.
  void ExecuteHeld(const QString& table, const QString& sql, const QVariantList& values,
                   const QString& sameRow = {});
  // Writes what is held, in the order it was held; a failure throws as the change would have, and
  // the changes held after the failing one are not run.
  void WriteHeldChanges();
  // No more holding. What is still held (the holder ended by an error) is written unless the
  // connection was lost meanwhile; a failure of that write is not reported, the error that ended
  // the holder is.
  void StopHolding();
  bool HoldsChanges() const { return !held_.isEmpty(); }
  // Runs the statements of the work as one transaction: committed when the work returns, rolled
  // back when it throws (the error goes on to the caller). What was held is written before it
  // begins, and nothing is held while it runs.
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

  // Statements run since the component was made, and how many times one had to be prepared for
  // it; what a benchmark reads to count a pass's work.
  quint64 StatementsRun() const { return statementsRun_; }
  quint64 StatementsPrepared() const { return statementsPrepared_; }

  // How many prepared statements the component keeps at most.
  static constexpr int kMostKeptStatements = 256;

  // The changes made through the component, counted: every statement that may change rows counts
  // one (a failed one too: a change may have been half done). LastChangeOf tells the count at the
  // last change that may have touched the table; a value read from the table when Changes() was
  // at least that is still what the table holds, as far as this component changed it. A change
  // told no tables, a connection opened anew and a rollback count as changes of every table.
  quint64 Changes() const { return changes_; }
  quint64 LastChangeOf(const QString& table) const;
  // LOCK TABLES is in effect on the connection: a statement reaches only the locked tables.
  bool TablesLocked() const { return tablesLocked_; }

 private:
  struct KeptStatement {
    QString sql;
    int valueCount = 0;
    std::unique_ptr<ServerStatement> statement;
  };

  struct HeldChange {
    QString sql;
    QVariantList values;
    QString table;  // in lower case
    QString sameRow;
  };

  bool Run(const QString& sql, const QVariantList& values, const QStringList& tables, bool query);
  // Writes what is held first when the statement is told one of its tables, or told none (it may
  // then reach any table, or be a lock, a transaction, a compound statement).
  void WriteHeldBefore(const QStringList& tables);
  bool RunNoted(const QString& sql, const QVariantList& values, bool query);
  // Counts what the statement may change before it runs.
  void NoteStatement(const QString& sql, const QStringList& tables);
  void NoteChangeOf(const QStringList& tables);
  void NoteChangeOfAll();
  void EnsureOpen();
  // The statement prepared for the text and number of values, from those kept or prepared now (and
  // kept); `reused` tells which. Throws DbError when the server refuses to prepare it.
  ServerStatement& Statement(const QString& sql, int valueCount, bool& reused);
  // A statement of Qt's own, kept nowhere: ReadEach's, whose rows are taken one by one.
  QSqlQuery PrepareNew(const QString& sql);
  void Forget(const QString& sql);
  // The connection is lost: no kept statement is used again. They are closed with the connection
  // (closing one now would only try to reach the server that is gone).
  void RetireAll();
  void ForgetAll();

  QSqlDatabase db_;
  // Most recently used first; declared after db_, so they go before the connection they belong to.
  std::list<KeptStatement> kept_;
  QHash<QString, std::list<KeptStatement>::iterator> keptByText_;
  std::list<KeptStatement> retired_;
  quint64 statementsRun_ = 0;
  quint64 statementsPrepared_ = 0;
  quint64 changes_ = 0;
  quint64 allChangedAt_ = 0;
  QHash<QString, quint64> changedAt_;  // by table name in lower case
  bool tablesLocked_ = false;
  bool holding_ = false;
  bool inTransaction_ = false;
  bool lostWhileHolding_ = false;
  QVector<HeldChange> held_;
  QVector<QSqlRecord> rows_;
  bool found_ = false;
  int rowsAffected_ = 0;
};
