#include "brain/context_word_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

bool IsContextKeyword(MySQL& db, const QString& paddedPhrase) {
  return db.Open("SELECT `index` FROM words_context WHERE context_words = ? LIMIT 1", {paddedPhrase});
}

int ClearContextKeywords(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_context", "date_learned", "time_learned", "owner"}, criteria);
}
