#include "brain/question_index.h"

#include "platform/query_component.h"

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

QString Fold(const QString& text) {
  const std::array<char16_t, 0x10000>& table = FoldTable();
  QString folded(text.size(), Qt::Uninitialized);
  QChar* out = folded.data();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = QChar(table[text.at(i).unicode()]);
  return folded;
}

std::optional<quint64> LiveChecksum(MySQL& db, const QString& table) {
  // Only a table created with CHECKSUM=1 answers QUICK with a number; any other gives NULL.
  if (!db.Open("CHECKSUM TABLE `" + table + "` QUICK")) return std::nullopt;
  const QVariant checksum = db.Row(0).value("Checksum");
  if (checksum.isNull()) return std::nullopt;
  return checksum.toULongLong();
}

QString ConnectionKey(const MySQL& db, const QString& table) {
  const QSqlDatabase connection = db.Database();
  return connection.connectionName() + '|' + connection.hostName() + '|' +
         QString::number(connection.port()) + '|' + connection.databaseName() + '|' + table;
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

const QuestionIndex* QuestionIndex::Current(MySQL& db, const QString& table) {
  const std::optional<quint64> checksum = LiveChecksum(db, table);
  if (!checksum) return nullptr;
  QuestionIndex& copy = Copies()[ConnectionKey(db, table)];
  if (copy.loaded_ && copy.checksum_ == *checksum) return &copy;

  // The table is read between two checksums; a change in between (another client) reads it again.
  quint64 before = *checksum;
  for (int attempt = 0; attempt < 3; ++attempt) {
    copy.loaded_ = false;
    if (!copy.Load(db, table)) return nullptr;
    const std::optional<quint64> after = LiveChecksum(db, table);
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
  removedRows_ = 0;
  byLength_.clear();
  text_.clear();
  db.Open("SELECT `index`, question FROM `" + table + "`");
  rows_.reserve(db.RowCount());
  for (int i = 0; i < db.RowCount(); ++i) {
    const QSqlRecord& record = db.Row(i);
    const QString question = record.value(1).toString();
    Row row;
    row.index = record.value(0).toInt();
    row.offset = text_.size();
    row.length = int(question.size());
    row.percentCount = int(question.count(u'%'));
    byLength_[row.length].append(rows_.size());
    rows_.append(row);
    text_ += question;
  }
  db.Close();
  folded_ = Fold(text_);
  return true;
}

void QuestionIndex::Add(int index, const QString& question) {
  Row row;
  row.index = index;
  row.offset = text_.size();
  row.length = int(question.size());
  row.percentCount = int(question.count(u'%'));
  byLength_[row.length].append(rows_.size());
  rows_.append(row);
  text_ += question;
  folded_ += Fold(question);
}

void QuestionIndex::Remove(const QVector<int>& indexes) {
  if (indexes.isEmpty()) return;
  for (Row& row : rows_) {
    if (row.index == 0 || !indexes.contains(row.index)) continue;
    row.index = 0;
    ++removedRows_;
  }
  if (removedRows_ > Size()) Compact();
}

void QuestionIndex::Compact() {
  const QVector<Row> rows = std::exchange(rows_, {});
  const QString text = std::exchange(text_, {});
  folded_.clear();
  byLength_.clear();
  removedRows_ = 0;
  for (const Row& row : rows)
    if (row.index != 0) Add(row.index, text.mid(row.offset, row.length));
}

OwnQuestionChange::OwnQuestionChange(MySQL& db, std::initializer_list<QString> tables) : db_(db) {
  QStringList locks;
  for (const QString& table : tables) {
    if (locks.contains("`" + table + "` WRITE")) continue;
    locks << "`" + table + "` WRITE";
    tables_.append({table, std::nullopt, {}, {}});
  }
  db_.Execute("LOCK TABLES " + locks.join(", "));
  locked_ = true;
  for (Table& table : tables_) table.checksumBefore = LiveChecksum(db_, table.name);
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
    const std::optional<quint64> after = LiveChecksum(db_, table.name);
    const auto found = Copies().find(ConnectionKey(db_, table.name));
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
  for (const QString& word : words) folded << Fold(word);
  QVector<int> found;
  for (const int position : byLength_.value(int(pattern.size()))) {
    const Row& row = rows_.at(position);
    if (row.index == 0) continue;
    const QStringView question = Folded(row);
    const bool all = std::all_of(folded.cbegin(), folded.cend(),
                                 [&](const QString& word) { return question.contains(word); });
    if (all) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::SameText(const QString& pattern) const {
  const QString folded = Fold(pattern);
  QVector<int> found;
  for (const int position : byLength_.value(int(pattern.size()))) {
    const Row& row = rows_.at(position);
    if (row.index != 0 && Folded(row) == folded) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::StoredPatternMatches(const QString& subject) const {
  QVector<int> found;
  for (const Row& row : rows_) {
    if (row.index != 0 && row.percentCount > 2 && MatchesPercentPattern(subject, Question(row)))
      found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::HoldingWordsInOrder(const QStringList& words) const {
  QVector<int> found;
  for (const Row& row : rows_) {
    if (row.index == 0) continue;
    const QStringView question = Question(row);
    qsizetype from = 0;
    bool all = true;
    for (const QString& word : words) {
      const qsizetype at = question.indexOf(word, from);
      if (at < 0) {
        all = false;
        break;
      }
      from = at + word.size();
    }
    if (all) found.append(row.index);
  }
  return found;
}
