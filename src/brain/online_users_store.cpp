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

QVector<std::optional<QString>> FindOnlineUsersByKeys(MySQL& db, const QStringList& wordKeys,
                                                       const QString& botKey) {
  QVector<std::optional<QString>> found(wordKeys.size());
  if (wordKeys.isEmpty()) return found;
  // One statement for all the words: each word's key a row of its own, compared with the server's
  // own collation as a statement per word would compare it.
  QStringList keyRows;
  QVariantList values;
  for (qsizetype i = 0; i < wordKeys.size(); ++i) {
    keyRows << QStringLiteral("SELECT %1 AS pos, ? AS word").arg(i);
    values << wordKeys[i];
  }
  values << botKey;
  if (!db.Open("SELECT k.pos, u.user FROM (" + keyRows.join(" UNION ALL ") +
                   ") AS k JOIN users_online AS u ON UPPER(u.user) = k.word WHERE k.word <> ? ORDER BY k.pos",
               values))
    return found;
  for (int row = 0; row < db.RowCount(); ++row) {
    std::optional<QString>& user = found[db.Int(row, "pos")];
    if (!user) user = db.Text(row, "user");
  }
  return found;
}
