/*
 * Keeps users_online rows by encoded user key and channel, with values bound rather than pasted
 * into the SQL; a delete or update that matches no row changes nothing.
 */
#include "irc/online_users_store.h"

#include "platform/query_component.h"

void InsertOnlineUser(MySQL& db, const QString& userKey, const QString& channel) {
  db.Execute("INSERT INTO users_online (user, channel) VALUES (?, ?)", {userKey, channel});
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

// The new key is bound first because SET stands before WHERE; swapped, the statements would look
// for rows already renamed.
void RenameUserKeyRows(MySQL& db, const QString& oldKey, const QString& newKey) {
  db.Execute("UPDATE users_online SET user = ? WHERE user = ?", {newKey, oldKey});
  db.Execute("UPDATE lastphrase_ai SET user = ? WHERE user = ?", {newKey, oldKey});
  db.Execute("UPDATE lastphrase_user SET user = ? WHERE user = ?", {newKey, oldKey});
}

