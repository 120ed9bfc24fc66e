/*
 * Finds which stored pattern matches a text and keeps a prepared index in memory for each table.
 * Building one sorts the rows and splits them into plain texts, looked up by hash, and
 * expressions, run one after another; both refer to rows by their position in the sorted order,
 * where the lowest wins. CurrentPatternCopy rereads a table when its checksum or the generation
 * differs. OwnPatternChange locks the table around the program's own edit so that Finish can patch
 * the copy instead of rereading it; Added and Removed must be called before Finish.
 */
#include "brain/pattern_index.h"

#include "brain/limited_pattern.h"
#include "brain/table_checksum.h"
#include "platform/query_component.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Case-blind comparison of plain text: both sides folded one character to one, so positions in
// the folded text are positions in the text.
std::u16string Fold(QStringView text) {
  std::u16string folded(size_t(text.size()), u'\0');
  for (qsizetype i = 0; i < text.size(); ++i) folded[size_t(i)] = text.at(i).toCaseFolded().unicode();
  return folded;
}

// A pattern without these means only its own letters.
bool IsPlainText(const QString& pattern) {
  static const QString kSigns = QStringLiteral("\\^$.|?*+()[]{}");
  return std::none_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return kSigns.contains(c); });
}

// Transparent hash and equality let FirstMatch look up a view of the subject directly, without
// building a string for every window.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};
struct ViewEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
};

}  // namespace

struct PatternIndex::Compiled {
  // Plain-text patterns, folded -> their positions in the order, ascending.
  std::unordered_map<std::u16string, std::vector<int>, ViewHash, ViewEqual> plain;
  std::vector<size_t> plainLengths;  // the distinct lengths of the plain patterns, ascending
  // The other patterns, compiled with their bound on the work of one match, with their positions
  // in the order.
  std::vector<std::pair<int, LimitedPattern>> expressions;
  std::vector<int> unusable;
  std::vector<char> isPlain;  // per position
};

PatternIndex::PatternIndex() : compiled_(std::make_unique<Compiled>()) {}
PatternIndex::~PatternIndex() = default;
PatternIndex::PatternIndex(PatternIndex&&) noexcept = default;
PatternIndex& PatternIndex::operator=(PatternIndex&&) noexcept = default;

PatternIndex::PatternIndex(QVector<PatternRow> rows, PatternOrder order, bool upperCase)
    : rows_(std::move(rows)), compiled_(std::make_unique<Compiled>()) {
  if (order == PatternOrder::LongestFirst) {
    // Position, not index, decides precedence: "cat" with index 9 comes before "at" with index 2,
    // and equal lengths fall back to the index.
    std::stable_sort(rows_.begin(), rows_.end(), [](const PatternRow& a, const PatternRow& b) {
      if (a.pattern.size() != b.pattern.size()) return a.pattern.size() > b.pattern.size();
      return a.index < b.index;
    });
  } else {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const PatternRow& a, const PatternRow& b) { return a.index < b.index; });
  }
  Compiled& c = *compiled_;
  c.isPlain.assign(size_t(rows_.size()), 0);
  std::vector<size_t> lengths;
  for (int position = 0; position < rows_.size(); ++position) {
    const QString pattern = upperCase ? rows_[position].pattern.toUpper() : rows_[position].pattern;
    if (IsPlainText(pattern)) {
      std::u16string folded = Fold(pattern);
      lengths.push_back(folded.size());
      c.plain[std::move(folded)].push_back(position);
      c.isPlain[size_t(position)] = 1;
      continue;
    }
    LimitedPattern expression(pattern);
    if (!expression.IsValid()) {
      c.unusable.push_back(position);
      continue;
    }
    c.expressions.emplace_back(position, std::move(expression));
  }
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  c.plainLengths = std::move(lengths);
}

// Plain patterns go first because they are cheap, and their best position then bounds the
// expressions: with a plain hit at 3 and expressions at 1 and 5, only 1 is run. An expression that
// exceeds its work limit counts as no match.
std::optional<int> PatternIndex::FirstMatch(const QString& subject, const QSet<int>& skipped) const {
  const Compiled& c = *compiled_;
  constexpr int kNone = std::numeric_limits<int>::max();
  int best = kNone;
  if (!c.plain.empty()) {
    const std::u16string folded = Fold(subject);
    const std::u16string_view text(folded);
    for (const size_t length : c.plainLengths) {
      // For a subject of 5 characters, length 2 gives four windows and length 6 ends the loop. An
      // empty plain pattern has length 0 and matches every subject.
      if (length > text.size()) break;
      for (size_t start = 0; start + length <= text.size(); ++start) {
        const auto found = c.plain.find(text.substr(start, length));
        if (found == c.plain.end()) continue;
        for (const int position : found->second) {
          if (position >= best) break;
          if (!skipped.contains(position)) {
            best = position;
            break;
          }
        }
      }
    }
  }
  for (const auto& [position, expression] : c.expressions) {
    if (position >= best) break;
    if (skipped.contains(position)) continue;
    if (expression.Matches(subject)) {
      best = position;
      break;
    }
  }
  if (best == kNone) return std::nullopt;
  return best;
}

QVector<std::pair<qsizetype, qsizetype>> PatternIndex::Matches(int position, const QString& subject) const {
  const Compiled& c = *compiled_;
  QVector<std::pair<qsizetype, qsizetype>> stretches;
  if (c.isPlain[size_t(position)]) {
    const std::u16string pattern = Fold(rows_[position].pattern);
    // An empty pattern would be found at the same place for ever, as the search advances by the
    // pattern's size.
    if (pattern.empty()) return stretches;
    const std::u16string text = Fold(subject);
    // Stretches do not overlap: "aa" in "aaaa" gives (0, 2) and (2, 4).
    for (size_t at = text.find(pattern); at != std::u16string::npos; at = text.find(pattern, at + pattern.size()))
      stretches.append({qsizetype(at), qsizetype(at + pattern.size())});
    return stretches;
  }
  // A position whose pattern did not compile has no entry here, so its list stays empty.
  for (const auto& [where, expression] : c.expressions) {
    if (where != position) continue;
    for (const auto& [start, end] : expression.AllMatches(subject))
      if (end > start) stretches.append({start, end});
    break;
  }
  return stretches;
}

QVector<PatternRow> PatternIndex::Unusable() const {
  QVector<PatternRow> unusable;
  for (const int position : compiled_->unusable) unusable.append(rows_[position]);
  return unusable;
}

namespace {

struct CopyEntry {
  PatternIndex index;
  std::optional<quint64> checksum;
  quint64 generation = 0;
  bool loaded = false;
  PatternOrder order = PatternOrder::TableOrder;
  bool upperCase = false;
};

// A map keeps its entries in place, so a copy handed out stays where it is until it is read again.
std::map<QString, CopyEntry>& Copies() {
  static std::map<QString, CopyEntry> copies;
  return copies;
}

int tableReads = 0;

quint64& Generation() {
  static quint64 generation = 1;
  return generation;
}

}  // namespace

// The reuse test ignores order and upperCase, so a table needs the same ones at every call. The
// reference stays valid, but a later reread or Finish replaces what it shows.
const PatternIndex& CurrentPatternCopy(MySQL& db, const QString& table, PatternOrder order,
                                       bool upperCase,
                                       const std::function<QVector<PatternRow>(MySQL&)>& read) {
  CopyEntry& entry = Copies()[TableCopyKey(db, table)];
  // Taken before the read: a change slipping in between leaves the older checksum beside newer
  // rows, which costs one more read. The reverse order could mark old rows as current.
  const std::optional<quint64> checksum = LiveTableChecksum(db, table);
  // Without a live checksum nothing tells whether the table changed: it is read at every use.
  if (entry.loaded && checksum && entry.checksum == checksum && entry.generation == Generation())
    return entry.index;
  ++tableReads;
  entry.index = PatternIndex(read(db), order, upperCase);
  entry.order = order;
  entry.upperCase = upperCase;
  entry.checksum = checksum;
  entry.generation = Generation();
  entry.loaded = true;
  return entry.index;
}

// Makes every copy stale at once without touching it; each is reread at its next use.
void InvalidatePatternCopies() { ++Generation(); }

int PatternTableReads() { return tableReads; }

// The write lock keeps other sessions out, so the difference between the checksums before and
// after comes from this change alone.
OwnPatternChange::OwnPatternChange(MySQL& db, const QString& table) : db_(db), table_(table) {
  db_.Execute("LOCK TABLES `" + table_ + "` WRITE");
  locked_ = true;
  checksumBefore_ = FreshTableChecksum(db_, table_);
}

OwnPatternChange::~OwnPatternChange() {
  try {
    Unlock();
  } catch (const DbError&) {
    // The link is gone; the server ends the lock with the session.
  }
}

void OwnPatternChange::Added(const PatternRow& row) { added_.append(row); }

void OwnPatternChange::Removed(const QVector<int>& indexes) { removed_ += indexes; }

void OwnPatternChange::Finish() {
  const std::optional<quint64> after = FreshTableChecksum(db_, table_);
  const auto found = Copies().find(TableCopyKey(db_, table_));
  if (found != Copies().end()) {
    CopyEntry& entry = found->second;
    // Patching is right only for a copy that matched the table just before the change; any other
    // is marked unloaded and reread at its next use.
    if (!entry.loaded || !checksumBefore_ || !after || entry.checksum != checksumBefore_ ||
        entry.generation != Generation()) {
      entry.loaded = false;
    } else {
      QVector<PatternRow> rows;
      for (int position = 0; position < entry.index.Size(); ++position)
        if (!removed_.contains(entry.index.Row(position).index)) rows.append(entry.index.Row(position));
      // Added rows join after the removal, so an index named in both keeps only its new row.
      rows += added_;
      entry.index = PatternIndex(std::move(rows), entry.order, entry.upperCase);
      entry.checksum = after;
    }
  }
  Unlock();
}

void OwnPatternChange::Unlock() {
  if (!locked_) return;
  // Cleared first, so that if the statement throws, the destructor does not send it again.
  locked_ = false;
  db_.Execute("UNLOCK TABLES");
}
