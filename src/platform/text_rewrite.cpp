/*
 * Rewrites text by literal search and replace, with each function returning its result as a new
 * string. ApplyChain passes the text from row to row through ReplaceAll or ReplaceFirst, and
 * FoldBlanks is such a chain over a fixed table. The trims and ReplaceMarkedWords do their own
 * scanning.
 */
#include "platform/text_rewrite.h"

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement,
                   Qt::CaseSensitivity cs) {
  if (search.isEmpty()) return text;
  // QString::replace scans left to right and resumes after each insertion, as the rule wants.
  return QString(text).replace(search, replacement, cs);
}

QString ReplaceFirst(const QString& text, const QString& search, const QString& replacement,
                     Qt::CaseSensitivity cs) {
  if (search.isEmpty()) return text;
  const qsizetype at = text.indexOf(search, 0, cs);
  if (at < 0) return text;
  return QString(text).replace(at, search.size(), replacement);
}

QString ApplyChain(QString text, std::span<const RewriteRow> rows, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    const QString before = text;
    for (const RewriteRow& row : rows) {
      // A later row also matches what earlier rows inserted, so the order of the table matters.
      text = row.mode == ReplaceMode::All ? ReplaceAll(text, row.search, row.replace, row.cs)
                                          : ReplaceFirst(text, row.search, row.replace, row.cs);
    }
    // A pass that changed nothing leaves the next ones nothing to change.
    if (text == before) break;
  }
  return text;
}

QString FoldBlanks(const QString& text, int passes) {
  // Nine blanks become three, then two; a second pass leaves one.
  static const RewriteRow kFoldBlanks[] = {{"   ", " "}, {"  ", " "}};
  return ApplyChain(text, kFoldBlanks, passes);
}

QString TrimLeadingBlanks(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && text.at(start) == ' ') ++start;
  return text.mid(start);
}

QString TrimTrailingBlanks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == ' ') --end;
  return text.left(end);
}

QString TrimBlanks(const QString& text) { return TrimLeadingBlanks(TrimTrailingBlanks(text)); }

QString ReplaceMarkedWords(const QString& text, const QString& from, const QString& to) {
  // A one-character search would never move `at` forward, and the loop would not end.
  if (from.size() < 2 || to.isEmpty()) return text;
  QString result;
  qsizetype at = 0;
  for (qsizetype found = text.indexOf(from, 0, Qt::CaseInsensitive); found >= 0;
       found = text.indexOf(from, at, Qt::CaseInsensitive)) {
    result += text.mid(at, found - at) + to.chopped(1);
    // The closing mark stays unread so that it can open the next match: " CAT CAT " with " DOG "
    // gives " DOG DOG ".
    at = found + from.size() - 1;
  }
  return result + text.mid(at);
}
