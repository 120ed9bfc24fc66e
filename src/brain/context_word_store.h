#pragma once
// `words_context`: the taught context keywords, each stored upper case with a blank on each side.
// Values travel bound.

#include <QString>
#include <QStringList>

#include <optional>

class MySQL;
struct CleanupCriteria;

// The padded phrase is a taught context keyword (compared without regard to letter case).
bool IsContextKeyword(MySQL& db, const QString& paddedPhrase);
// Whether a padded keyword fits its column.
bool ContextKeywordFits(const QString& padded);

// The first taught keyword, as stored, of the padded phrase's length that is the padded phrase, or,
// given words, that holds every one of them (each taken as the text it is) in any order.
std::optional<QString> FindContextKeyword(MySQL& db, const QString& paddedPhrase,
                                          const QStringList& anyOrderWords = {});

// The owner's cleanup: the keywords learned at the date and time or taught by the teacher, or every
// keyword. Returns how many rows went.
int ClearContextKeywords(MySQL& db, const CleanupCriteria& criteria);

// ---- Taught by chat: the keyword padded with a blank on each side ----
void InsertContextKeyword(MySQL& db, const QString& padded, const QString& owner, const QString& date,
                          const QString& time);
// Returns how many rows went.
int DeleteContextKeyword(MySQL& db, const QString& padded);
// Rewrites the whole words `oldWords` as `newWords` in every keyword; returns how many changed.
int RewriteContextKeywordWords(MySQL& db, const QString& oldWords, const QString& newWords);
