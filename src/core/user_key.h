#pragma once
// The user key: a nick in the form every `user` column of the brain holds (users_banned aside).
// Eight characters that IRC allows in nicks become tokens of capital letters.

#include <QString>

// Replaces each of "[", "]", "-", "_", "^", "`", "|", "\" by its token, in that order.
QString EncodeUserKey(const QString& nick);
// Replaces each token by its character, in the same order.
QString DecodeUserKey(const QString& key);
