#include "platform/server_statement.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QTime>

#include <mysql.h>

#include <cstring>
#include <vector>

namespace {

MYSQL* ConnectionOf(const QSqlDatabase& db) {
  if (!db.isValid() || db.driver() == nullptr) return nullptr;
  const QVariant handle = db.driver()->handle();
  // The driver names the handle's type as its headers spell it: MYSQL is st_mysql.
  if (!handle.isValid()) return nullptr;
  const char* type = handle.typeName();
  if (qstrcmp(type, "MYSQL*") != 0 && qstrcmp(type, "st_mysql*") != 0) return nullptr;
  return *static_cast<MYSQL* const*>(handle.constData());
}

// The type Qt's driver gives a column of this kind, so that a caller reads the same values.
QMetaType ColumnType(const MYSQL_FIELD& field) {
  const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
      return QMetaType(isUnsigned ? QMetaType::UInt : QMetaType::Int);
    case MYSQL_TYPE_YEAR:
      return QMetaType(QMetaType::Int);
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_LONGLONG:
      return QMetaType(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong);
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE:
      return QMetaType(QMetaType::QDate);
    case MYSQL_TYPE_TIME:
      return QMetaType(QMetaType::QTime);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return QMetaType(QMetaType::QDateTime);
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
      return QMetaType((field.flags & BINARY_FLAG) != 0 ? QMetaType::QByteArray : QMetaType::QString);
    default:
      return QMetaType(QMetaType::QString);
  }
}

// A column's text as the server sent it, turned into the value of its type.
QVariant ColumnValue(const QMetaType& type, const QByteArray& text) {
  switch (type.id()) {
    case QMetaType::Int:
      return text.toInt();
    case QMetaType::UInt:
      return text.toUInt();
    case QMetaType::LongLong:
      return text.toLongLong();
    case QMetaType::ULongLong:
      return text.toULongLong();
    case QMetaType::Double: {
      bool ok = false;
      const double value = text.toDouble(&ok);
      return ok ? QVariant(value) : QVariant();
    }
    case QMetaType::QDate:
      return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QTime:
      return QTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    case QMetaType::QDateTime:
      return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    case QMetaType::QByteArray:
      return text;
    default:
      return QString::fromUtf8(text);
  }
}

// One bound value as Qt's driver binds it: whole numbers and doubles as numbers, bytes as bytes,
// everything else as its UTF-8 text; a null value (a null text too) as NULL.
struct BoundValue {
  QByteArray bytes;
  qint32 whole32 = 0;
  qint64 whole64 = 0;
  double real = 0;
  my_bool flag = 0;
  my_bool isNull = 0;
  unsigned long length = 0;
};

bool IsNullValue(const QVariant& value) {
  if (value.isNull()) return true;
  switch (value.typeId()) {
    case QMetaType::QString:
      return value.toString().isNull();
    case QMetaType::QByteArray:
      return value.toByteArray().isNull();
    case QMetaType::QDate:
      return value.toDate().isNull();
    case QMetaType::QTime:
      return value.toTime().isNull();
    case QMetaType::QDateTime:
      return value.toDateTime().isNull();
    default:
      return false;
  }
}

void BindValue(const QVariant& value, BoundValue& held, MYSQL_BIND& bind) {
  std::memset(&bind, 0, sizeof bind);
  held.isNull = IsNullValue(value);
  bind.is_null = &held.isNull;
  if (held.isNull) {
    bind.buffer_type = MYSQL_TYPE_NULL;
    return;
  }
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
      bind.buffer_type = MYSQL_TYPE_LONG;
      bind.is_unsigned = value.typeId() == QMetaType::UInt;
      held.whole32 = bind.is_unsigned ? qint32(value.toUInt()) : value.toInt();
      bind.buffer = &held.whole32;
      return;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.is_unsigned = value.typeId() == QMetaType::ULongLong;
      held.whole64 = bind.is_unsigned ? qint64(value.toULongLong()) : value.toLongLong();
      bind.buffer = &held.whole64;
      return;
    case QMetaType::Bool:
      bind.buffer_type = MYSQL_TYPE_TINY;
      held.flag = value.toBool() ? 1 : 0;
      bind.buffer = &held.flag;
      return;
    case QMetaType::Double:
      bind.buffer_type = MYSQL_TYPE_DOUBLE;
      held.real = value.toDouble();
      bind.buffer = &held.real;
      return;
    case QMetaType::QByteArray:
      bind.buffer_type = MYSQL_TYPE_BLOB;
      held.bytes = value.toByteArray();
      break;
    case QMetaType::QDate:
      bind.buffer_type = MYSQL_TYPE_STRING;
      held.bytes = value.toDate().toString(Qt::ISODate).toLatin1();
      break;
    case QMetaType::QTime:
      bind.buffer_type = MYSQL_TYPE_STRING;
      held.bytes = value.toTime().toString(Qt::ISODateWithMs).toLatin1();
      break;
    case QMetaType::QDateTime:
      bind.buffer_type = MYSQL_TYPE_STRING;
      held.bytes = value.toDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz").toLatin1();
      break;
    default:
      bind.buffer_type = MYSQL_TYPE_STRING;
      held.bytes = value.toString().toUtf8();
      break;
  }
  held.length = static_cast<unsigned long>(held.bytes.size());
  bind.buffer = held.bytes.data();
  bind.buffer_length = held.length;
  bind.length = &held.length;
}

}  // namespace

ServerStatement::ServerStatement(const QSqlDatabase& db, const QString& sql) {
  MYSQL* connection = ConnectionOf(db);
  if (connection == nullptr) {
    error_ = QSqlError("Unable to prepare statement", "The brain connection is not open",
                       QSqlError::ConnectionError, "2006");
    return;
  }
  statement_ = mysql_stmt_init(connection);
  if (statement_ == nullptr) {
    error_ = QSqlError("Unable to prepare statement", QString::fromUtf8(mysql_error(connection)),
                       QSqlError::StatementError, QString::number(mysql_errno(connection)));
    return;
  }
  const QByteArray text = sql.toUtf8();
  if (mysql_stmt_prepare(statement_, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
    TakeError("Unable to prepare statement");
    return;
  }
  // Qt's driver types the columns as the server described them when the statement was prepared
  // (an expression over a value may be described otherwise once the value is known): so are they
  // typed here, as long as the result has the columns it was prepared for.
  if (MYSQL_RES* meta = mysql_stmt_result_metadata(statement_)) {
    const unsigned columns = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    for (unsigned i = 0; i < columns; ++i) preparedTypes_.append(ColumnType(fields[i]));
    mysql_free_result(meta);
  }
  // The longest value of each column is measured while the result is read, so that every value is
  // taken whole whatever the columns became since the statement was prepared.
  const my_bool measure = 1;
  mysql_stmt_attr_set(statement_, STMT_ATTR_UPDATE_MAX_LENGTH, &measure);
  prepared_ = true;
}

ServerStatement::~ServerStatement() {
  // A statement whose connection was closed is only freed here: the library let go of its
  // connection when that closed.
  if (statement_ != nullptr) mysql_stmt_close(statement_);
}

void ServerStatement::TakeError(const QString& what) {
  error_ = QSqlError(what, QString::fromUtf8(mysql_stmt_error(statement_)), QSqlError::StatementError,
                     QString::number(mysql_stmt_errno(statement_)));
}

bool ServerStatement::Run(const QVariantList& values, QVector<QSqlRecord>& rows) {
  error_ = QSqlError();
  rowsAffected_ = 0;
  if (!prepared_) {
    error_ = QSqlError("Unable to execute statement", "The statement was not prepared",
                       QSqlError::StatementError, "2030");
    return false;
  }
  if (mysql_stmt_param_count(statement_) != static_cast<unsigned long>(values.size())) {
    error_ = QSqlError("Unable to execute statement", "The statement was given another number of values",
                       QSqlError::StatementError, "2031");
    return false;
  }
  std::vector<BoundValue> held(values.size());
  std::vector<MYSQL_BIND> binds(values.size());
  for (int i = 0; i < values.size(); ++i) BindValue(values.at(i), held[i], binds[i]);
  if (!binds.empty() && mysql_stmt_bind_param(statement_, binds.data()) != 0) {
    TakeError("Unable to bind value");
    return false;
  }
  if (mysql_stmt_execute(statement_) != 0) {
    TakeError("Unable to execute statement");
    return false;
  }
  const bool read = ReadRows(rows);
  // A compound statement may leave further results; none of them is wanted, and the connection
  // takes no other statement until they are read.
  while (read && mysql_stmt_more_results(statement_) && mysql_stmt_next_result(statement_) == 0)
    mysql_stmt_free_result(statement_);
  return read;
}

bool ServerStatement::ReadRows(QVector<QSqlRecord>& rows) {
  MYSQL_RES* meta = mysql_stmt_result_metadata(statement_);
  if (meta == nullptr) {
    if (mysql_stmt_errno(statement_) != 0) {
      TakeError("Unable to read the result");
      return false;
    }
    rowsAffected_ = static_cast<qint64>(mysql_stmt_affected_rows(statement_));
    return true;
  }
  struct MetaGuard {
    MYSQL_RES* meta;
    MYSQL_STMT* statement;
    ~MetaGuard() {
      mysql_free_result(meta);
      mysql_stmt_free_result(statement);
    }
  } guard{meta, statement_};

  if (mysql_stmt_store_result(statement_) != 0) {
    TakeError("Unable to store the result");
    return false;
  }
  const unsigned columns = mysql_num_fields(meta);
  const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
  QSqlRecord shape;
  std::vector<QMetaType> types(columns);
  std::vector<QByteArray> buffers(columns);
  std::vector<unsigned long> lengths(columns);
  std::vector<my_bool> nulls(columns);
  std::vector<MYSQL_BIND> binds(columns);
  for (unsigned i = 0; i < columns; ++i) {
    types[i] = preparedTypes_.size() == qsizetype(columns) ? preparedTypes_.at(i) : ColumnType(fields[i]);
    shape.append(QSqlField(QString::fromUtf8(fields[i].name), types[i], QString::fromUtf8(fields[i].table)));
    // Every column is read as the text the server sends for it; numbers need a few bytes more.
    buffers[i].resize(qMax<qsizetype>(64, qsizetype(fields[i].max_length) + 1));
    std::memset(&binds[i], 0, sizeof binds[i]);
    binds[i].buffer_type = MYSQL_TYPE_STRING;
    binds[i].buffer = buffers[i].data();
    binds[i].buffer_length = static_cast<unsigned long>(buffers[i].size());
    binds[i].length = &lengths[i];
    binds[i].is_null = &nulls[i];
  }
  if (columns > 0 && mysql_stmt_bind_result(statement_, binds.data()) != 0) {
    TakeError("Unable to bind the result");
    return false;
  }
  const qsizetype first = rows.size();
  rows.reserve(first + qsizetype(mysql_stmt_num_rows(statement_)));
  for (;;) {
    const int fetched = mysql_stmt_fetch(statement_);
    if (fetched == MYSQL_NO_DATA) break;
    if (fetched == 1) {
      TakeError("Unable to fetch a row");
      rows.resize(first);
      return false;
    }
    QSqlRecord row = shape;
    for (unsigned i = 0; i < columns; ++i) {
      if (nulls[i]) {
        row.setValue(int(i), QVariant(types[i]));
        continue;
      }
      QByteArray text;
      if (lengths[i] <= binds[i].buffer_length) {
        text = QByteArray(buffers[i].constData(), qsizetype(lengths[i]));
      } else {
        // Longer than measured: the column is read again into room of its full length.
        text.resize(qsizetype(lengths[i]));
        MYSQL_BIND whole;
        std::memset(&whole, 0, sizeof whole);
        unsigned long wholeLength = 0;
        whole.buffer_type = MYSQL_TYPE_STRING;
        whole.buffer = text.data();
        whole.buffer_length = lengths[i];
        whole.length = &wholeLength;
        if (mysql_stmt_fetch_column(statement_, &whole, i, 0) != 0) {
          TakeError("Unable to fetch a row");
          rows.resize(first);
          return false;
        }
      }
      row.setValue(int(i), ColumnValue(types[i], text));
    }
    rows.append(std::move(row));
  }
  rowsAffected_ = rows.size() - first;
  return true;
}
