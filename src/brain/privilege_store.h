#pragma once
// `users_privileges`: one row per user key and host with the user's privilege type; host
// "127.0.0.1" stands for the local console. Values travel bound.

#include <QString>

class MySQL;

// The user key has a row for a host other than the local console: the user has talked from IRC.
bool HasIrcPrivilegeRow(MySQL& db, const QString& userKey);
// The user key has a row for this host marked incognito "YES", or, when owners are exempt too, one
// whose type is exactly "OWNER" (no other type, and no type read as a pattern).
bool HasExemptRow(MySQL& db, const QString& userKey, const QString& host, bool ownersExempt);
