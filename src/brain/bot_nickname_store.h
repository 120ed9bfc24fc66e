#pragma once
// Statements of `words_ainicknames`, the bot's stored nicknames. Names travel in their user-key form
// and always bound; a failing statement throws DbError.

#include <QString>
#include <QStringList>

#include <optional>

class MySQL;

// Every stored name, in the order the rows come.
QStringList StoredBotNicknameKeys(MySQL& db);
// Whether a row holds this name.
bool BotNicknameKeyExists(MySQL& db, const QString& key);
void InsertBotNicknameKey(MySQL& db, const QString& key);
// Deletes the rows holding this name; false when there was none.
bool DeleteBotNicknameKey(MySQL& db, const QString& key);
// One stored name picked by the database at random; nothing while the table is empty.
std::optional<QString> RandomBotNicknameKey(MySQL& db);
