#include "brain/user_stats_store.h"

#include "brain/row_cleanup.h"

int ClearUserStats(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"users_stats", nullptr, nullptr, "user"}, criteria);
}
