#pragma once
// The channel registry `system_channels`: the channels the bot joins after it has joined its
// default channel, one row each, names with their "#". Names match without regard to letter case.

#include <QString>
#include <QStringList>

struct Core;

// A row names the channel (letter case aside).
bool IsRegisteredChannel(Core& core, const QString& channel);
void RegisterChannel(Core& core, const QString& channel);
// Every registered channel, in the order the rows were added.
QStringList RegisteredChannels(Core& core);
