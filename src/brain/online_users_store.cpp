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
  db.Open("SELECT COUNT(*) AS users FROM users_online WHERE channel = ?", {channel}, {"users_online"});
  return db.Int("users");
}

std::optional<QString> FindOtherOnlineUser(MySQL& db, const QString& botKey, const QString& userKey,
                                           const QString& ownerKey) {
  if (!db.Open("SELECT user FROM users_online WHERE user <> ? AND user <> ? AND user <> ? "
               "ORDER BY RAND() LIMIT 1",
               {botKey, userKey, ownerKey}, {"users_online"}))
    return std::nullopt;
  return db.Text("user");
}

QVector<std::optional<QString>> FindOnlineUsersByKeys(MySQL& db, const QStringList& wordKeys,
                                                       const QString& botKey) {
  QVector<std::optional<QString>> found(wordKeys.size());
  if (wordKeys.isEmpty()) return found;
  // One statement for all the words, over the online users whose key equals one of them: a column
  // per word tells whether the row's key equals that word, compared with the server's own collation
  // as a statement per word would compare it, and whether the word is not the bot's key. (Read this
  // way the server neither builds a table of the words nor sorts the rows.)
  QStringList matches;
  QStringList keys;
  QVariantList values;
  for (qsizetype i = 0; i < wordKeys.size(); ++i) {
    matches << QStringLiteral("(UPPER(user) = ? AND ? <> ?) AS m%1").arg(i);
    values << wordKeys[i] << wordKeys[i] << botKey;
  }
  for (qsizetype i = 0; i < wordKeys.size(); ++i) {
    keys << QStringLiteral("?");
    values << wordKeys[i];
  }
  if (!db.Open("SELECT user, " + matches.join(", ") + " FROM users_online WHERE UPPER(user) IN (" +
                   keys.join(", ") + ")",
               values, {"users_online"}))
    return found;
  for (int row = 0; row < db.RowCount(); ++row) {
    for (qsizetype i = 0; i < wordKeys.size(); ++i) {
      std::optional<QString>& user = found[i];
      if (!user && db.Int(row, QStringLiteral("m%1").arg(i)) == 1) user = db.Text(row, "user");
    }
  }
  return found;
}
