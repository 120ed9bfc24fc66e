#pragma once
// `system_channels`: the channels the bot joins after its default channel, one row each, names with
// their "#". Names match without regard to letter case. The table is also the one the link probes
// read: it is always there and small.

#include <QString>
#include <QStringList>

#include <optional>

class MySQL;

// A row names the channel (letter case aside).
bool IsRegisteredChannel(MySQL& db, const QString& channel);
void RegisterChannel(MySQL& db, const QString& channel);
// Every registered channel, in the order the rows were added.
QStringList RegisteredChannels(MySQL& db);

// Reads one row: the statement of the link probes. A link that cannot run it throws DbError.
void ProbeChannelTable(MySQL& db);

// The owner's cleanup: no channel is registered any more.
void ClearChannels(MySQL& db);

// The registered channel's name as stored, when a row names the channel (letter case aside).
std::optional<QString> FindRegisteredChannel(MySQL& db, const QString& channel);
// Every row naming the channel (letter case aside) goes.
void UnregisterChannel(MySQL& db, const QString& channel);
