#pragma once
// The bot's side of `users_online`: its own row for each channel it is on (the nick as typed, not
// in user-key form), a channel's rows when it leaves, and the whole table when the link goes.
// The rows of other users are written by the intake's join, part, quit and names handling.

#include <QString>

struct Core;

void AddOnlineUser(Core& core, const QString& user, const QString& channel);
void RemoveChannelOnlineUsers(Core& core, const QString& channel);
void TruncateUsersOnline(Core& core);
