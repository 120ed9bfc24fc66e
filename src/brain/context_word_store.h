#pragma once
// `words_context`: the taught context keywords, each stored upper case with a blank on each side.
// Values travel bound.

#include <QString>

class MySQL;

// The padded phrase is a taught context keyword (compared without regard to letter case).
bool IsContextKeyword(MySQL& db, const QString& paddedPhrase);
