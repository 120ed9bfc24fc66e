#pragma once
// The rows of a data file's SQL, read by our own parser: no data file ever reaches the server's
// client. A line is an INSERT into one of the exported tables naming only that table's known
// columns, with literal values; or one of the harmless lines the dump tool writes around them
// (comments, its SET directives, LOCK/UNLOCK TABLES and DISABLE/ENABLE KEYS of those tables),
// which are read and ignored. Any other line rejects the whole file.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One exported table: its columns without `index`, in the table's order, the columns the server
// reads as regular expressions, and the key columns that mark a row to delete after an import.
struct ExchangeTable {
  QString name;
  QStringList columns;
  QStringList patternColumns;
  QStringList markerColumns;
};

// The eleven tables the export items dump, in the order the import clears marker rows.
const QList<ExchangeTable>& ExchangeTables();
// The table of that name (letter case aside); nullptr for any other.
const ExchangeTable* FindExchangeTable(const QString& name);

namespace ExchangeSql {

// One row of an INSERT: the table and column names as the catalogue spells them.
struct Row {
  const ExchangeTable* table = nullptr;
  QStringList columns;
  QStringList values;
  int line = 0;  // from 1
};

// Why a line was refused.
struct Refusal {
  int line = 0;
  QString reason;
  bool tooLong = false;  // the line is longer than the reader takes
};

// The longest line a data file may hold unless the caller says otherwise: the longest statement
// the dump tool writes.
inline constexpr qint64 kMaxLineBytes = 16 * 1024 * 1024;

// Reads one line. Its rows (none for a directive, a comment or an empty line) are appended to
// rows; a line that is neither gives its reason and appends nothing.
std::optional<QString> ParseLine(const QString& line, int lineNumber, QList<Row>& rows);

// Reads the file line by line (UTF-8; bytes that are not UTF-8 as Windows-1257; CRLF or LF) and
// hands each row to onRow, when given. Stops at the first refused line and returns it; nothing when
// every line was accepted. A file that cannot be read is refused at line 0. No line is read whole
// into memory when it is longer than maxLineBytes: it is refused as too long.
std::optional<Refusal> ReadRows(const QString& path, const std::function<void(const Row&)>& onRow = {},
                                qint64 maxLineBytes = kMaxLineBytes);

}  // namespace ExchangeSql
