#pragma once
// `users_stats`: per user, the responses taught and erased. Values travel bound.

#include "platform/query_component.h"

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

// The owner's cleanup: the user's rows, or every row. Returns how many went.
int ClearUserStats(MySQL& db, const CleanupCriteria& criteria);

// One response taught by the user: a first row counts 1 taught and 0 erased, a row there already
// one more taught.
void CountTaughtResponse(MySQL& db, const QString& userKey);
// The same count, as the follow-up of the write of the taught row itself, so that the row and its
// count are stored together or not at all.
FollowUp TaughtResponseCount(const QString& userKey);
// Responses erased by the user: a first row starts with `firstCount` erased, a row there already
// counts `more` further.
void CountErasedResponses(MySQL& db, const QString& userKey, int firstCount, int more);

// The counts of the user's first row: responses taught and erased.
struct UserStats {
  int teached = 0;
  int erased = 0;
};
std::optional<UserStats> ReadUserStats(MySQL& db, const QString& userKey);
