#pragma once
// `users_banned`: one row per ban mask the channel guard set; `user` is the nick as received, not
// a user key. Values travel bound.

#include <QString>

class MySQL;
struct CleanupCriteria;

// Records the mask unless a row holds it already (that row stays as it is). True when recorded.
bool RecordBanMask(MySQL& db, const QString& nick, const QString& mask, const QString& banType,
                   const QString& date, const QString& time);

// The owner's cleanup: the bans of the nick (as typed), or every ban. Returns how many rows went.
int ClearBans(MySQL& db, const CleanupCriteria& criteria);
