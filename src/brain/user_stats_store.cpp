/*
 * Counts taught and erased responses per user. One builder makes the SQL that either creates the
 * row or adds to it, and the result is run at once or handed out as a FollowUp for another write
 * to carry. Counting and reading both use the user's row with the lowest index, so they agree even
 * when a user has duplicates.
 */
#include "brain/user_stats_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

namespace {

// Adds to the user's first row, or makes the row with the first counts: statements that run
// together, as a compound statement of their own or as the follow-up of another write.
FollowUp CountStatements(const QString& userKey, int firstTaught, int firstErased, int moreTaught,
                         int moreErased) {
  // MIN over no rows gives NULL, which selects the INSERT. For a taught response (1, 0, 1, 0) a
  // new user gets 1 and 0, while a row at 4 and 2 goes to 5 and 2. The values are bound in the
  // order of the question marks, for both branches, so the user key appears twice.
  return FollowUp{"SET @meridane_counted = (SELECT MIN(`index`) FROM users_stats WHERE user = ?); "
                  "IF @meridane_counted IS NULL THEN "
                  "INSERT INTO users_stats (user, teached_count, erased_count) VALUES (?, ?, ?); "
                  "ELSE UPDATE users_stats SET teached_count = teached_count + ?, "
                  "erased_count = erased_count + ? WHERE `index` = @meridane_counted; "
                  "END IF",
                  {userKey, userKey, firstTaught, firstErased, moreTaught, moreErased},
                  {"users_stats"}};
}

void Count(MySQL& db, const QString& userKey, int firstTaught, int firstErased, int moreTaught,
           int moreErased) {
  const FollowUp count = CountStatements(userKey, firstTaught, firstErased, moreTaught, moreErased);
  // IF needs a compound statement around it when run outside a stored program. The built SQL stops
  // at END IF without a semicolon, so one is added here before END.
  db.Execute("BEGIN NOT ATOMIC " + count.sql + "; END", count.values);
}

}  // namespace

int ClearUserStats(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"users_stats", nullptr, nullptr, "user"}, criteria);
}

void CountTaughtResponse(MySQL& db, const QString& userKey) { Count(db, userKey, 1, 0, 1, 0); }

FollowUp TaughtResponseCount(const QString& userKey) { return CountStatements(userKey, 1, 0, 1, 0); }

void CountErasedResponses(MySQL& db, const QString& userKey, int firstCount, int more) {
  Count(db, userKey, 0, firstCount, 0, more);
}

std::optional<UserStats> ReadUserStats(MySQL& db, const QString& userKey) {
  if (!db.Open("SELECT teached_count, erased_count FROM users_stats WHERE user = ? ORDER BY `index` LIMIT 1",
               {userKey}))
    return std::nullopt;
  return UserStats{db.Int("teached_count"), db.Int("erased_count")};
}
