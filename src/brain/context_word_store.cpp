#include "brain/context_word_store.h"

#include "platform/query_component.h"

bool IsContextKeyword(MySQL& db, const QString& paddedPhrase) {
  return db.Open("SELECT `index` FROM words_context WHERE context_words = ? LIMIT 1", {paddedPhrase});
}
