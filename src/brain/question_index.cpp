#include "brain/question_index.h"

#include "brain/table_checksum.h"
#include "platform/freed_memory.h"
#include "platform/query_component.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Every character to the one it stands for in a comparison that ignores letter case and accents:
// case folded, then reduced to its base letter. Characters that the server's case-blind regular
// expressions take as equal fold alike, one character to one, so a test on folded text never
// misses a row the server would find.
const std::array<char16_t, 0x10000>& FoldTable() {
  static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
    auto folds = std::make_unique<std::array<char16_t, 0x10000>>();
    for (int code = 0; code < 0x10000; ++code) {
      QChar c = QChar(char16_t(code)).toCaseFolded();
      for (int depth = 0; depth < 4 && c.decompositionTag() == QChar::Canonical; ++depth) {
        const QString parts = c.decomposition();
        if (parts.isEmpty() || parts.at(0).isSurrogate()) break;
        c = parts.at(0).toCaseFolded();
      }
      (*folds)[code] = c.unicode();
    }
    return folds;
  }();
  return *table;
}

QString Fold(QStringView text) {
  const std::array<char16_t, 0x10000>& table = FoldTable();
  QString folded(text.size(), Qt::Uninitialized);
  QChar* out = folded.data();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = QChar(table[text.at(i).unicode()]);
  return folded;
}

bool FoldsTo(QStringView text, QStringView folded) {
  if (text.size() != folded.size()) return false;
  const std::array<char16_t, 0x10000>& table = FoldTable();
  for (qsizetype i = 0; i < text.size(); ++i)
    if (table[text.at(i).unicode()] != folded.at(i).unicode()) return false;
  return true;
}

bool HoldsInOrder(QStringView question, const QStringList& words) {
  qsizetype from = 0;
  for (const QString& word : words) {
    const qsizetype at = question.indexOf(word, from);
    if (at < 0) return false;
    from = at + word.size();
  }
  return true;
}

// Whether the text holds the folded word, each of its characters folded as it is compared.
bool HoldsFolded(QStringView text, QStringView folded) {
  const std::array<char16_t, 0x10000>& table = FoldTable();
  const qsizetype last = text.size() - folded.size();
  for (qsizetype at = 0; at <= last; ++at) {
    qsizetype i = 0;
    while (i < folded.size() && table[text.at(at + i).unicode()] == folded.at(i).unicode()) ++i;
    if (i == folded.size()) return true;
  }
  return false;
}

// Texts are hashed as polynomials in kBase, so that the hash of every piece of a subject of one
// length comes from the hashes of its beginnings: h(s[i, i+n)) = h(s[0, i+n)) - h(s[0, i)) * kBase^n.
constexpr quint64 kBase = 0x100000001B3ull;

quint64 TextHash(QStringView text) {
  quint64 hash = 0;
  for (const QChar c : text) hash = hash * kBase + c.unicode();
  return hash;
}

quint64 Power(quint64 base, int exponent) {
  quint64 result = 1;
  for (; exponent > 0; exponent >>= 1, base *= base)
    if (exponent & 1) result *= base;
  return result;
}

// The runs of characters between the "%" of a text, empty ones left out, in order.
template <class Visit>
void ForEachPiece(QStringView text, Visit visit) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype cut = text.indexOf(u'%', start);
    if (cut < 0) cut = text.size();
    if (cut > start) visit(text.mid(start, cut - start));
    start = cut + 1;
  }
}

// Keys of the gram table: a character as itself, a pair of neighbours above 0xFFFF.
quint64 CharGram(QChar c) { return c.unicode(); }
quint64 PairGram(QChar first, QChar second) {
  return (quint64(1) << 32) | (quint64(first.unicode()) << 16) | second.unicode();
}

void SortUnique(QVector<int>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The bytes a question takes in its utf8mb3 column, as LENGTH() counts them: a table of that
// character set holds no character beyond the first 65,536.
qsizetype StoredBytes(QStringView question) {
  qsizetype bytes = 0;
  for (const QChar c : question) bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
  return bytes;
}

// A map keeps its entries in place, so a copy handed out stays where it is.
std::map<QString, QuestionIndex>& Copies() {
  static std::map<QString, QuestionIndex> copies;
  return copies;
}

int tableReads = 0;

}  // namespace

bool MatchesPercentPattern(QStringView subject, QStringView pattern) {
  const qsizetype firstCut = pattern.indexOf(u'%');
  if (firstCut < 0) return subject == pattern;
  const qsizetype lastCut = pattern.lastIndexOf(u'%');
  const QStringView head = pattern.left(firstCut);
  const QStringView tail = pattern.mid(lastCut + 1);
  if (!subject.startsWith(head) || !subject.endsWith(tail)) return false;
  qsizetype from = head.size();
  const qsizetype end = subject.size() - tail.size();
  if (from > end) return false;
  // The pieces between the wildcards, each as far left as it goes, in order, inside head and tail.
  const QStringView middle = subject.left(end);
  for (qsizetype start = firstCut + 1; start < lastCut;) {
    const qsizetype cut = pattern.indexOf(u'%', start);
    const QStringView piece = pattern.mid(start, cut - start);
    if (!piece.isEmpty()) {
      const qsizetype at = middle.indexOf(piece, from);
      if (at < 0) return false;
      from = at + piece.size();
    }
    start = cut + 1;
  }
  return true;
}

int QuestionIndex::TableReads() { return tableReads; }

QuestionIndex::Marks QuestionIndex::MarksOf(QStringView text) {
  const std::array<char16_t, 0x10000>& table = FoldTable();
  Marks marks;
  auto mark = [&marks](quint64 hash) {
    const unsigned bit = unsigned(hash >> 57);  // the top seven bits: one of 128
    (bit < 64 ? marks.low : marks.high) |= quint64(1) << (bit & 63);
  };
  char16_t previous = u'%';
  for (const QChar ch : text) {
    const char16_t c = table[ch.unicode()];
    if (c != u'%') {
      mark(quint64(c) * 0x9E3779B97F4A7C15ull);
      if (previous != u'%') mark(((quint64(previous) << 16) | c) * 0xC2B2AE3D27D4EB4Full);
    }
    previous = c;
  }
  return marks;
}

const QuestionIndex* QuestionIndex::Current(MySQL& db, const QString& table) {
  const std::optional<quint64> checksum = LiveTableChecksum(db, table);
  if (!checksum) return nullptr;
  QuestionIndex& copy = Copies()[TableCopyKey(db, table)];
  if (copy.loaded_ && copy.checksum_ == *checksum) return &copy;

  // The table is read between two checksums; a change in between (another client) reads it again.
  quint64 before = *checksum;
  for (int attempt = 0; attempt < 3; ++attempt) {
    copy.loaded_ = false;
    if (!copy.Load(db, table)) return nullptr;
    const std::optional<quint64> after = FreshTableChecksum(db, table);
    if (!after) return nullptr;
    if (*after == before) {
      copy.checksum_ = before;
      copy.loaded_ = true;
      // The table's result and the copy's buffers outgrown while it was read are free now: a
      // million rows leave some 40 MB of them, which would stay resident for good.
      Platform::ReturnFreedMemory();
      return &copy;
    }
    before = *after;
  }
  return nullptr;
}

bool QuestionIndex::Load(MySQL& db, const QString& table) {
  ++tableReads;
  Clear();
  // The table keeps its row count; the text's length it does not, and counting that would read the
  // whole table once more. The text grows as the rows come instead and gives back its spare room at
  // the end.
  if (db.Open("SELECT COUNT(*) AS `rows` FROM `" + table + "`")) {
    rows_.reserve(db.Int("rows"));
    marks_.reserve(db.Int("rows"));
  }
  db.ReadEach("SELECT `index`, question FROM `" + table + "`", [this](const QSqlQuery& row) {
    Add(row.value(0).toInt(), row.value(1).toString());
  });
  text_.squeeze();
  pieceText_.squeeze();
  pieceEnds_.shrink_to_fit();
  for (LengthRows& sameLength : byLength_) {
    sameLength.positions.squeeze();
    sameLength.marks.squeeze();
  }
  holding_.Squeeze();
  keyed_.Squeeze();
  for (GramPieces& gram : piecesWithGram_) gram.steps.squeeze();
  return true;
}

template <class Entry>
void QuestionIndex::PieceLists<Entry>::Append(int piece, const Entry& entry) {
  Entry& head = heads_[piece];
  const int at = PositionOf(head);
  if (at == kNone) {
    head = entry;
  } else if (at >= 0) {
    longer_.push_back({head, entry});
    head = Entry{Longer(int(longer_.size()) - 1)};
  } else {
    longer_[Longer(at)].push_back(entry);
  }
}

template <class Entry>
std::span<const Entry> QuestionIndex::PieceLists<Entry>::Of(int piece) const {
  const Entry& head = heads_[piece];
  const int at = PositionOf(head);
  if (at == kNone) return {};
  if (at >= 0) return {&head, 1};
  return longer_[Longer(at)];
}

template <class Entry>
void QuestionIndex::PieceLists<Entry>::Squeeze() {
  heads_.shrink_to_fit();
  longer_.shrink_to_fit();
  for (std::vector<Entry>& list : longer_) list.shrink_to_fit();
}

template <class Entry>
void QuestionIndex::PieceLists<Entry>::Clear() {
  heads_.clear();
  longer_.clear();
}

void QuestionIndex::Clear() {
  rows_.clear();
  marks_.clear();
  removedRows_ = 0;
  byLength_.clear();
  text_.clear();
  pieceText_.clear();
  pieceEnds_.clear();
  holding_.Clear();
  keyed_.Clear();
  pieceSlots_.clear();
  piecesWithGram_.clear();
  pieceLengths_.clear();
  unkeyed_.clear();
}

void QuestionIndex::Add(int index, QStringView question) {
  Row row;
  row.index = index;
  row.offset = text_.size();
  row.length = quint32(question.size());
  row.manyWildcards = question.count(u'%') > 2;
  const int position = int(rows_.size());
  const Marks marks = MarksOf(question);
  LengthRows& sameLength = byLength_[int(row.length)];
  sameLength.positions.append(position);
  sameLength.marks.append(marks);
  rows_.append(row);
  marks_.append(marks);
  text_ += question;
  AddPieces(position, question);
}

void QuestionIndex::AddPieces(int position, QStringView question) {
  QVarLengthArray<int, 16> held;  // the question's pieces, each once
  ForEachPiece(question, [&](QStringView text) {
    const quint64 hash = TextHash(text);
    int id = PieceOf(text, hash);
    if (id < 0) id = AddPiece(text, hash);
    const std::span<const int> holding = holding_.Of(id);
    if (!holding.empty() && holding.back() == position) return;
    holding_.Append(id, position);
    held.append(id);
  });
  if (!rows_.at(position).manyWildcards) return;
  if (held.isEmpty()) {
    unkeyed_.append(position);
    return;
  }
  // A stored pattern is looked up by its longest piece (the rarest of equals): few subjects hold
  // it, and every subject it matches does.
  const auto better = [this](int a, int b) {
    const qsizetype x = PieceText(a).size();
    const qsizetype y = PieceText(b).size();
    return x != y ? x > y : holding_.Of(a).size() < holding_.Of(b).size();
  };
  int key = held[0];
  int second = -1;
  for (qsizetype i = 1; i < held.size(); ++i) {
    if (better(held[i], key)) {
      second = key;
      key = held[i];
    } else if (second < 0 || better(held[i], second)) {
      second = held[i];
    }
  }
  keyed_.Append(key, {position, second});
}

qsizetype QuestionIndex::SlotOf(quint64 hash) const {
  // The polynomial's low bits follow the characters' low bits alone: the slot comes from its top.
  return qsizetype((hash * 0x9E3779B97F4A7C15ull) >> 32) & (qsizetype(pieceSlots_.size()) - 1);
}

int QuestionIndex::PieceOf(QStringView text, quint64 hash) const {
  if (pieceSlots_.empty()) return -1;
  const qsizetype mask = qsizetype(pieceSlots_.size()) - 1;
  for (qsizetype slot = SlotOf(hash);; slot = (slot + 1) & mask) {
    const quint64 entry = pieceSlots_[slot];
    if (entry == 0) return -1;
    if ((entry >> 32) != (hash >> 32)) continue;
    const int id = int(quint32(entry)) - 1;
    if (PieceText(id) == text) return id;
  }
}

void QuestionIndex::PlacePiece(int id, quint64 hash) {
  const qsizetype mask = qsizetype(pieceSlots_.size()) - 1;
  qsizetype slot = SlotOf(hash);
  while (pieceSlots_[slot] != 0) slot = (slot + 1) & mask;
  pieceSlots_[slot] = (hash & 0xFFFFFFFF00000000ull) | quint32(id + 1);
}

int QuestionIndex::AddPiece(QStringView text, quint64 hash) {
  const int id = PieceCount();
  pieceText_ += text;
  pieceEnds_.push_back(quint32(pieceText_.size()));
  holding_.AddPiece();
  keyed_.AddPiece();
  ++pieceLengths_[int(text.size())];
  // The slots stay at most half full, so that a search for a piece ends at a free slot soon.
  if (qsizetype(PieceCount()) * 2 > qsizetype(pieceSlots_.size())) {
    pieceSlots_.assign(std::max<size_t>(64, pieceSlots_.size() * 2), 0);
    for (int placed = 0; placed < PieceCount(); ++placed) PlacePiece(placed, TextHash(PieceText(placed)));
  } else {
    PlacePiece(id, hash);
  }
  QVarLengthArray<quint64, 64> grams;
  for (qsizetype i = 0; i < text.size(); ++i) {
    grams.append(CharGram(text.at(i)));
    if (i > 0) grams.append(PairGram(text.at(i - 1), text.at(i)));
  }
  std::sort(grams.begin(), grams.end());
  grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
  for (const quint64 gram : grams) {
    GramPieces& pieces = piecesWithGram_[gram];
    for (quint32 step = quint32(id - pieces.last); ; step >>= 7) {
      if (step < 0x80) {
        pieces.steps.append(char(step));
        break;
      }
      pieces.steps.append(char(0x80 | (step & 0x7F)));
    }
    pieces.last = id;
    ++pieces.count;
  }
  return id;
}

QVector<int> QuestionIndex::PiecesHolding(QStringView word) const {
  QVector<int> holding;
  if (word.size() == 1) {
    const auto found = piecesWithGram_.constFind(CharGram(word.at(0)));
    if (found == piecesWithGram_.cend()) return holding;
    holding.resize(found->count);
    int* next = holding.data();
    ForEachPieceIn(*found, [&next](int id) { *next++ = id; });
    return holding;
  }
  // The pieces holding the word's rarest pair of neighbours, read to see which hold the word.
  const GramPieces* fewest = nullptr;
  for (qsizetype i = 1; i < word.size(); ++i) {
    const auto found = piecesWithGram_.constFind(PairGram(word.at(i - 1), word.at(i)));
    if (found == piecesWithGram_.cend()) return {};
    if (!fewest || found->count < fewest->count) fewest = &*found;
  }
  if (!fewest) return holding;
  ForEachPieceIn(*fewest, [&](int id) {
    if (PieceText(id).contains(word)) holding.append(id);
  });
  return holding;
}

void QuestionIndex::Remove(const QVector<int>& indexes) {
  if (indexes.isEmpty()) return;
  const QSet<int> gone(indexes.cbegin(), indexes.cend());
  for (Row& row : rows_) {
    if (row.index == 0 || !gone.contains(row.index)) continue;
    row.index = 0;
    ++removedRows_;
  }
  if (removedRows_ > Size()) Compact();
}

void QuestionIndex::Compact() {
  const QVector<Row> rows = std::exchange(rows_, {});
  const QString text = std::exchange(text_, {});
  Clear();
  for (const Row& row : rows)
    if (row.index != 0) Add(row.index, QStringView(text).mid(row.offset, row.length));
}

OwnQuestionChange::OwnQuestionChange(MySQL& db, std::initializer_list<QString> tables,
                                     const QStringList& alsoWritten)
    : db_(db) {
  QStringList locks;
  for (const QString& table : tables) {
    if (locks.contains("`" + table + "` WRITE")) continue;
    locks << "`" + table + "` WRITE";
    tables_.append({table, std::nullopt, {}, {}});
  }
  for (const QString& table : alsoWritten)
    if (!locks.contains("`" + table + "` WRITE")) locks << "`" + table + "` WRITE";
  db_.Execute("LOCK TABLES " + locks.join(", "));
  locked_ = true;
  for (Table& table : tables_) table.checksumBefore = FreshTableChecksum(db_, table.name);
}

OwnQuestionChange::~OwnQuestionChange() {
  try {
    Unlock();
  } catch (const DbError&) {
    // The link is gone; the server ends the lock with the session.
  }
}

OwnQuestionChange::Table& OwnQuestionChange::Find(const QString& name) {
  for (Table& table : tables_)
    if (table.name == name) return table;
  throw DbError("Table '" + name.toStdString() + "' was not locked with LOCK TABLES");
}

void OwnQuestionChange::Added(const QString& table, int index, const QString& question) {
  Find(table).added.append({index, question});
}

void OwnQuestionChange::Removed(const QString& table, const QVector<int>& indexes) {
  Find(table).removed += indexes;
}

void OwnQuestionChange::Finish() {
  for (const Table& table : tables_) {
    const std::optional<quint64> after = FreshTableChecksum(db_, table.name);
    const auto found = Copies().find(TableCopyKey(db_, table.name));
    if (found == Copies().end()) continue;
    QuestionIndex& copy = found->second;
    if (!copy.loaded_ || !table.checksumBefore || !after || copy.checksum_ != *table.checksumBefore) {
      // Not current before the change, or no checksum to hold it to: read again at its next use.
      copy.loaded_ = false;
      continue;
    }
    copy.Remove(table.removed);
    for (const auto& [index, question] : table.added) copy.Add(index, question);
    copy.checksum_ = *after;
  }
  Unlock();
}

void OwnQuestionChange::Unlock() {
  if (!locked_) return;
  locked_ = false;
  db_.Execute("UNLOCK TABLES");
}

QVector<int> QuestionIndex::WithAllWords(const QString& pattern, const QStringList& words) const {
  QStringList folded;
  Marks needed;
  for (const QString& word : words) {
    folded << Fold(word);
    const Marks marks = MarksOf(word);
    needed.low |= marks.low;
    needed.high |= marks.high;
  }
  QVector<int> found;
  const LengthRows sameLength = byLength_.value(int(pattern.size()));
  for (qsizetype i = 0; i < sameLength.positions.size(); ++i) {
    if (!needed.Within(sameLength.marks.at(i))) continue;
    const Row& row = rows_.at(sameLength.positions.at(i));
    if (row.index == 0) continue;
    const QStringView question = Question(row);
    const bool all = std::all_of(folded.cbegin(), folded.cend(),
                                 [&](const QString& word) { return HoldsFolded(question, word); });
    if (all) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::SameText(const QString& pattern) const {
  const QString folded = Fold(pattern);
  const Marks marks = MarksOf(pattern);
  QVector<int> found;
  const LengthRows sameLength = byLength_.value(int(pattern.size()));
  for (qsizetype i = 0; i < sameLength.positions.size(); ++i) {
    if (sameLength.marks.at(i) != marks) continue;
    const Row& row = rows_.at(sameLength.positions.at(i));
    if (row.index != 0 && FoldsTo(Question(row), folded)) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::StoredPatternMatches(const QString& subject, QVector<qsizetype>* bytes) const {
  // Every piece of a matching stored pattern lies in the subject, inside one of its runs between
  // "%": the subject's stretches of each piece length name the pieces it holds, and the rows keyed
  // by them whose second piece it holds too are the candidates.
  QVector<QStringView> runs;
  qsizetype probes = 0;
  ForEachPiece(subject, [&](QStringView run) {
    runs << run;
    for (const auto& [length, pieces] : pieceLengths_) {
      if (length > run.size()) break;
      probes += run.size() - length + 1;
    }
  });
  QVector<int> positions;
  if (probes > std::max<qsizetype>(rows_.size(), 65536)) {
    // A subject of long runs, each stretch of it looked up: reading every row costs less.
    positions.reserve(rows_.size());
    for (int position = 0; position < rows_.size(); ++position) positions.append(position);
  } else {
    QVector<int> held;
    QVector<quint64> beginnings;
    for (const QStringView run : runs) {
      beginnings.resize(run.size() + 1);
      beginnings[0] = 0;
      for (qsizetype i = 0; i < run.size(); ++i)
        beginnings[i + 1] = beginnings[i] * kBase + run.at(i).unicode();
      for (const auto& [length, pieces] : pieceLengths_) {
        if (length > run.size()) break;
        const quint64 power = Power(kBase, length);
        for (qsizetype at = 0; at + length <= run.size(); ++at) {
          const int id = PieceOf(run.mid(at, length), beginnings[at + length] - beginnings[at] * power);
          if (id >= 0) held.append(id);
        }
      }
    }
    SortUnique(held);
    std::vector<bool> holds(size_t(PieceCount()) + 1);  // by piece number + 1, "none" at 0
    holds[0] = true;
    for (const int id : held) holds[id + 1] = true;
    positions = unkeyed_;
    for (const int id : held)
      for (const Keyed& keyed : keyed_.Of(id))
        if (holds[keyed.second + 1]) positions.append(keyed.position);
    std::sort(positions.begin(), positions.end());
  }

  const Marks available = MarksOf(subject);
  QVector<int> found;
  for (const int position : positions) {
    if (!marks_.at(position).Within(available)) continue;
    const Row& row = rows_.at(position);
    if (row.index == 0 || !row.manyWildcards || !MatchesPercentPattern(subject, Question(row))) continue;
    found.append(row.index);
    if (bytes) bytes->append(StoredBytes(Question(row)));
  }
  return found;
}

QVector<int> QuestionIndex::HoldingWordsInOrder(const QStringList& words) const {
  // A word without "%" that a question holds lies inside one of its pieces: the rows holding the
  // pieces that hold the word. A word holding "%" may run across pieces; an empty one is in all.
  const auto acrossPieces = [](const QString& word) { return word.isEmpty() || word.contains(u'%'); };
  const bool byPieces = !words.isEmpty() && std::none_of(words.cbegin(), words.cend(), acrossPieces);
  if (!byPieces) return HoldingWordsInOrderByWalk(words);

  struct WordRows {
    QVector<int> pieces;
    qsizetype rows = 0;  // at most; a row holding two of the pieces is counted twice
  };
  QVector<WordRows> byWord;
  for (const QString& word : words) {
    WordRows entry{PiecesHolding(word), 0};
    if (entry.pieces.isEmpty()) return {};
    for (const int id : entry.pieces) entry.rows += qsizetype(holding_.Of(id).size());
    byWord << entry;
  }
  std::sort(byWord.begin(), byWord.end(),
            [](const WordRows& a, const WordRows& b) { return a.rows < b.rows; });
  // Where even the rarest word is in most rows, the walk reads less.
  if (byWord.first().rows * 4 > rows_.size()) return HoldingWordsInOrderByWalk(words);

  QVector<int> candidates;
  candidates.reserve(byWord.first().rows);
  for (const int id : byWord.first().pieces) {
    const std::span<const int> holding = holding_.Of(id);
    const qsizetype at = candidates.size();
    candidates.resize(at + qsizetype(holding.size()));
    std::copy(holding.begin(), holding.end(), candidates.begin() + at);
  }
  SortUnique(candidates);
  // The other words' rows, as bits, take out the candidates that lack one, as long as setting
  // them costs less than reading the rows they would take out.
  std::vector<quint64> bits;
  for (qsizetype w = 1; w < byWord.size() && candidates.size() > 16; ++w) {
    if (byWord[w].rows > 32 * candidates.size()) break;
    bits.assign((rows_.size() + 63) / 64, 0);
    for (const int id : byWord[w].pieces)
      for (const int position : holding_.Of(id)) bits[position >> 6] |= quint64(1) << (position & 63);
    const auto lacking = [&bits](int position) { return !(bits[position >> 6] >> (position & 63) & 1); };
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), lacking), candidates.end());
  }

  const Marks needed = MarksOf(words.join(u'%'));
  QVector<int> found;
  for (const int position : candidates) {
    if (!needed.Within(marks_.at(position))) continue;
    const Row& row = rows_.at(position);
    if (row.index != 0 && HoldsInOrder(Question(row), words)) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::HoldingWordsInOrderByWalk(const QStringList& words) const {
  const Marks needed = MarksOf(words.join(u'%'));
  QVector<int> found;
  for (qsizetype position = 0; position < rows_.size(); ++position) {
    if (!needed.Within(marks_.at(position))) continue;
    const Row& row = rows_.at(position);
    if (row.index != 0 && HoldsInOrder(Question(row), words)) found.append(row.index);
  }
  return found;
}
