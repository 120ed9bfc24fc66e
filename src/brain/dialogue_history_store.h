#pragma once
// `users_history`: one row per phrase and type ("Standard" or "Question") with the last user who
// said it, when, and how often. Lookups take the oldest row. Values travel bound, phrases in their
// stored form (brain/stored_text.h).

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

struct HistoryRow {
  int index = 0;
  QString user;
  QString phrase;
  QString type;
  QString dateSaid;  // "yyyy.mm.dd"
  QString timeSaid;  // "hh:mm:ss"
  int timesSaid = 0;
};

// The row of a phrase and type (the phrase compared without regard to letter case).
std::optional<HistoryRow> FindHistoryRow(MySQL& db, const QString& phrase, const QString& type);
void InsertHistoryRow(MySQL& db, const HistoryRow& row);
// Rewrites the row in place (same index).
void ReplaceHistoryRow(MySQL& db, const HistoryRow& row);

// The owner's cleanup: the rows said at the date and time or last by the user, or every row.
// Returns how many went.
int ClearDialogueHistory(MySQL& db, const CleanupCriteria& criteria);
