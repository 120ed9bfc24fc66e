#pragma once
// `users_online`: one row per user present in a channel. The IRC link writes the rows (its own nick
// as typed, everyone else as a user key); the dialogue engine reads them. Values travel bound.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class MySQL;

void InsertOnlineUser(MySQL& db, const QString& user, const QString& channel);
// The user's row of one channel.
void DeleteOnlineUser(MySQL& db, const QString& userKey, const QString& channel);
// The user's rows of every channel.
void DeleteOnlineUserEverywhere(MySQL& db, const QString& userKey);
// Every row of one channel (the bot is no longer there).
void DeleteChannelUsers(MySQL& db, const QString& channel);
// The channels where the user is, each once.
QStringList ChannelsOfOnlineUser(MySQL& db, const QString& userKey);
// Every row: nobody is known to be online.
void TruncateUsersOnline(MySQL& db);
// The rows of the old key take the new key (a nick change).
void RenameOnlineUser(MySQL& db, const QString& oldKey, const QString& newKey);

// The rows of one channel.
int CountChannelUsers(MySQL& db, const QString& channel);
// One online user, at random, whose key is none of the given keys.
std::optional<QString> FindOtherOnlineUser(MySQL& db, const QString& botKey, const QString& userKey,
                                           const QString& ownerKey);
// For each word's key, position for position: the stored name of an online user whose key equals
// it (compared without regard to letter case), unless it is the bot's own key: the bot is never
// taken for a user that a message talks about.
QVector<std::optional<QString>> FindOnlineUsersByKeys(MySQL& db, const QStringList& wordKeys,
                                                       const QString& botKey);
