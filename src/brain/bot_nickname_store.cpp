/*
 * Each function runs a single statement on `words_ainicknames`, with names bound in the key form
 * the caller passes. Both readers take their names from the connection's current result, so no
 * other statement may run on it in between.
 */
#include "brain/bot_nickname_store.h"

#include "platform/query_component.h"

QStringList StoredBotNicknameKeys(MySQL& db) {
  QStringList keys;
  db.Open(QStringLiteral("SELECT `name` FROM `words_ainicknames`"));
  for (int i = 0; i < db.RowCount(); ++i) keys += db.Text(i, QStringLiteral("name"));
  return keys;
}

bool BotNicknameKeyExists(MySQL& db, const QString& key) {
  return db.Open(QStringLiteral("SELECT `name` FROM `words_ainicknames` WHERE `name` = ? LIMIT 1"), {key});
}

// The statement does not look for an existing row; BotNicknameKeyExists answers that beforehand.
void InsertBotNicknameKey(MySQL& db, const QString& key) {
  db.Execute(QStringLiteral("INSERT INTO `words_ainicknames` (`name`) VALUES (?)"), {key});
}

bool DeleteBotNicknameKey(MySQL& db, const QString& key) {
  return db.Execute(QStringLiteral("DELETE FROM `words_ainicknames` WHERE `name` = ?"), {key});
}

std::optional<QString> RandomBotNicknameKey(MySQL& db) {
  // Open is false when the table is empty, so the name is read only from a row that is there.
  if (!db.Open(QStringLiteral("SELECT `name` FROM `words_ainicknames` ORDER BY RAND() LIMIT 1"))) return std::nullopt;
  return db.Text(QStringLiteral("name"));
}
