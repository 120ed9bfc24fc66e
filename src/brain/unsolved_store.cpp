/*
 * Keeps the unanswered phrases: a caller looks a phrase up, then either inserts a row or rewrites
 * the one whose index it found. Every phrase passes through StoredText, on writes and in
 * comparisons alike, because a phrase bound in another form could miss its own row.
 */
#include "brain/unsolved_store.h"

#include "brain/row_cleanup.h"
#include "brain/stored_text.h"
#include "platform/query_component.h"

std::optional<int> FindUnsolvedPhrase(MySQL& db, const QString& phrase) {
  if (!db.Open("SELECT `index` FROM unsolved_data WHERE phrase = ? ORDER BY `index` LIMIT 1",
               {StoredText(phrase)}, {"unsolved_data"}))
    return std::nullopt;
  return db.Int("index");
}

void InsertUnsolvedPhrase(MySQL& db, const QString& userKey, const QString& phrase, const QString& date,
                          const QString& time) {
  db.ExecuteHeld("unsolved_data", "INSERT INTO unsolved_data (user, phrase, date_said, time_said) VALUES (?, ?, ?, ?)",
                 {userKey, StoredText(phrase), date, time});
}

// REPLACE deletes the row holding the same key and inserts a new one, so the index has to come
// from an existing row, such as FindUnsolvedPhrase returns. A column not named in the statement
// would fall back to its default.
void ReplaceUnsolvedPhrase(MySQL& db, int index, const QString& userKey, const QString& phrase,
                           const QString& date, const QString& time) {
  db.Execute("REPLACE INTO unsolved_data (`index`, user, phrase, date_said, time_said) "
             "VALUES (?, ?, ?, ?, ?)",
             {index, userKey, StoredText(phrase), date, time}, {"unsolved_data"});
}

int ClearUnsolvedData(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"unsolved_data", "date_said", "time_said", "user"}, criteria);
}

int DeleteUnsolvedPhrase(MySQL& db, const QString& phrase) {
  db.Execute("DELETE FROM unsolved_data WHERE phrase = ?", {StoredText(phrase)});
  return db.RowsAffected();
}
