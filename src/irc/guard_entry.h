#pragma once
// Where the IRC handlers call the channel guard (channel_guard.cpp).

#include <QString>

struct Core;

// The message rules on the current input (flood, then spam, then bad content, each when its option
// is on); true when the message is to be dropped (a flood or a quick repeat). Private messages are
// never guarded.
bool RunChannelGuard(Core& core);
// The join-flood and bad-nick rules for a user who joined the channel.
void RunJoinGuard(Core& core, const QString& nick, const QString& address, const QString& channel);
// The bad-nick rule on a nick change, on every channel where the user is; true when it kicked the
// user. Called once the user's record has moved to the new nick and before the tables follow: the
// user's channels are still filed under the old nick.
bool RunNickChangeGuard(Core& core, const QString& oldNick, const QString& newNick, const QString& address);
