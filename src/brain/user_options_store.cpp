/*
 * Reads and writes one setting per user. Where a user has several rows, the one with the lowest
 * index counts: reading and setting both order by index and take the first, so a value that was
 * set is the value read back.
 */
#include "brain/user_options_store.h"

#include "brain/pass_reads.h"
#include "brain/row_cleanup.h"
#include "platform/query_component.h"

std::optional<QString> ReadEaseTeaching(MySQL& db, const QString& userKey) {
  // Asked by each stage of a pass that may send a training hint: once, and again after a change.
  const auto read = [&]() -> std::optional<QString> {
    if (!db.Open("SELECT ease_teaching FROM users_options WHERE user = ? ORDER BY `index` LIMIT 1",
                 {userKey}, {"users_options"}))
      return std::nullopt;
    return db.Text("ease_teaching");
  };
  // The cached type is the optional itself, so "no row" is a result like any other and stays
  // distinct from an empty text.
  return ReadOncePerPass<std::optional<QString>>(db, "users_options", userKey, read);
}

void InsertUserOptions(MySQL& db, const QString& userKey) {
  db.Execute("INSERT INTO users_options (user, ease_teaching) VALUES (?, ?)",
             {userKey, QStringLiteral("NO")}, {"users_options"});
}

int ClearUserOptions(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"users_options", nullptr, nullptr, "user"}, criteria);
}

void SetEaseTeaching(MySQL& db, const QString& userKey, const QString& value) {
  if (db.Open("SELECT `index` FROM users_options WHERE user = ? ORDER BY `index` LIMIT 1", {userKey})) {
    // Reusing the index found keeps the row first in index order; a new index could place it
    // behind a duplicate, which would then be read instead.
    db.Execute("REPLACE INTO users_options (`index`, user, ease_teaching) VALUES (?, ?, ?)",
               {db.Int("index"), userKey, value});
    return;
  }
  db.Execute("INSERT INTO users_options (user, ease_teaching) VALUES (?, ?)", {userKey, value});
}
