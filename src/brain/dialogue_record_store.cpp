/*
 * Clears the two dialogue record tables through ClearRows, which gets the same date, time and user
 * columns for both.
 */
#include "brain/dialogue_record_store.h"

#include "brain/row_cleanup.h"

int ClearDialogueHistory(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"users_history", "date_said", "time_said", "user"}, criteria);
}

int ClearUnsolvedData(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"unsolved_data", "date_said", "time_said", "user"}, criteria);
}
