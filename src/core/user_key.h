#pragma once
// The user key: a nick in the form every `user` column of the brain holds (users_banned aside).
// Eight characters that IRC allows in nicks become tokens of capital letters.

#include <QString>

// The characters a `user` column holds: no key is longer.
inline constexpr qsizetype kUserKeyChars = 512;

// Replaces each of "[", "]", "-", "_", "^", "`", "|", "\" by its token. A nick that itself spells a
// token (in any letter case) gets a "-" after that spelling's first letter, so that two nicks never
// share a key; the key of every other nick is the same as it always was.
// A key longer than its column is cut, and a digest of the whole key, in letter case as the brain
// compares keys, takes its last characters between "[" and "]", which no other key holds: so it
// stays the nick's own. Such a key cannot be read back; the nick it was made from is remembered
// for the rest of the run.
QString EncodeUserKey(const QString& nick);
// The nick back from its key: each token becomes its character, each escaped spelling the nick's.
// For a cut key, the nick remembered for it, or nothing when this run has not seen it: a cut key is
// never taken for a nick.
QString DecodeUserKey(const QString& key);
// The key was cut to fit its column.
bool IsCutUserKey(const QString& key);
