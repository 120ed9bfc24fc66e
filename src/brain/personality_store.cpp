/*
 * Reads and writes users' scores through bound statements, holding no state between calls; the row
 * a lookup returns carries the index that a later rewrite needs.
 */
#include "brain/personality_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

std::optional<PersonalityRow> FindUserPersonality(MySQL& db, const QString& userKey) {
  if (!db.Open("SELECT * FROM users_personality WHERE user = ? LIMIT 1", {userKey}, {"users_personality"}))
    return std::nullopt;
  return PersonalityRow{db.Int("index"), db.Int("injan"), db.Text("user")};
}

void InsertUserPersonality(MySQL& db, const QString& userKey, int score) {
  db.Execute("INSERT INTO users_personality (user, injan) VALUES (?, ?)", {userKey, score}, {"users_personality"});
}

void ReplaceUserPersonality(MySQL& db, const PersonalityRow& stored, int score, const QString& userKey) {
  // The comparison heeds letter case, so a stored "Bob" is still rewritten for the key "bob" at an
  // equal score, which updates the spelling.
  if (stored.score == score && stored.user == userKey) return;
  db.Execute("REPLACE INTO users_personality (`index`, user, injan) VALUES (?, ?, ?)",
             {stored.index, userKey, score}, {"users_personality"});
}

int ClearUserPersonalities(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"users_personality", nullptr, nullptr, "user"}, criteria);
}
