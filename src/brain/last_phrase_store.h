#pragma once
// The per-user dialogue rows: `lastphrase_ai` (the bot's last phrase to the user and the user's
// dialogue counters) and `lastphrase_user` (the user's last input and the teaching state around
// it). One row per user key; values travel bound. The user's phrase, multi-line question and
// original question may be contextual: they pass through the stored form (brain/stored_text.h).

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

// The user's row of `lastphrase_ai`.
struct AiLastPhrase {
  int index = 0;  // 0 for a row not stored yet
  QString user;
  QString phrase;
  int unanswered = 0;
  int answered = 0;
  int dialogcount = 0;
  int unknowns = 0;  // the unknown-answer level 0 to 7
};

// The first row of the user key, if any.
std::optional<AiLastPhrase> FindAiLastPhrase(MySQL& db, const QString& userKey);
void InsertAiLastPhrase(MySQL& db, const AiLastPhrase& row);
// Rewrites every column of the row with its own `index`.
void RewriteAiLastPhrase(MySQL& db, const AiLastPhrase& row);
// Sets `user` and `phrase` of the row with this `index`; the counters stay.
void RewriteAiPhrase(MySQL& db, int index, const QString& userKey, const QString& phrase);

// The user's row of `lastphrase_user`, as the answer search reads and rewrites it.
struct UserLastPhrase {
  int index = 0;
  QString user;
  QString phrase;
  QString teacher;
  QString contextual;
  QString mmasQuestion;
  QString mmasAnswer;
  QString originalQuestion;
  QString interfaceType;
};
std::optional<UserLastPhrase> FindUserLastPhrase(MySQL& db, const QString& userKey);
void InsertUserLastPhrase(MySQL& db, const UserLastPhrase& row);
// Rewrites the row in place (same index).
void ReplaceUserLastPhrase(MySQL& db, const UserLastPhrase& row);

// The rows of the old key in both tables take the new key (a nick change).
void RenameLastPhraseUser(MySQL& db, const QString& oldKey, const QString& newKey);

// The owner's cleanup of `lastphrase_ai` and `lastphrase_user`: the user's rows, or every row.
// Each returns how many went.
int ClearAiLastPhrases(MySQL& db, const CleanupCriteria& criteria);
int ClearUserLastPhrases(MySQL& db, const CleanupCriteria& criteria);
