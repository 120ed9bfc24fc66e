#pragma once
// A table of stored regular-expression patterns (the taught synonyms and corrections, the shipped
// system commands and parameters) held in memory, so that looking a phrase up costs no statement
// per row. Patterns are matched the way the server's RLIKE matches them on our tables: the same
// PCRE2 engine, letter case ignored, Unicode properties on, each match with a bound on its work
// (LimitedPattern), so that no stored row can stall a pass. A pattern written without any sign that
// means something to a regular expression is matched as plain text, which is the same thing,
// faster. A pattern that is no valid regular expression is never matched; the owner of the table
// names it on the console.
//
// The copies are read once and kept until the table's live checksum moves (whoever changed it) or
// the program says it changed them (InvalidatePatternCopies).

#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class MySQL;

struct PatternRow {
  int index = 0;        // the row's `index`
  QString pattern;      // the pattern as stored
  QString replacement;  // the text that stands for it (`definite`); empty where there is none
};

enum class PatternOrder {
  TableOrder,    // by `index`
  LongestFirst,  // the longest pattern (in characters) first; equal lengths by `index`
};

class PatternIndex {
 public:
  PatternIndex();
  ~PatternIndex();
  PatternIndex(PatternIndex&&) noexcept;
  PatternIndex& operator=(PatternIndex&&) noexcept;

  // `upperCase`: the patterns are matched upper-cased, as RLIKE UPPER(column) matches them.
  PatternIndex(QVector<PatternRow> rows, PatternOrder order, bool upperCase);

  // The position (in the order) of the first usable row whose pattern matches somewhere in the
  // subject, leaving out the positions in `skipped`.
  std::optional<int> FirstMatch(const QString& subject, const QSet<int>& skipped = {}) const;
  // Every non-overlapping stretch of the subject that the row's pattern matches, left to right,
  // as (start, end) positions.
  QVector<std::pair<qsizetype, qsizetype>> Matches(int position, const QString& subject) const;

  const PatternRow& Row(int position) const { return rows_.at(position); }
  int Size() const { return int(rows_.size()); }
  // The rows whose pattern is no valid regular expression, in the order.
  QVector<PatternRow> Unusable() const;

 private:
  struct Compiled;
  QVector<PatternRow> rows_;
  std::unique_ptr<Compiled> compiled_;
};

// The copy of a pattern table, up to date. `read` reads the table's rows (one statement).
const PatternIndex& CurrentPatternCopy(MySQL& db, const QString& table, PatternOrder order,
                                       bool upperCase,
                                       const std::function<QVector<PatternRow>(MySQL&)>& read);

// Every copy is read again at its next use: the program has just changed pattern tables.
void InvalidatePatternCopies();

// The program's own change to a pattern table. From its start to its end the table is locked
// against every other client, so the change between the two live checksums is this change alone:
// a copy that was current at the start takes the rows reported to it and stays current, without
// reading its table again. Ended without Finish (a statement failed), it only unlocks the table,
// and the copy is read again at its next use.
class OwnPatternChange {
 public:
  OwnPatternChange(MySQL& db, const QString& table);
  ~OwnPatternChange();
  OwnPatternChange(const OwnPatternChange&) = delete;
  OwnPatternChange& operator=(const OwnPatternChange&) = delete;

  void Added(const PatternRow& row);
  void Removed(const QVector<int>& indexes);
  void Finish();

 private:
  void Unlock();

  MySQL& db_;
  QString table_;
  std::optional<quint64> checksumBefore_;
  QVector<PatternRow> added_;
  QVector<int> removed_;
  bool locked_ = false;
};

// How often a pattern copy has been read from its table since the program started.
int PatternTableReads();
