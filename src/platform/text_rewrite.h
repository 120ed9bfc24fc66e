#pragma once
// Literal text rewriting. "Replace all" takes every non-overlapping occurrence from the left and
// goes on after each inserted text, so inserted text is never scanned again; "replace first" takes
// the first occurrence only. An empty search text replaces nothing.
//
// Long rewriting rules are data: a table of rows applied in order by ApplyChain, the whole table
// repeated as often as the rule says.

#include <QString>

#include <span>

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);
QString ReplaceFirst(const QString& text, const QString& search, const QString& replacement,
                     Qt::CaseSensitivity cs = Qt::CaseSensitive);

enum class ReplaceMode { All, First };

struct RewriteRow {
  QString search;
  QString replace;
  ReplaceMode mode = ReplaceMode::All;
  Qt::CaseSensitivity cs = Qt::CaseSensitive;
};

// The rows applied in order, the whole chain `passes` times.
QString ApplyChain(QString text, std::span<const RewriteRow> rows, int passes = 1);

// Runs of blanks folded to one: triple blanks, then double ones, the pair `passes` times.
QString FoldBlanks(const QString& text, int passes);

// Blanks cut from the start, the end, or both; other white space stays.
QString TrimLeadingBlanks(const QString& text);
QString TrimTrailingBlanks(const QString& text);
QString TrimBlanks(const QString& text);

// Every occurrence of a marked-off word run (its marks included, as "%CAT%" or " CAT ") replaced in
// one pass, letter case aside; two occurrences next to each other share the mark between them, and
// replaced text is never searched again.
QString ReplaceMarkedWords(const QString& text, const QString& from, const QString& to);
