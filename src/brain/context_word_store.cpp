/*
 * Looks up, teaches, removes and rewrites context keywords in `words_context`. Phrases pass
 * through StoredText before they are compared or inserted, so both sides of a comparison have the
 * same form. Callers supply the padding blanks, except for the word rewrite, which adds its own.
 */
#include "brain/context_word_store.h"

#include "brain/column_sizes.h"
#include "brain/interface_store.h"
#include "brain/marked_word_rewrite.h"
#include "brain/row_cleanup.h"
#include "brain/stored_text.h"
#include "platform/query_component.h"

bool ContextKeywordFits(const QString& padded) {
  // Measured in stored form, since that is the text the column receives.
  return FitsColumn("words_context", "context_words", StoredText(padded));
}

bool IsContextKeyword(MySQL& db, const QString& paddedPhrase) {
  return db.Open("SELECT `index` FROM words_context WHERE context_words = ? LIMIT 1",
                 {StoredText(paddedPhrase)}, {"words_context"});
}

std::optional<QString> FindContextKeyword(MySQL& db, const QString& heldPhrase,
                                          const QStringList& anyOrderWords) {
  // A keyword is looked up as stored, and given back as stored: a marker word that data put into
  // a keyword stays a word in the phrase built from it.
  const QString paddedPhrase = StoredText(heldPhrase);
  // Equal length together with every word present stands in for a comparison in any order: " RED
  // CAR " has 9 characters and finds " CAR RED ", while " CAR RED BIG " holds both words but is
  // too long.
  QString sql = "SELECT context_words FROM words_context WHERE CHAR_LENGTH(context_words) = CHAR_LENGTH(?)";
  QVariantList values{paddedPhrase};
  // Without words to look for, length alone would accept unrelated keywords, so the whole phrase
  // has to match.
  if (anyOrderWords.isEmpty()) {
    sql += " AND context_words = ?";
    values << paddedPhrase;
  }
  for (const QString& word : anyOrderWords) {
    sql += " AND context_words RLIKE ?";
    // Escaped, so that a character such as "." in a word matches only itself.
    values << RegexLiteral(StoredText(word));
  }
  if (!db.Open(sql + " LIMIT 1", values, {"words_context"})) return std::nullopt;
  return db.Text("context_words");
}

int ClearContextKeywords(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_context", "date_learned", "time_learned", "owner"}, criteria);
}

void InsertContextKeyword(MySQL& db, const QString& padded, const QString& owner, const QString& date,
                          const QString& time) {
  db.Execute("INSERT INTO words_context (context_words, date_learned, time_learned, owner) VALUES (?, ?, ?, ?)",
             {StoredText(padded), date, time, owner});
}

int DeleteContextKeyword(MySQL& db, const QString& padded) {
  db.Execute("DELETE FROM words_context WHERE context_words = ?", {StoredText(padded)});
  // The count belongs to the last statement, so it has to be read before another one runs.
  return db.RowsAffected();
}

int RewriteContextKeywordWords(MySQL& db, const QString& oldWords, const QString& newWords) {
  // The blanks on both sides keep the match to whole words: " CAR " is found in " RED CAR " but
  // not in " SCAR ".
  return RewriteMarkedWords(db, "words_context", "context_words", ' ' + oldWords + ' ',
                            ' ' + newWords + ' ');
}
