/*
 * Adds and clears users_online rows with bound values, storing the user text exactly as passed,
 * without turning it into a user key.
 */
#include "irc/online_users.h"

#include "core/core.h"

void AddOnlineUser(Core& core, const QString& user, const QString& channel) {
  core.db.Execute(QStringLiteral("INSERT INTO users_online (user, channel) VALUES (?, ?)"),
                  {user, channel});
}

void RemoveChannelOnlineUsers(Core& core, const QString& channel) {
  core.db.Execute(QStringLiteral("DELETE FROM users_online WHERE channel = ?"), {channel});
}

// In MySQL, TRUNCATE commits implicitly and cannot be rolled back.
void TruncateUsersOnline(Core& core) { core.db.Execute(QStringLiteral("TRUNCATE TABLE users_online")); }
