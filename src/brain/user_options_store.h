#pragma once
// `users_options`: per user, whether training hints are sent ("YES"/"NO"). Values travel bound.

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

// The user's `ease_teaching`; nothing when the user has no row.
std::optional<QString> ReadEaseTeaching(MySQL& db, const QString& userKey);
// A new row for the user, hints off.
void InsertUserOptions(MySQL& db, const QString& userKey);

// The owner's cleanup: the user's rows, or every row. Returns how many went.
int ClearUserOptions(MySQL& db, const CleanupCriteria& criteria);

// Sets the user's `ease_teaching` ("YES"/"NO") in the user's first row, or in a new row when the
// user has none.
void SetEaseTeaching(MySQL& db, const QString& userKey, const QString& value);
