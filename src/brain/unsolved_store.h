#pragma once
// `unsolved_data`: one row per phrase the bot had no answer for, with the last user who said it
// and when, for the trainers. Lookups take the oldest row. Values travel bound, phrases in their
// stored form (brain/stored_text.h).

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

// The `index` of the phrase's row (compared without regard to letter case).
std::optional<int> FindUnsolvedPhrase(MySQL& db, const QString& phrase);
void InsertUnsolvedPhrase(MySQL& db, const QString& userKey, const QString& phrase, const QString& date,
                          const QString& time);
// Rewrites the row in place (same index) with the last user, the phrase and the time.
void ReplaceUnsolvedPhrase(MySQL& db, int index, const QString& userKey, const QString& phrase,
                           const QString& date, const QString& time);

// The owner's cleanup: the phrases said at the date and time or last by the user, or every phrase.
// Returns how many rows went.
int ClearUnsolvedData(MySQL& db, const CleanupCriteria& criteria);
// Deletes the rows of the phrase (compared without regard to letter case). Returns how many went.
int DeleteUnsolvedPhrase(MySQL& db, const QString& phrase);
