#pragma once
// The user key: a nick in the form every `user` column of the brain holds (users_banned aside).
// Eight characters that IRC allows in nicks become tokens of capital letters.

#include <QString>

// Replaces each of "[", "]", "-", "_", "^", "`", "|", "\" by its token. A nick that itself spells a
// token (in any letter case) gets a "-" after that spelling's first letter, so that two nicks never
// share a key; the key of every other nick is the same as it always was.
QString EncodeUserKey(const QString& nick);
// The nick back from its key: each token becomes its character, each escaped spelling the nick's.
QString DecodeUserKey(const QString& key);
