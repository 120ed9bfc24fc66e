#include "brain/limited_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// The server matches our tables' patterns case-blind and with Unicode properties (utf8mb3 with a
// case-insensitive collation).
constexpr quint32 kServerOptions = PCRE2_UTF | PCRE2_CASELESS | PCRE2_UCP;

// The work a new pattern may take on one of the hard inputs: about a millisecond.
constexpr quint32 kCheckMatchLimit = 100000;
// How long the hard inputs are: long enough that a pattern that backtracks without end shows it,
// short enough that every sensible pattern answers them at once.
constexpr int kHardInputLength = 24;

PCRE2_SPTR16 Units(const QString& text) { return reinterpret_cast<PCRE2_SPTR16>(text.utf16()); }

}  // namespace

struct LimitedPattern::Code {
  pcre2_code_16* code = nullptr;
  pcre2_match_context_16* context = nullptr;
  ~Code() {
    pcre2_match_context_free_16(context);
    pcre2_code_free_16(code);
  }
};

LimitedPattern::LimitedPattern(const QString& pattern, quint32 matchLimit) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code_16* code =
      pcre2_compile_16(Units(pattern), PCRE2_SIZE(pattern.size()), kServerOptions, &error, &offset, nullptr);
  if (!code) return;
  code_ = std::make_unique<Code>();
  code_->code = code;
  // JIT makes the common patterns fast; the limit holds for it as for the interpreter.
  pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE);
  code_->context = pcre2_match_context_create_16(nullptr);
  pcre2_set_match_limit_16(code_->context, matchLimit);
}

LimitedPattern::~LimitedPattern() = default;
LimitedPattern::LimitedPattern(LimitedPattern&&) noexcept = default;
LimitedPattern& LimitedPattern::operator=(LimitedPattern&&) noexcept = default;

LimitedPattern::Outcome LimitedPattern::Run(const QString& subject, qsizetype offset, quint32 options,
                                            qsizetype* start, qsizetype* end) const {
  if (!code_) return Outcome::NoMatch;
  pcre2_match_data_16* data = pcre2_match_data_create_from_pattern_16(code_->code, nullptr);
  const int result = pcre2_match_16(code_->code, Units(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(offset),
                                    options, data, code_->context);
  Outcome outcome = Outcome::NoMatch;
  if (result >= 0) {
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer_16(data);
    if (start) *start = qsizetype(vector[0]);
    if (end) *end = qsizetype(vector[1]);
    outcome = Outcome::Matched;
  } else if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
             result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT) {
    outcome = Outcome::OverLimit;
  }
  pcre2_match_data_free_16(data);
  return outcome;
}

LimitedPattern::Outcome LimitedPattern::Find(const QString& subject, qsizetype* start, qsizetype* end) const {
  return Run(subject, 0, 0, start, end);
}

QVector<std::pair<qsizetype, qsizetype>> LimitedPattern::AllMatches(const QString& subject) const {
  QVector<std::pair<qsizetype, qsizetype>> stretches;
  qsizetype offset = 0;
  quint32 options = 0;
  while (offset <= subject.size()) {
    qsizetype start = 0;
    qsizetype end = 0;
    const Outcome outcome = Run(subject, offset, options, &start, &end);
    if (outcome == Outcome::OverLimit) break;
    if (outcome == Outcome::NoMatch) {
      // After an empty match the same place was tried for a longer one: move on one character.
      if (options == 0) break;
      options = 0;
      offset += offset < subject.size() && subject.at(offset).isHighSurrogate() ? 2 : 1;
      continue;
    }
    stretches.append({start, end});
    offset = end;
    options = start == end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
  }
  return stretches;
}

namespace {

// Runs of the pattern's own letters, alone, in pairs and all together, each ended by a character
// that nothing in it matches: the inputs on which a pattern that backtracks shows its cost.
QStringList HardInputs(const QString& pattern) {
  QString letters;
  for (const QChar c : pattern.toUpper()) {
    if ((c.isLetterOrNumber() || c == ' ') && !letters.contains(c)) letters += c;
  }
  for (const QChar c : QStringLiteral("A1 ."))
    if (!letters.contains(c)) letters += c;
  letters.truncate(12);
  QStringList runs;
  for (const QChar a : letters) {
    runs << QString(kHardInputLength, a);
    for (const QChar b : letters) {
      if (b <= a) continue;
      QString pair;
      while (pair.size() < kHardInputLength) pair += QString(a) + b;
      runs << pair;
    }
  }
  QString all;
  while (all.size() < kHardInputLength) all += letters;
  runs << all.left(kHardInputLength);
  QStringList inputs;
  for (const QString& run : std::as_const(runs))
    for (const QString tail : {QStringLiteral("!"), QStringLiteral("\u00a7\u00a7")}) inputs << run + tail;
  return inputs;
}

}  // namespace

bool IsAffordablePattern(const QString& pattern) {
  // The stored lists are checked at every pass: a verdict once found is kept.
  static QHash<QString, bool> verdicts;
  if (const auto known = verdicts.constFind(pattern); known != verdicts.cend()) return *known;
  const LimitedPattern checked(pattern, kCheckMatchLimit);
  const QStringList inputs = HardInputs(pattern);
  // A pattern that does not compile costs nothing here; whether it may be stored is the server's say.
  const bool affordable = !checked.IsValid() || std::none_of(inputs.begin(), inputs.end(), [&](const QString& input) {
                            return checked.Find(input) == LimitedPattern::Outcome::OverLimit;
                          });
  if (verdicts.size() >= 4096) verdicts.clear();
  verdicts.insert(pattern, affordable);
  return affordable;
}

QString CostlyPatternLine(const QString& pattern) {
  return QStringLiteral("A.I. > Pattern \"%1\" refused: it takes too long to match.").arg(pattern);
}
