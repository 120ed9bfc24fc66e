#include "brain/question_index.h"

#include "platform/query_component.h"

#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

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

const QuestionIndex* QuestionIndex::Current(MySQL& db, const QString& table) {
  // A map keeps its entries in place, so a copy handed out stays where it is.
  static std::map<QString, QuestionIndex> copies;
  const std::optional<quint64> checksum = LiveChecksum(db, table);
  if (!checksum) return nullptr;
  QuestionIndex& copy = copies[ConnectionKey(db, table)];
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
  rows_.clear();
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

QVector<int> QuestionIndex::WithAllWords(const QString& pattern, const QStringList& words) const {
  QStringList folded;
  for (const QString& word : words) folded << Fold(word);
  QVector<int> found;
  for (const int position : byLength_.value(int(pattern.size()))) {
    const Row& row = rows_.at(position);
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
    if (Folded(row) == folded) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::StoredPatternMatches(const QString& subject) const {
  QVector<int> found;
  for (const Row& row : rows_) {
    if (row.percentCount > 2 && MatchesPercentPattern(subject, Question(row))) found.append(row.index);
  }
  return found;
}

QVector<int> QuestionIndex::HoldingWordsInOrder(const QStringList& words) const {
  QVector<int> found;
  for (const Row& row : rows_) {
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
