#include "brain/question_index.h"

#include "brain/table_checksum.h"
#include "platform/query_component.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>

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
      return &copy;
    }
    before = *after;
  }
  return nullptr;
}

bool QuestionIndex::Load(MySQL& db, const QString& table) {
  ++tableReads;
  rows_.clear();
  marks_.clear();
  removedRows_ = 0;
  byLength_.clear();
  text_.clear();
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
  return true;
}

void QuestionIndex::Add(int index, QStringView question) {
  Row row;
  row.index = index;
  row.offset = text_.size();
  row.length = quint32(question.size());
  row.manyWildcards = question.count(u'%') > 2;
  byLength_[int(row.length)].append(rows_.size());
  rows_.append(row);
  marks_.append(MarksOf(question));
  text_ += question;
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
  marks_.clear();
  byLength_.clear();
  removedRows_ = 0;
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
  for (const int position : byLength_.value(int(pattern.size()))) {
    const Row& row = rows_.at(position);
    if (row.index == 0 || !needed.Within(marks_.at(position))) continue;
    const QString question = Fold(Question(row));
    const bool all = std::all_of(folded.cbegin(), folded.cend(),
                                 [&](const QString& word) { return question.contains(word); });
    if (all) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::SameText(const QString& pattern) const {
  const QString folded = Fold(pattern);
  const Marks marks = MarksOf(pattern);
  QVector<int> found;
  for (const int position : byLength_.value(int(pattern.size()))) {
    const Row& row = rows_.at(position);
    if (row.index != 0 && marks_.at(position) == marks && FoldsTo(Question(row), folded))
      found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::StoredPatternMatches(const QString& subject) const {
  const Marks available = MarksOf(subject);
  QVector<int> found;
  // The marks first: the walk reads their array alone and looks at a row only when they allow it.
  for (qsizetype position = 0; position < rows_.size(); ++position) {
    if (!marks_.at(position).Within(available)) continue;
    const Row& row = rows_.at(position);
    if (row.index != 0 && row.manyWildcards && MatchesPercentPattern(subject, Question(row)))
      found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::HoldingWordsInOrder(const QStringList& words) const {
  const Marks needed = MarksOf(words.join(u'%'));
  QVector<int> found;
  for (qsizetype position = 0; position < rows_.size(); ++position) {
    if (!needed.Within(marks_.at(position))) continue;
    const Row& row = rows_.at(position);
    if (row.index != 0 && HoldsInOrder(Question(row), words)) found.append(row.index);
  }
  return found;
}
