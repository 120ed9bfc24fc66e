#pragma once
// `users_personality`: per user, the mood score. Values travel bound.

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

struct PersonalityRow {
  int index = 0;
  int score = 0;  // the `injan` column
  QString user;   // as stored
};

std::optional<PersonalityRow> FindUserPersonality(MySQL& db, const QString& userKey);
void InsertUserPersonality(MySQL& db, const QString& userKey, int score);
// Rewrites the stored row in place (same index) with the score and the user's key. A row that
// already holds both, spelt alike, is left alone: the write would change nothing and cost the
// server a sync of its log.
void ReplaceUserPersonality(MySQL& db, const PersonalityRow& stored, int score, const QString& userKey);

// The owner's cleanup: the user's rows, or every row. Returns how many went.
int ClearUserPersonalities(MySQL& db, const CleanupCriteria& criteria);
