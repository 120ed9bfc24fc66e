/*
 * Runs the statements on `words_bc`, where lookup and removal both apply UPPER to the column and
 * the argument, so case never separates two words. Inserting makes no check for an existing word.
 */
#include "brain/bad_content_store.h"

#include "brain/row_cleanup.h"
#include "brain/table_checksum.h"
#include "platform/query_component.h"

QStringList ReadBadContentWords(MySQL& db) {
  QStringList words;
  db.Open("SELECT bc FROM words_bc");
  for (int i = 0; i < db.RowCount(); ++i) words << db.Text(i, "bc");
  return words;
}

std::optional<quint64> BadContentChecksum(MySQL& db) { return LiveTableChecksum(db, "words_bc"); }

int ClearBadContentWords(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_bc", "date_learned", "time_learned", "owner"}, criteria);
}

std::optional<QString> FindBadContentWord(MySQL& db, const QString& word) {
  // With "Spam" at index 3 and "SPAM" at index 7, looking up "spam" returns "Spam".
  if (!db.Open("SELECT bc FROM words_bc WHERE UPPER(bc) = UPPER(?) ORDER BY `index` LIMIT 1", {word}))
    return std::nullopt;
  return db.Text("bc");
}

void EraseBadContentWord(MySQL& db, const QString& word) {
  // There is no LIMIT, so both of those rows would go.
  db.Execute("DELETE FROM words_bc WHERE UPPER(bc) = UPPER(?)", {word});
}

void InsertBadContentWord(MySQL& db, const QString& word, const QString& date, const QString& time,
                          const QString& ownerKey) {
  db.Execute("INSERT INTO words_bc (bc, date_learned, time_learned, owner) VALUES (?, ?, ?, ?)",
             {word, date, time, ownerKey});
}
