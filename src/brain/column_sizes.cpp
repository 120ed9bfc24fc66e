/*
 * Parses the schema text once into a list of text columns with their limits, then indexes that
 * list by "table.column" for quick lookups. The fit test and the cut both rest on FittingLength,
 * so a value that was cut passes the test for the same column. Both structures are function-local
 * statics, built on first use and constant afterwards.
 */
#include "brain/column_sizes.h"

#include "brain/schema_text.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// TEXT holds 65,535 bytes whatever the character set.
constexpr int kTextBytes = 65535;

QVector<ColumnSize> ParseSchema(const QString& schema) {
  QVector<ColumnSize> columns;
  // The lazy body ends at the first line that starts with a closing parenthesis, so the one in
  // "VARCHAR(50)" does not end the table early.
  static const QRegularExpression table(QStringLiteral("CREATE TABLE IF NOT EXISTS `(\\w+)` \\((.*?)\\n\\)"),
                                        QRegularExpression::DotMatchesEverythingOption);
  // A column line has to begin with the backquoted name, which leaves key definitions out, and the
  // type has to follow at once, so MEDIUMTEXT is not taken for TEXT.
  static const QRegularExpression column(QStringLiteral("^\\s*`(\\w+)` (VARCHAR\\((\\d+)\\)|TEXT)[\\s,]"),
                                         QRegularExpression::MultilineOption);
  for (auto tables = table.globalMatch(schema); tables.hasNext();) {
    const QRegularExpressionMatch t = tables.next();
    for (auto found = column.globalMatch(t.captured(2)); found.hasNext();) {
      const QRegularExpressionMatch c = found.next();
      const bool text = c.captured(2) == QLatin1String("TEXT");
      columns.append({t.captured(1), c.captured(1), text ? 0 : c.captured(3).toInt()});
    }
  }
  return columns;
}

const QHash<QString, ColumnSize>& Sizes() {
  static const QHash<QString, ColumnSize> sizes = [] {
    QHash<QString, ColumnSize> byName;
    for (const ColumnSize& size : BrainTextColumns()) byName.insert(size.table + '.' + size.column, size);
    return byName;
  }();
  return sizes;
}

// The pointer leads into the constant static hash, so it stays valid after the call; null means
// the schema declares no such text column.
const ColumnSize* Find(const QString& table, const QString& column) {
  const auto found = Sizes().constFind(table + '.' + column);
  return found == Sizes().cend() ? nullptr : &*found;
}

// What the value takes of the column: characters (code points) or UTF-8 bytes, counted up to
// each character boundary; returns the length in UTF-16 units of the longest start that fits.
qsizetype FittingLength(const ColumnSize& size, const QString& value) {
  qsizetype used = 0;
  qsizetype at = 0;
  while (at < value.size()) {
    // A surrogate without its partner counts as a character of one unit, so the loop moves on with
    // broken text too.
    const bool pair = value[at].isHighSurrogate() && at + 1 < value.size() && value[at + 1].isLowSurrogate();
    const qsizetype units = pair ? 2 : 1;
    const char32_t code = pair ? QChar::surrogateToUcs4(value[at], value[at + 1]) : value[at].unicode();
    // In a VARCHAR each character costs 1. In TEXT the cost is its UTF-8 length: "A" 1, "é" 2, "€"
    // 3, an emoji 4.
    const int cost = size.chars > 0 ? 1 : code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    // The test comes before the character is counted: with 65,534 bytes used in a TEXT column, "é"
    // would make 65,536, so the cut falls in front of it.
    if (used + cost > (size.chars > 0 ? size.chars : kTextBytes)) break;
    used += cost;
    at += units;
  }
  return at;
}

}  // namespace

const QVector<ColumnSize>& BrainTextColumns() {
  static const QVector<ColumnSize> columns = ParseSchema(BrainSchemaText());
  return columns;
}

bool FitsColumn(const QString& table, const QString& column, const QString& value) {
  const ColumnSize* size = Find(table, column);
  return !size || FittingLength(*size, value) == value.size();
}

QString CutToColumn(const QString& table, const QString& column, const QString& value) {
  const ColumnSize* size = Find(table, column);
  return size ? value.left(FittingLength(*size, value)) : value;
}

int ColumnChars(const QString& table, const QString& column) {
  const ColumnSize* size = Find(table, column);
  return size ? size->chars : 0;
}
