#pragma once
// A stored pattern as the program matches it itself: the way the server's RLIKE matches the
// patterns of our tables (PCRE2, letter case ignored, Unicode properties on), with a bound on the
// work one match may take. A pattern written to backtrack without end (such as `([AB]+)+$`) then
// costs a bounded moment and finds nothing, instead of holding the dialogue pass for seconds.

#include <QString>
#include <QVector>

#include <memory>
#include <utility>

class LimitedPattern {
 public:
  // The work one match of a stored pattern may take, in PCRE2's match-limit units: far more than
  // any sensible pattern needs on the longest input, about a millisecond of work.
  static constexpr quint32 kStoredMatchLimit = 200000;

  explicit LimitedPattern(const QString& pattern, quint32 matchLimit = kStoredMatchLimit);
  ~LimitedPattern();
  LimitedPattern(LimitedPattern&&) noexcept;
  LimitedPattern& operator=(LimitedPattern&&) noexcept;

  bool IsValid() const { return code_ != nullptr; }

  enum class Outcome { Matched, NoMatch, OverLimit };
  // Looks for the pattern in the subject; on a match, start and end are its stretch.
  Outcome Find(const QString& subject, qsizetype* start = nullptr, qsizetype* end = nullptr) const;
  bool Matches(const QString& subject) const { return Find(subject) == Outcome::Matched; }
  // Every non-overlapping stretch the pattern matches, left to right, as (start, end); an empty
  // match moves on one character. A match over the limit ends the list.
  QVector<std::pair<qsizetype, qsizetype>> AllMatches(const QString& subject) const;

 private:
  struct Code;
  Outcome Run(const QString& subject, qsizetype offset, quint32 options, qsizetype* start, qsizetype* end) const;

  std::unique_ptr<Code> code_;
};

// Whether a pattern taught by chat or brought by a data file is cheap enough to be stored: on short
// inputs made to be hard for it (runs of its own letters with a tail it cannot match) no match
// takes more than a small budget of work (about a millisecond). A pattern that would make every
// later input slow is refused before it is stored. (One that does not compile is not refused here:
// whether the server can use it is IsServerPattern's question.)
bool IsAffordablePattern(const QString& pattern);
// The console line that names a pattern refused, or left out, for its cost.
QString CostlyPatternLine(const QString& pattern);
