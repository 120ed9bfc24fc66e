/*
 * Finds, adds and rewrites the rows that count how often a phrase was said. Phrases are turned
 * into stored form on the way in and back into held form on the way out, so a row that was found
 * can be changed and passed to ReplaceHistoryRow without converting it.
 */
#include "brain/dialogue_history_store.h"

#include "brain/pass_reads.h"
#include "brain/row_cleanup.h"
#include "brain/stored_text.h"
#include "platform/query_component.h"

std::optional<HistoryRow> FindHistoryRow(MySQL& db, const QString& phrase, const QString& type) {
  if (!db.Open("SELECT `index`, user, phrase, type, date_said, time_said, times_said FROM users_history "
               "WHERE phrase = ? AND type = ? ORDER BY `index` LIMIT 1",
               {StoredText(phrase), type}, {"users_history"}))
    return std::nullopt;
  // The values stand in the order of the struct's fields; a field added or moved there has to be
  // matched here.
  return HistoryRow{db.Int("index"),     db.Text("user"),      HeldText(db.Text("phrase")),
                    db.Text("type"),     db.Text("date_said"), db.Text("time_said"),
                    db.Int("times_said")};
}

// `row.index` is not used: the new row's number is left to the table.
void InsertHistoryRow(MySQL& db, const HistoryRow& row) {
  db.ExecuteHeld("users_history", "INSERT INTO users_history (user, phrase, type, date_said, time_said, times_said) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {row.user, StoredText(row.phrase), row.type, row.dateSaid, row.timeSaid, row.timesSaid});
}

void ReplaceHistoryRow(MySQL& db, const HistoryRow& row) {
  // REPLACE removes the row with this index and inserts a new one, so every column is given; one
  // left out would fall back to its default.
  db.ExecuteHeld("users_history", "REPLACE INTO users_history (`index`, user, phrase, type, date_said, time_said, times_said) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {row.index, row.user, StoredText(row.phrase), row.type, row.dateSaid, row.timeSaid,
                  row.timesSaid},
                 WholeRowKey(row.index));
}

int ClearDialogueHistory(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"users_history", "date_said", "time_said", "user"}, criteria);
}
