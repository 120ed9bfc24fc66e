/*
 * Clears taught context keywords through ClearRows, naming the date, time and owner columns.
 */
#include "brain/context_keyword_store.h"

#include "brain/row_cleanup.h"

int ClearContextKeywords(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_context", "date_learned", "time_learned", "owner"}, criteria);
}
