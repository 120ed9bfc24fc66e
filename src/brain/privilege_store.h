#pragma once
// `users_privileges`: one row per user key and host with the user's privilege type; the host
// "127.0.0.1" stands for the local console. Lookups take the oldest row. Values travel bound.

#include <QString>

#include <optional>

class MySQL;
struct CleanupCriteria;

// The host of the local console's rows, and the owner's type.
inline const QString kLocalConsoleHost = QStringLiteral("127.0.0.1");
inline const QString kOwnerType = QStringLiteral("OWNER");

struct PrivilegeRow {
  int index = 0;
  QString user;
  QString host;
  QString type;
  QString incognito;
};

// The row of a user key on a host; keys and hosts compare without regard to letter case.
std::optional<PrivilegeRow> FindPrivilegeRow(MySQL& db, const QString& userKey, const QString& host);
void InsertPrivilegeRow(MySQL& db, const QString& userKey, const QString& host, const QString& type);
// A new type for the row, everything else of it (the incognito mark included) kept.
void SetPrivilegeType(MySQL& db, int index, const QString& type);
// The row goes to another user key, on the same host with its type and incognito mark; any other row
// of that key on that host goes, so that the moved row is the one the key finds there.
void MovePrivilegeRow(MySQL& db, int index, const QString& userKey, const QString& host);

// The owner key (letter case aside) has an "OWNER" row for a host other than the local console:
// the owner has enrolled an IRC host.
bool HasIrcOwnerRow(MySQL& db, const QString& ownerKey);

// The user key has a row for this host marked incognito "YES", or, when owners are exempt too, one
// whose type is exactly "OWNER" (no other type, and no type read as a pattern).
bool HasExemptRow(MySQL& db, const QString& userKey, const QString& host, bool ownersExempt);

// The owner's cleanup: the user's rows, or every row, except the owner's own "OWNER" rows (the
// local console's and the recorded IRC host's), so that the owner keeps the console and no other
// user of the owner's nick can enrol as the owner. Returns how many went.
int ClearPrivileges(MySQL& db, const CleanupCriteria& criteria, const QString& ownerKey);

// The first row of a user key on any host (letter case aside), as the chat commands find a user.
std::optional<PrivilegeRow> FindFirstPrivilegeRow(MySQL& db, const QString& userKey);
// The row with this index rewritten in place with the user key, host and type given; its incognito
// mark falls back to the column's default.
void ReplacePrivilegeRow(MySQL& db, int index, const QString& userKey, const QString& host, const QString& type);
// The row with this index rewritten in place with every value given, the incognito mark included.
void ReplacePrivilegeRow(MySQL& db, const PrivilegeRow& row);
