#pragma once
// `users_options`: per user, whether training hints are sent ("YES"/"NO"). Values travel bound.

#include <QString>

#include <optional>

class MySQL;

// The user's `ease_teaching`; nothing when the user has no row.
std::optional<QString> ReadEaseTeaching(MySQL& db, const QString& userKey);
// A new row for the user, hints off.
void InsertUserOptions(MySQL& db, const QString& userKey);
