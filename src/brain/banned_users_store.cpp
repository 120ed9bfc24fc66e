#include "brain/banned_users_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

bool RecordBanMask(MySQL& db, const QString& nick, const QString& mask, const QString& banType,
                   const QString& date, const QString& time) {
  // One statement, so the test for an existing mask and the insert cannot be split.
  return db.Execute(
      "INSERT INTO users_banned (user, host, ban_type, ban_date, ban_time) SELECT ?, ?, ?, ?, ? FROM DUAL "
      "WHERE NOT EXISTS (SELECT 1 FROM users_banned WHERE host = ?)",
      {nick, mask, banType, date, time, mask});
}

int ClearBans(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"users_banned", nullptr, nullptr, "user"}, criteria);
}
