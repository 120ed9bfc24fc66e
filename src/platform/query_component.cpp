#include "platform/query_component.h"

#include "platform/server_statement.h"

#include <QRegularExpression>
#include <QSqlError>

#include <algorithm>
#include <utility>

namespace {

// Errors after which a kept statement is prepared again: the server no longer knows it, or knows
// it for tables whose columns changed since.
bool StatementOutdated(const QSqlError& error) {
  static const QStringList codes{
      "1243",  // unknown prepared statement handler
      "1615",  // prepared statement needs to be re-prepared
      "2030",  // statement not prepared
      "2056",  // statement closed with its connection
      "2057",  // the result's columns differ from those it was prepared for
  };
  return codes.contains(error.nativeErrorCode());
}

// Errors that leave no statement of the connection usable.
bool ConnectionLost(const QSqlError& error) {
  static const QStringList codes{
      "2006",  // server has gone away
      "2013",  // lost connection (also a statement whose connection was closed under it)
      "2055",  // lost connection, with the system's reason
  };
  return codes.contains(error.nativeErrorCode());
}

// Statements that change no row.
bool ChangesNothing(const QString& sql) {
  static const QRegularExpression reads(
      R"(^\s*(SELECT|SHOW|CHECKSUM\s+TABLE|LOCK\s+TABLES|UNLOCK\s+TABLES)\b)",
      QRegularExpression::CaseInsensitiveOption);
  return reads.match(sql).hasMatch();
}

// Text columns are NOT NULL: a null QString is bound as the empty text it stands for.
QVariantList BoundValues(const QVariantList& values) {
  QVariantList bound = values;
  for (QVariant& value : bound)
    if (value.typeId() == QMetaType::QString && value.toString().isNull()) value = QString("");
  return bound;
}

}  // namespace

MySQL::MySQL() = default;

MySQL::~MySQL() { ForgetAll(); }

MySQL& MySQL::Instance() {
  static MySQL component;
  return component;
}

void MySQL::SetDatabase(const QSqlDatabase& db) {
  // What was held belongs to the connection used before.
  held_.clear();
  Close();
  ForgetAll();
  NoteChangeOfAll();
  tablesLocked_ = false;
  db_ = db;
}

quint64 MySQL::LastChangeOf(const QString& table) const {
  return std::max(allChangedAt_, changedAt_.value(table.toLower()));
}

void MySQL::NoteChangeOfAll() { allChangedAt_ = ++changes_; }

void MySQL::NoteChangeOf(const QStringList& tables) {
  if (tables.isEmpty()) {
    NoteChangeOfAll();
    return;
  }
  const quint64 at = ++changes_;
  for (const QString& table : tables) changedAt_[table.toLower()] = at;
}

void MySQL::NoteStatement(const QString& sql, const QStringList& tables) {
  static const QRegularExpression locks(R"(^\s*(UN)?LOCK\s+TABLES\b)",
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch lock = locks.match(sql);
  if (lock.hasMatch()) tablesLocked_ = lock.captured(1).isEmpty();
  if (!ChangesNothing(sql)) NoteChangeOf(tables);
}

void MySQL::Close() {
  rows_.clear();
  found_ = false;
  rowsAffected_ = 0;
}

void MySQL::EnsureOpen() {
  if (!db_.isValid()) throw DbError("The brain database is not configured.");
  if (db_.isOpen()) return;
  // A connection opened again is a new session: nothing prepared on the old one is there, and no
  // table lock.
  ForgetAll();
  NoteChangeOfAll();
  tablesLocked_ = false;
  if (!db_.open()) throw DbError(db_.lastError().text().toStdString());
}

void MySQL::InTransaction(const std::function<void()>& work) {
  WriteHeldChanges();
  EnsureOpen();
  if (!db_.transaction()) throw DbError(db_.lastError().text().toStdString());
  // A change held now would be written after the COMMIT, outside the transaction it belongs to.
  const bool outerTransaction = std::exchange(inTransaction_, true);
  try {
    work();
  } catch (...) {
    inTransaction_ = outerTransaction;
    db_.rollback();
    NoteChangeOfAll();
    throw;
  }
  inTransaction_ = outerTransaction;
  if (!db_.commit()) {
    const std::string error = db_.lastError().text().toStdString();
    db_.rollback();
    NoteChangeOfAll();
    throw DbError(error);
  }
}

void MySQL::HoldChanges() {
  holding_ = true;
  lostWhileHolding_ = false;
}

void MySQL::ExecuteHeld(const QString& changedTable, const QString& sql, const QVariantList& values,
                        const QString& sameRow) {
  if (!holding_ || inTransaction_ || tablesLocked_ || changedTable.isEmpty()) {
    Execute(sql, values, changedTable.isEmpty() ? QStringList() : QStringList{changedTable});
    return;
  }
  const QString table = changedTable.toLower();
  Close();
  NoteStatement(sql, {table});
  if (!sameRow.isEmpty()) {
    const auto earlier = std::find_if(held_.begin(), held_.end(), [&](const HeldChange& change) {
      return change.table == table && change.sameRow == sameRow;
    });
    if (earlier != held_.end()) {
      *earlier = {sql, values, table, sameRow};
      return;
    }
  }
  held_.append({sql, values, table, sameRow});
}

void MySQL::WriteHeldChanges() {
  if (held_.isEmpty()) return;
  const QVector<HeldChange> held = std::exchange(held_, {});
  if (held.size() == 1) {
    RunNoted(held.front().sql, held.front().values, false);
    Close();
    return;
  }
  QStringList locks;
  for (const HeldChange& change : held) {
    const QString lock = "`" + change.table + "` WRITE";
    if (!locks.contains(lock)) locks << lock;
  }
  Run("LOCK TABLES " + locks.join(", "), {}, {}, false);
  try {
    for (const HeldChange& change : held) RunNoted(change.sql, change.values, false);
  } catch (const DbError&) {
    // On a lost connection its locks went with it.
    try {
      if (!lostWhileHolding_) Run("UNLOCK TABLES", {}, {}, false);
    } catch (const DbError&) {
    }
    tablesLocked_ = false;
    throw;
  }
  Run("UNLOCK TABLES", {}, {}, false);
  Close();
}

void MySQL::StopHolding() {
  holding_ = false;
  if (held_.isEmpty()) return;
  if (lostWhileHolding_) {
    held_.clear();
    return;
  }
  try {
    WriteHeldChanges();
  } catch (const DbError&) {
    held_.clear();
  }
}

void MySQL::WriteHeldBefore(const QStringList& tables) {
  if (held_.isEmpty()) return;
  bool named = tables.isEmpty();
  for (const HeldChange& change : std::as_const(held_))
    named = named || tables.contains(change.table, Qt::CaseInsensitive);
  if (named) WriteHeldChanges();
}

bool MySQL::Open(const QString& sql, const QVariantList& values, const QStringList& tables) {
  return Run(sql, values, tables, true);
}

bool MySQL::Execute(const QString& sql, const QVariantList& values, const QStringList& tables) {
  return Run(sql, values, tables, false);
}

QSqlQuery MySQL::PrepareNew(const QString& sql) {
  QSqlQuery statement(db_);
  statement.setForwardOnly(true);
  ++statementsPrepared_;
  if (!statement.prepare(sql)) {
    const QSqlError error = statement.lastError();
    if (ConnectionLost(error)) RetireAll();
    throw DbError(error.text().toStdString());
  }
  return statement;
}

ServerStatement& MySQL::Statement(const QString& sql, int valueCount, bool& reused) {
  const auto found = keptByText_.constFind(sql);
  reused = found != keptByText_.cend() && found.value()->valueCount == valueCount;
  if (reused) {
    kept_.splice(kept_.begin(), kept_, found.value());
    return *kept_.front().statement;
  }
  // Run with another number of values than before, the kept statement would still hold the values
  // of its last run: the new run gets a statement of its own, which takes exactly what it is given.
  Forget(sql);
  ++statementsPrepared_;
  auto statement = std::make_unique<ServerStatement>(db_, sql);
  if (!statement->Prepared()) {
    const QSqlError error = statement->LastError();
    if (ConnectionLost(error)) RetireAll();
    throw DbError(error.text().toStdString());
  }
  if (int(kept_.size()) >= kMostKeptStatements) {
    // Texts built for their values (lists of row numbers) would otherwise keep piling up, each one
    // held by the server too.
    keptByText_.remove(kept_.back().sql);
    kept_.pop_back();
  }
  kept_.push_front({sql, valueCount, std::move(statement)});
  keptByText_.insert(sql, kept_.begin());
  return *kept_.front().statement;
}

void MySQL::Forget(const QString& sql) {
  const auto found = keptByText_.find(sql);
  if (found == keptByText_.end()) return;
  kept_.erase(found.value());
  keptByText_.erase(found);
}

void MySQL::RetireAll() {
  if (holding_) lostWhileHolding_ = true;
  keptByText_.clear();
  retired_.splice(retired_.end(), kept_);
}

void MySQL::ForgetAll() {
  keptByText_.clear();
  kept_.clear();
  retired_.clear();
}

MySQL::WriteResult MySQL::ExecuteWithFollowUp(const QString& sql, const QVariantList& values,
                                               const FollowUp& followUp, const QStringList& tables) {
  WriteHeldChanges();
  if (tables.isEmpty() || followUp.tables.isEmpty())
    NoteChangeOfAll();
  else
    NoteChangeOf(tables + followUp.tables);
  // The change's own figures are kept in session variables before the follow-up can change them.
  RunNoted("BEGIN NOT ATOMIC " + sql +
               "; SET @meridane_found = ROW_COUNT(), @meridane_insert_id = LAST_INSERT_ID(); "
               "IF @meridane_found > 0 THEN " +
               followUp.sql + "; END IF; END",
           values + followUp.values, false);
  Run("SELECT @meridane_found AS found, @meridane_insert_id AS insert_id", {}, {}, true);
  WriteResult result{Int("found"), Text("insert_id").toLongLong()};
  Close();
  rowsAffected_ = result.found;
  found_ = result.found > 0;
  return result;
}

int MySQL::ReadEach(const QString& sql, const std::function<void(const QSqlQuery&)>& take,
                    const QStringList& tables) {
  WriteHeldBefore(tables);
  Close();
  EnsureOpen();
  NoteStatement(sql, tables);
  // A statement of its own, not a kept one: its result may be a whole table, held only while it is
  // read, and `take` may run the kept statement of the same text meanwhile.
  QSqlQuery statement = PrepareNew(sql);
  ++statementsRun_;
  if (!statement.exec()) {
    const QSqlError error = statement.lastError();
    if (ConnectionLost(error)) RetireAll();
    throw DbError(error.text().toStdString());
  }
  int rows = 0;
  for (; statement.next(); ++rows) take(statement);
  return rows;
}

bool MySQL::Run(const QString& sql, const QVariantList& values, const QStringList& tables, bool query) {
  WriteHeldBefore(tables);
  Close();
  EnsureOpen();
  NoteStatement(sql, tables);
  return RunNoted(sql, values, query);
}

bool MySQL::RunNoted(const QString& sql, const QVariantList& values, bool query) {
  Close();
  EnsureOpen();
  const QVariantList bound = BoundValues(values);
  for (bool retried = false;; retried = true) {
    bool reused = false;
    ServerStatement& statement = Statement(sql, int(bound.size()), reused);
    ++statementsRun_;
    // A change's rows (a statement run for its effect may still return some) are read and let go.
    QVector<QSqlRecord> unwanted;
    if (statement.Run(bound, query ? rows_ : unwanted)) {
      rowsAffected_ = query ? int(rows_.size()) : int(statement.RowsAffected());
      found_ = rowsAffected_ > 0;
      return found_;
    }
    const QSqlError error = statement.LastError();
    rows_.clear();
    const bool lost = ConnectionLost(error);
    if (lost)
      RetireAll();
    else
      Forget(sql);
    // A statement prepared just now failed on its own account. A kept one gets one fresh try, which
    // on a lost connection fails as any first statement would.
    if (!reused || retried || !(lost || StatementOutdated(error)))
      throw DbError(error.text().toStdString());
  }
}

QString MySQL::Text(const QString& column) const { return Text(0, column); }

int MySQL::Int(const QString& column) const { return Int(0, column); }

QString MySQL::Text(int row, const QString& column) const {
  if (row < 0 || row >= rows_.size()) return {};
  return rows_.at(row).value(column).toString();
}

int MySQL::Int(int row, const QString& column) const {
  if (row < 0 || row >= rows_.size()) return 0;
  return rows_.at(row).value(column).toString().trimmed().toInt();
}
