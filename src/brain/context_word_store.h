#pragma once
// `words_context`: the taught context keywords, each stored upper case with a blank on each side.
// Values travel bound.

#include <QString>

class MySQL;
struct CleanupCriteria;

// The padded phrase is a taught context keyword (compared without regard to letter case).
bool IsContextKeyword(MySQL& db, const QString& paddedPhrase);

// The owner's cleanup: the keywords learned at the date and time or taught by the teacher, or every
// keyword. Returns how many rows went.
int ClearContextKeywords(MySQL& db, const CleanupCriteria& criteria);
