#pragma once
// The statements of the IRC events: `users_online` rows, and the renames of a user key in the
// per-user tables when a user changes nick. Values are always bound, never pasted.

#include <QString>

#include <optional>

class MySQL;

void InsertOnlineUser(MySQL& db, const QString& userKey, const QString& channel);
// The user's row of one channel.
void DeleteOnlineUser(MySQL& db, const QString& userKey, const QString& channel);
// The user's rows of every channel.
void DeleteOnlineUserEverywhere(MySQL& db, const QString& userKey);
// Every row of one channel (the bot is no longer there).
void DeleteChannelUsers(MySQL& db, const QString& channel);

// `users_online`, `lastphrase_ai` and `lastphrase_user`: rows of the old key take the new key.
void RenameUserKeyRows(MySQL& db, const QString& oldKey, const QString& newKey);

