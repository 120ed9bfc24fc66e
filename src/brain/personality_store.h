#pragma once
// `users_personality`: per user, the mood score. Values travel bound.

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

struct PersonalityRow {
  int index = 0;
  int score = 0;  // the `injan` column
};

std::optional<PersonalityRow> FindUserPersonality(MySQL& db, const QString& userKey);
void InsertUserPersonality(MySQL& db, const QString& userKey, int score);
// Rewrites the row in place (same index).
void ReplaceUserPersonality(MySQL& db, const PersonalityRow& row, const QString& userKey);

// The owner's cleanup: the user's rows, or every row. Returns how many went.
int ClearUserPersonalities(MySQL& db, const CleanupCriteria& criteria);
