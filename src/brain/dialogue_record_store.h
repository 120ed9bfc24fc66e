#pragma once
// The dialogue records: `users_history` (the phrases each user said, with the date and time) and
// `unsolved_data` (the phrases the bot had no answer for). Values travel bound.

class MySQL;
struct CleanupCriteria;

// The owner's cleanup: the rows said at the date and time or by the user, or every row. Each
// returns how many went.
int ClearDialogueHistory(MySQL& db, const CleanupCriteria& criteria);
int ClearUnsolvedData(MySQL& db, const CleanupCriteria& criteria);
