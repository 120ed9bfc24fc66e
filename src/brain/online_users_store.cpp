#include "brain/online_users_store.h"

#include "platform/query_component.h"

void InsertOnlineUser(MySQL& db, const QString& user, const QString& channel) {
  db.Execute("INSERT INTO users_online (user, channel) VALUES (?, ?)", {user, channel});
}

void DeleteOnlineUser(MySQL& db, const QString& userKey, const QString& channel) {
  db.Execute("DELETE FROM users_online WHERE user = ? AND channel = ?", {userKey, channel});
}

void DeleteOnlineUserEverywhere(MySQL& db, const QString& userKey) {
  db.Execute("DELETE FROM users_online WHERE user = ?", {userKey});
}

void DeleteChannelUsers(MySQL& db, const QString& channel) {
  db.Execute("DELETE FROM users_online WHERE channel = ?", {channel});
}

QStringList ChannelsOfOnlineUser(MySQL& db, const QString& userKey) {
  QStringList channels;
  db.Open("SELECT DISTINCT channel FROM users_online WHERE user = ?", {userKey});
  for (int i = 0; i < db.RowCount(); ++i) channels << db.Text(i, "channel");
  return channels;
}

void TruncateUsersOnline(MySQL& db) { db.Execute("TRUNCATE TABLE users_online"); }

void RenameOnlineUser(MySQL& db, const QString& oldKey, const QString& newKey) {
  db.Execute("UPDATE users_online SET user = ? WHERE user = ?", {newKey, oldKey});
}

int CountChannelUsers(MySQL& db, const QString& channel) {
  db.Open("SELECT COUNT(*) AS users FROM users_online WHERE channel = ?", {channel});
  return db.Int("users");
}

std::optional<QString> FindOtherOnlineUser(MySQL& db, const QString& botKey, const QString& userKey,
                                           const QString& ownerKey) {
  if (!db.Open("SELECT user FROM users_online WHERE user <> ? AND user <> ? AND user <> ? "
               "ORDER BY RAND() LIMIT 1",
               {botKey, userKey, ownerKey}))
    return std::nullopt;
  return db.Text("user");
}

std::optional<QString> FindOnlineUserByKey(MySQL& db, const QString& wordKey, const QString& botKey) {
  if (!db.Open("SELECT user FROM users_online WHERE UPPER(user) = ? AND ? <> ? LIMIT 1",
               {wordKey, wordKey, botKey}))
    return std::nullopt;
  return db.Text("user");
}
