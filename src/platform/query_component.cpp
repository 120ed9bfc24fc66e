#include "platform/query_component.h"

#include <QSqlError>
#include <QSqlQuery>

MySQL& MySQL::Instance() {
  static MySQL component;
  return component;
}

void MySQL::SetDatabase(const QSqlDatabase& db) {
  Close();
  db_ = db;
}

void MySQL::Close() {
  rows_.clear();
  found_ = false;
  rowsAffected_ = 0;
}

void MySQL::InTransaction(const std::function<void()>& work) {
  if (!db_.isValid()) throw DbError("The brain database is not configured.");
  if (!db_.isOpen() && !db_.open()) throw DbError(db_.lastError().text().toStdString());
  if (!db_.transaction()) throw DbError(db_.lastError().text().toStdString());
  try {
    work();
  } catch (...) {
    db_.rollback();
    throw;
  }
  if (!db_.commit()) {
    const std::string error = db_.lastError().text().toStdString();
    db_.rollback();
    throw DbError(error);
  }
}

bool MySQL::Open(const QString& sql, const QVariantList& values) { return Run(sql, values, true); }

bool MySQL::Execute(const QString& sql, const QVariantList& values) { return Run(sql, values, false); }

QSqlQuery MySQL::Prepared(const QString& sql, const QVariantList& values) {
  Close();
  if (!db_.isValid()) throw DbError("The brain database is not configured.");
  if (!db_.isOpen() && !db_.open()) throw DbError(db_.lastError().text().toStdString());
  QSqlQuery statement(db_);
  statement.setForwardOnly(true);
  if (!statement.prepare(sql)) throw DbError(statement.lastError().text().toStdString());
  for (const QVariant& value : values) {
    // Text columns are NOT NULL: a null QString is bound as the empty text it stands for.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
      statement.addBindValue(QString(""));
    else
      statement.addBindValue(value);
  }
  if (!statement.exec()) throw DbError(statement.lastError().text().toStdString());
  return statement;
}

MySQL::WriteResult MySQL::ExecuteWithFollowUp(const QString& sql, const QVariantList& values,
                                               const FollowUp& followUp) {
  // The change's own figures are kept in session variables before the follow-up can change them.
  Run("BEGIN NOT ATOMIC " + sql +
          "; SET @meridane_found = ROW_COUNT(), @meridane_insert_id = LAST_INSERT_ID(); "
          "IF @meridane_found > 0 THEN " +
          followUp.sql + "; END IF; END",
      values + followUp.values, false);
  Run("SELECT @meridane_found AS found, @meridane_insert_id AS insert_id", {}, true);
  WriteResult result{Int("found"), Text("insert_id").toLongLong()};
  Close();
  rowsAffected_ = result.found;
  found_ = result.found > 0;
  return result;
}

int MySQL::ReadEach(const QString& sql, const std::function<void(const QSqlQuery&)>& take) {
  QSqlQuery statement = Prepared(sql, {});
  int rows = 0;
  for (; statement.next(); ++rows) take(statement);
  return rows;
}

bool MySQL::Run(const QString& sql, const QVariantList& values, bool query) {
  QSqlQuery statement = Prepared(sql, values);
  if (query) {
    while (statement.next()) rows_.append(statement.record());
    rowsAffected_ = rows_.size();
  } else {
    rowsAffected_ = statement.numRowsAffected();
  }
  found_ = rowsAffected_ > 0;
  return found_;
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
