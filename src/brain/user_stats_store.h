#pragma once
// `users_stats`: per user, the responses taught and erased. Values travel bound.

class MySQL;
struct CleanupCriteria;

// The owner's cleanup: the user's rows, or every row. Returns how many went.
int ClearUserStats(MySQL& db, const CleanupCriteria& criteria);
