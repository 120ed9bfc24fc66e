/*
 * Reads the rows out of an SQL dump without running any of it. ReadRows takes the file one bounded
 * line at a time, decodes it and gives it to ParseLine, which either walks an INSERT statement
 * with a Cursor or checks the line against the few other forms that are let through. The table
 * list decides which tables and columns are accepted. Parsing steps return a reason for refusing,
 * or nothing when the text is accepted, and the first reason stops the reading.
 */
#include "maintenance/exchange_sql.h"

#include "platform/codepage1257.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QStringList kLearnedOwner{"date_learned", "time_learned", "owner"};

}  // namespace

// Built once and never changed, so the pointers that FindExchangeTable gives out, and that each
// Row keeps, stay valid. A column missing here makes ParseInsert refuse statements that name it.
const QList<ExchangeTable>& ExchangeTables() {
  static const QList<ExchangeTable> tables{
      {"interface_q",
       {"personality", "daylight_time", "category", "question", "answer", "owner", "date_learned", "time_learned"},
       {},
       {"question", "answer"}},
      {"interface_s",
       {"personality", "daylight_time", "category", "question", "answer", "owner", "date_learned", "time_learned"},
       {},
       {"question", "answer"}},
      {"system_messages", {"event_name", "event_description", "event_message"}, {}, {"event_name", "event_message"}},
      {"words_cmd_syn", QStringList{"indefinite", "definite"} + kLearnedOwner, {"indefinite"}, {"indefinite", "definite"}},
      {"words_context", QStringList{"context_words"} + kLearnedOwner, {}, {"context_words"}},
      {"words_correction", QStringList{"indefinite", "definite"} + kLearnedOwner, {"indefinite"},
       {"indefinite", "definite"}},
      {"words_cs", {"word", "owner", "date_learned", "time_learned"}, {}, {"word"}},
      {"words_css", {"words", "owner", "date_learned", "time_learned"}, {}, {"words"}},
      {"words_negative", QStringList{"negative"} + kLearnedOwner, {"negative"}, {"negative"}},
      {"words_positive", QStringList{"positive"} + kLearnedOwner, {"positive"}, {"positive"}},
      {"words_relationship", QStringList{"indefinite", "definite"} + kLearnedOwner, {"indefinite"},
       {"indefinite", "definite"}},
  };
  return tables;
}

const ExchangeTable* FindExchangeTable(const QString& name) {
  for (const ExchangeTable& table : ExchangeTables()) {
    if (table.name.compare(name, Qt::CaseInsensitive) == 0) return &table;
  }
  return nullptr;
}

namespace ExchangeSql {
namespace {

using Reason = std::optional<QString>;

// The lines the dump tool writes around the rows. They are never run: the import only reads rows.
const QRegularExpression kSandboxLine(R"(^/\*M!\d+\\- enable the sandbox mode \*/$)");
const QRegularExpression kVersionedComment(R"(^/\*!\d{5} (.*) \*/;$)");
const QRegularExpression kSetNames(R"(^SET NAMES \w+( COLLATE \w+)?$)", QRegularExpression::CaseInsensitiveOption);
// Accepts one or more assignments, such as "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='ANSI'". A
// quoted value may hold no quote, "*", "/" or ";", so neither a comment's end nor a second
// statement can hide in it.
const QRegularExpression kSetVariables(
    R"(^SET @?@?\w+ ?= ?('[^'*/;]*'|@@?\w+|[-+]?\w+)(, ?@?@?\w+ ?= ?('[^'*/;]*'|@@?\w+|[-+]?\w+))*$)",
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kTableKeys(R"(^ALTER TABLE `?(\w+)`? (DISABLE|ENABLE) KEYS$)",
                                    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kLockTable(R"(^LOCK TABLES `?(\w+)`? WRITE;$)", QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kUnlockTables(R"(^UNLOCK TABLES;$)", QRegularExpression::CaseInsensitiveOption);

Reason TableReason(const QString& table) {
  if (FindExchangeTable(table)) return std::nullopt;
  return QStringLiteral("table %1 is not one of the exported tables").arg(table);
}

// Works as a list of what is allowed: a line that fits none of the forms, CREATE TABLE for
// instance, is refused. The forms are anchored at both ends, so the line must come trimmed.
Reason DirectiveReason(const QString& line) {
  if (line.isEmpty() || line == "--" || line.startsWith("-- ") || kSandboxLine.match(line).hasMatch() ||
      kUnlockTables.match(line).hasMatch())
    return std::nullopt;
  if (const auto lock = kLockTable.match(line); lock.hasMatch()) return TableReason(lock.captured(1));
  if (const auto comment = kVersionedComment.match(line); comment.hasMatch()) {
    const QString body = comment.captured(1);
    if (kSetNames.match(body).hasMatch() || kSetVariables.match(body).hasMatch()) return std::nullopt;
    if (const auto keys = kTableKeys.match(body); keys.hasMatch()) return TableReason(keys.captured(1));
  }
  // A versioned comment with any other body also falls through to here.
  return QStringLiteral("only INSERT statements into the exported tables are read");
}

// Walks one INSERT statement.
class Cursor {
 public:
  // Only a reference is kept, so the text must outlive the cursor; ParseLine holds it in a local
  // for that reason.
  explicit Cursor(const QString& text) : s_(text) {}

  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  bool AtEnd() const { return i_ >= s_.size(); }

  // The word, in any letter case, standing alone.
  bool Keyword(QLatin1String word) {
    // On a mismatch only blanks have been passed, so the caller can go on to try something else at
    // the same place.
    SkipBlanks();
    if (s_.mid(i_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    const int after = i_ + int(word.size());
    // Keeps "INSERTED" from being taken for INSERT.
    if (after < s_.size() && IsNameChar(s_[after])) return false;
    i_ = after;
    return true;
  }

  bool Take(QChar c) {
    SkipBlanks();
    if (i_ >= s_.size() || s_[i_] != c) return false;
    ++i_;
    return true;
  }

  // `name` or name; empty when there is none.
  QString Name() {
    SkipBlanks();
    if (Take('`')) {
      const int end = s_.indexOf('`', i_);
      // The empty name matches no table and no column, so a missing closing backtick ends in a
      // refusal by the caller.
      if (end < 0) return {};
      const QString name = s_.mid(i_, end - i_);
      i_ = end + 1;
      return name;
    }
    const int start = i_;
    while (i_ < s_.size() && IsNameChar(s_[i_])) ++i_;
    return s_.mid(start, i_ - start);
  }

  // A quoted text with the server's escapes, or a number; the reason when it is neither.
  Reason Literal(QString& value) {
    SkipBlanks();
    if (i_ >= s_.size()) return QStringLiteral("a value is missing");
    if (s_[i_] == '\'') return Quoted(value);
    // \G ties the match to the cursor's place, so a number further on is not picked up. The
    // lookahead refuses a number that runs on, such as "12abc" or "1.2.3", instead of taking its
    // first part.
    static const QRegularExpression number(R"(\G[-+]?\d+(\.\d+)?(?![\w.]))");
    if (const auto match = number.match(s_, i_); match.hasMatch()) {
      value = match.captured();
      i_ += int(match.capturedLength());
      return std::nullopt;
    }
    // NULL is refused like other unquoted words; it is told apart only to give a clearer reason.
    if (s_.mid(i_, 4).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("a value is NULL");
    return QStringLiteral("a value is not a quoted text or a number");
  }

 private:
  static bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

  // Starts on the opening quote and, on success, leaves the cursor just after the closing one. The
  // text 'it''s \n' gives it's, a blank and a line feed.
  Reason Quoted(QString& value) {
    value.clear();
    for (++i_; i_ < s_.size(); ++i_) {
      const QChar c = s_[i_];
      if (c == '\'') {
        // A doubled quote stands for one quote, so the next character must be looked at before
        // this one counts as the end.
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
          value += '\'';
          ++i_;
          continue;
        }
        ++i_;
        return std::nullopt;
      }
      if (c != '\\') {
        value += c;
        continue;
      }
      // A backslash as the last character has nothing to escape, and the text counts as not
      // closed.
      if (++i_ >= s_.size()) break;
      switch (s_[i_].unicode()) {
        case '0': value += QChar(0); break;
        case 'b': value += '\b'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'Z': value += QChar(0x1a); break;
        case '%': value += "\\%"; break;  // the server keeps the backslash of these two
        case '_': value += "\\_"; break;
        default: value += s_[i_];
      }
    }
    return QStringLiteral("a quoted text is not closed");
  }

  const QString& s_;
  int i_ = 0;
};

// INSERT [IGNORE] INTO table (columns) VALUES (values)[, (values)...];
Reason ParseInsert(Cursor& cursor, int lineNumber, QList<Row>& rows) {
  // IGNORE may be there or not; the result makes no difference.
  cursor.Keyword(QLatin1String("IGNORE"));
  if (!cursor.Keyword(QLatin1String("INTO"))) return QStringLiteral("INTO is missing");
  const QString tableName = cursor.Name();
  const ExchangeTable* table = FindExchangeTable(tableName);
  if (!table) return TableReason(tableName);

  QStringList columns;
  if (!cursor.Take('(')) return QStringLiteral("the column list is missing");
  do {
    const QString name = cursor.Name();
    const auto known = std::find_if(table->columns.begin(), table->columns.end(),
                                    [&](const QString& c) { return c.compare(name, Qt::CaseInsensitive) == 0; });
    if (known == table->columns.end())
      return QStringLiteral("%1 is not a column the export writes into %2").arg(name, table->name);
    // The table's own spelling is compared and kept, so "OWNER" after "owner" is a repeat, and a
    // Row never carries the file's letter case.
    if (columns.contains(*known)) return QStringLiteral("column %1 is named twice").arg(*known);
    columns << *known;
  } while (cursor.Take(','));
  if (!cursor.Take(')')) return QStringLiteral("the column list is not closed");
  if (!cursor.Keyword(QLatin1String("VALUES"))) return QStringLiteral("VALUES is missing");

  // Rows are gathered aside and handed over only when the whole statement has been read, so a
  // fault in its third row leaves the caller's list unchanged.
  QList<Row> found;
  do {
    if (!cursor.Take('(')) return QStringLiteral("a row of values is missing");
    Row row{table, columns, {}, lineNumber};
    do {
      QString value;
      if (const Reason reason = cursor.Literal(value)) return reason;
      row.values << value;
    } while (cursor.Take(','));
    if (!cursor.Take(')')) return QStringLiteral("a row of values is not closed");
    // Values belong to columns by position, so the counts must agree before a row is kept.
    if (row.values.size() != columns.size())
      return QStringLiteral("a row holds %1 values for %2 columns").arg(row.values.size()).arg(columns.size());
    found << row;
  } while (cursor.Take(','));
  if (!cursor.Take(';')) return QStringLiteral("the statement does not end with \";\"");
  cursor.SkipBlanks();
  if (!cursor.AtEnd()) return QStringLiteral("more follows the statement on its line");
  rows += found;
  return std::nullopt;
}

}  // namespace

// Each line is judged alone, so an INSERT statement has to begin and end on one line. Accepted
// rows are added to the list; a directive adds none.
std::optional<QString> ParseLine(const QString& line, int lineNumber, QList<Row>& rows) {
  const QString text = line.trimmed();
  Cursor cursor(text);
  if (cursor.Keyword(QLatin1String("INSERT"))) return ParseInsert(cursor, lineNumber, rows);
  return DirectiveReason(text);
}

std::optional<Refusal> ReadRows(const QString& path, const std::function<void(const Row&)>& onRow,
                                qint64 maxLineBytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Refusal{0, file.errorString()};
  QList<Row> rows;
  for (int lineNumber = 1; !file.atEnd(); ++lineNumber) {
    // At most the longest line taken and its CR LF, and one byte more to tell a longer one.
    QByteArray bytes = file.readLine(maxLineBytes + 3);
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError) return Refusal{lineNumber, file.errorString()};
    // With a limit of 10, up to 13 bytes are read. Ten characters and CR LF make 12 and pass; 12
    // characters and CR LF make 14, so the piece read lacks its line feed and is refused. A last
    // line without a line feed is whole as well.
    const bool whole = bytes.endsWith('\n') || file.atEnd();
    qsizetype length = bytes.size();
    while (length > 0 && (bytes[length - 1] == '\n' || bytes[length - 1] == '\r')) --length;
    if (!whole || length > maxLineBytes)
      return Refusal{lineNumber, QStringLiteral("it is longer than %1 bytes").arg(maxLineBytes), true};
    // A byte order mark left in front would keep the first line from being recognised. It is taken
    // off after the length check, so its three bytes count towards the limit.
    if (lineNumber == 1 && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // Text from outside keeps to the system's repertoire.
    const QString line = FoldToRepertoire(DecodeReceived(bytes));
    // ParseLine appends, so without this the rows of earlier lines would be passed on again.
    rows.clear();
    if (const auto reason = ParseLine(line, lineNumber, rows)) return Refusal{lineNumber, *reason};
    if (onRow) {
      for (const Row& row : rows) onRow(row);
    }
  }
  return std::nullopt;
}

}  // namespace ExchangeSql
