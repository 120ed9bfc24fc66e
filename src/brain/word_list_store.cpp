/*
 * Stores the taught word lists and searches them for a phrase. Mood words are patterns: they can
 * be read whole into a copy kept in memory, guarded by the table's checksum, or matched by the
 * server with RLIKE. Case-sensitive spellings are searched as plain bytes instead. The functions
 * that teach and forget entries turn either list enum into a table and column pair and share one
 * set of statements.
 */
#include "brain/word_list_store.h"

#include "brain/column_sizes.h"
#include "brain/row_cleanup.h"
#include "brain/table_checksum.h"
#include "platform/query_component.h"

#include <map>

namespace {

// What one mood list needs to be read or matched. matchSql binds the skipped indexes first and the
// phrase second. With "3,7" skipped, row 7 gives FIND_IN_SET 2 and takes the ELSE 0, while row 5
// gives 0 and has its pattern tried; an empty list skips nothing.
struct MoodTable {
  const char* name;
  const char* rowsSql;
  const char* matchSql;
  const char* column;
};

// CASE keeps the server from compiling the patterns of the rows left out.
const MoodTable kPositiveWords{
    "words_positive",
    "SELECT `index`, positive FROM words_positive",
    "SELECT * FROM words_positive WHERE CASE WHEN FIND_IN_SET(`index`, ?) = 0 THEN ? RLIKE positive "
    "ELSE 0 END LIMIT 1",
    "positive"};
const MoodTable kNegativeWords{
    "words_negative",
    "SELECT `index`, negative FROM words_negative",
    "SELECT * FROM words_negative WHERE CASE WHEN FIND_IN_SET(`index`, ?) = 0 THEN ? RLIKE negative "
    "ELSE 0 END LIMIT 1",
    "negative"};

const MoodTable& TableOf(MoodWords list) {
  return list == MoodWords::Positive ? kPositiveWords : kNegativeWords;
}

// A spelling is found when its upper-case bytes stand in the probe's: no pattern, no folding of
// accents, so the server finds exactly what the program then replaces.
std::optional<QString> FindSpelling(MySQL& db, const QString& sql, const QString& probe,
                                    const QString& column) {
  if (!db.Open(sql, {probe})) return std::nullopt;
  return db.Text(column);
}

// A list's rows as last read, with the live checksum taken before the read.
struct MoodCopy {
  QVector<WordPattern> rows;
  std::optional<quint64> checksum;
  bool loaded = false;
};

// The copies last as long as the program, one for each connection and table. A std::map never
// moves its elements, so a reference to one copy stays valid when others are added.
std::map<QString, MoodCopy>& MoodCopies() {
  static std::map<QString, MoodCopy> copies;
  return copies;
}

}  // namespace

QVector<WordPattern> ReadMoodWords(MySQL& db, MoodWords list) {
  const MoodTable& table = TableOf(list);
  const QString name = QString::fromLatin1(table.name);
  MoodCopy& copy = MoodCopies()[TableCopyKey(db, name)];
  // Taken before the read: a change that comes between them moves the checksum away from the one
  // kept, and the next use reads the list again. A table without a live checksum (made before it
  // kept one) is read at every use.
  const std::optional<quint64> checksum = LiveTableChecksum(db, name);
  // The checksum has to be present as well as equal: two empty optionals compare equal, and a
  // table without a live checksum would otherwise be served from its first copy forever.
  if (copy.loaded && checksum && copy.checksum == checksum) return copy.rows;
  // If the read below throws, the copy stays marked as not loaded and the next call reads again.
  copy.loaded = false;
  db.Open(QString::fromLatin1(table.rowsSql));
  QVector<WordPattern> rows;
  for (int row = 0; row < db.RowCount(); ++row)
    rows.append({db.Int(row, "index"), db.Text(row, QString::fromLatin1(table.column))});
  copy = {rows, checksum, true};
  return rows;
}

std::optional<QString> FindMoodWordIn(MySQL& db, MoodWords list, const QString& skipped,
                                      const QString& phrase) {
  const MoodTable& table = TableOf(list);
  if (!db.Open(QString::fromLatin1(table.matchSql), {skipped, phrase}, {QString::fromLatin1(table.name)}))
    return std::nullopt;
  return db.Text(QString::fromLatin1(table.column));
}

std::pair<std::optional<QString>, std::optional<QString>> FindMoodWordsIn(MySQL& db,
                                                                          const QString& skippedPositive,
                                                                          const QString& skippedNegative,
                                                                          const QString& phrase) {
  // Each list's own statement as a subquery; a list without a match gives NULL.
  const auto subquery = [](const MoodTable& table) {
    // A subquery used as a value may return only one column, so "SELECT * " becomes, for example,
    // "SELECT positive ". The replacement relies on matchSql containing exactly that text, and on
    // its LIMIT 1 to keep the subquery to one row.
    return QString::fromLatin1(table.matchSql).replace("SELECT * ", QStringLiteral("SELECT %1 ").arg(QLatin1String(table.column)));
  };
  // The values follow the question marks from left to right, so the phrase is bound once for each
  // list, behind that list's skipped indexes.
  db.Open("SELECT (" + subquery(kPositiveWords) + ") AS positive, (" + subquery(kNegativeWords) + ") AS negative",
          {skippedPositive, phrase, skippedNegative, phrase},
          {QString::fromLatin1(kPositiveWords.name), QString::fromLatin1(kNegativeWords.name)});
  const auto word = [&db](const char* column) -> std::optional<QString> {
    // The outer SELECT has no FROM, so it yields one row even when neither list matches; a miss
    // shows as NULL in its column, not as a missing row.
    const QVariant value = db.Row(0).value(QLatin1String(column));
    if (value.isNull()) return std::nullopt;
    return value.toString();
  };
  return {word("positive"), word("negative")};
}

// Only the stored side is upper-cased by the server, so the probe must already be in upper case.
// The blanks stored around an entry count too: " Qt " becomes " QT " and is found in " I USE QT
// NOW ", but not in a probe that ends right after QT.
std::optional<QString> FindCaseSensitiveGroup(MySQL& db, const QString& probe) {
  return FindSpelling(db,
                      "SELECT words FROM words_css "
                      "WHERE INSTR(CAST(? AS BINARY), CAST(UPPER(words) AS BINARY)) > 0 LIMIT 1",
                      probe, "words");
}

std::optional<QString> FindCaseSensitiveWord(MySQL& db, const QString& probe) {
  return FindSpelling(db,
                      "SELECT word FROM words_cs "
                      "WHERE INSTR(CAST(? AS BINARY), CAST(UPPER(word) AS BINARY)) > 0 LIMIT 1",
                      probe, "word");
}

int ClearMoodWords(MySQL& db, MoodWords list, const CleanupCriteria& criteria) {
  const char* table = list == MoodWords::Positive ? "words_positive" : "words_negative";
  return ClearRows(db, {table, "date_learned", "time_learned", "owner"}, criteria);
}

int ClearCaseSensitiveWords(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_cs", "date_learned", "time_learned", "owner"}, criteria);
}

int ClearCaseSensitiveGroups(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_css", "date_learned", "time_learned", "owner"}, criteria);
}

namespace {

// Table and column names cannot be bound as values, so they are put into the SQL text itself. They
// come from the literals in ColumnOf, while the entry's text is bound.
struct ListColumn {
  const char* table;
  const char* column;
};

ListColumn ColumnOf(MoodWords list) {
  return list == MoodWords::Positive ? ListColumn{"words_positive", "positive"}
                                     : ListColumn{"words_negative", "negative"};
}

// The overload is chosen by the enum's type, which lets the helpers below serve mood words and
// case-sensitive entries alike.
ListColumn ColumnOf(CaseSensitiveList list) {
  return list == CaseSensitiveList::Words ? ListColumn{"words_cs", "word"} : ListColumn{"words_css", "words"};
}

bool HasEntry(MySQL& db, ListColumn list, const QString& value) {
  return db.Open(QString("SELECT `index` FROM %1 WHERE %2 = ? LIMIT 1").arg(list.table, list.column), {value});
}

// Does not look for an equal entry first; a caller that wants no duplicates asks HasMoodWord or
// HasCaseSensitiveEntry beforehand.
void InsertEntry(MySQL& db, ListColumn list, const QString& value, const QString& owner, const QString& date,
                 const QString& time) {
  db.Execute(QString("INSERT INTO %1 (%2, date_learned, time_learned, owner) VALUES (?, ?, ?, ?)")
                 .arg(list.table, list.column),
             {value, date, time, owner});
}

// Has no LIMIT, so every row equal to the value goes, and the count can be above 1 when there are
// duplicates.
int DeleteEntries(MySQL& db, ListColumn list, const QString& value) {
  db.Execute(QString("DELETE FROM %1 WHERE %2 = ?").arg(list.table, list.column), {value});
  return db.RowsAffected();
}

}  // namespace

// Takes no connection, so an entry can be checked before any statement is sent.
bool MoodWordFits(MoodWords list, const QString& pattern) {
  const ListColumn column = ColumnOf(list);
  return FitsColumn(column.table, column.column, pattern);
}

bool CaseSensitiveEntryFits(CaseSensitiveList list, const QString& padded) {
  const ListColumn column = ColumnOf(list);
  return FitsColumn(column.table, column.column, padded);
}

bool HasMoodWord(MySQL& db, MoodWords list, const QString& pattern) {
  return HasEntry(db, ColumnOf(list), pattern);
}

void InsertMoodWord(MySQL& db, MoodWords list, const QString& pattern, const QString& owner,
                    const QString& date, const QString& time) {
  InsertEntry(db, ColumnOf(list), pattern, owner, date, time);
}

int DeleteMoodWords(MySQL& db, MoodWords list, const QString& pattern) {
  return DeleteEntries(db, ColumnOf(list), pattern);
}

bool HasCaseSensitiveEntry(MySQL& db, CaseSensitiveList list, const QString& padded) {
  return HasEntry(db, ColumnOf(list), padded);
}

void InsertCaseSensitiveEntry(MySQL& db, CaseSensitiveList list, const QString& padded,
                              const QString& owner, const QString& date, const QString& time) {
  InsertEntry(db, ColumnOf(list), padded, owner, date, time);
}

int DeleteCaseSensitiveEntries(MySQL& db, CaseSensitiveList list, const QString& padded) {
  return DeleteEntries(db, ColumnOf(list), padded);
}
