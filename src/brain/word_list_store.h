#pragma once
// The taught word lists: positive and negative words (regular-expression patterns that rate the
// user's mood) and the case-sensitive words and word groups (spellings whose letter case output
// restores). Values travel bound.

#include <QString>
#include <QVector>

#include <optional>
#include <utility>

class MySQL;
struct CleanupCriteria;

enum class MoodWords { Positive, Negative };

struct WordPattern {
  int index = 0;
  QString pattern;
};

// Every row of the list, in the table's own order. The rows are kept in memory and read again only
// when the table's live checksum moved (whoever changed it).
QVector<WordPattern> ReadMoodWords(MySQL& db, MoodWords list);
// The pattern of the first row (the table's own order) that matches the phrase, leaving out the
// rows named in `skipped`, a comma-separated list of `index` values: the server never compiles
// their patterns.
std::optional<QString> FindMoodWordIn(MySQL& db, MoodWords list, const QString& skipped,
                                      const QString& phrase);
// FindMoodWordIn for both lists at once, in one statement: the positive and the negative word.
std::pair<std::optional<QString>, std::optional<QString>> FindMoodWordsIn(MySQL& db,
                                                                          const QString& skippedPositive,
                                                                          const QString& skippedNegative,
                                                                          const QString& phrase);

// One stored spelling whose upper-case form stands in the probe, compared as plain text: a stored
// spelling is a word, never a pattern.
std::optional<QString> FindCaseSensitiveGroup(MySQL& db, const QString& probe);
std::optional<QString> FindCaseSensitiveWord(MySQL& db, const QString& probe);

// The owner's cleanup of the word lists by the date and time learned or the teacher: positive or
// negative words, case-sensitive words (`words_cs`) and word groups (`words_css`). Each returns how
// many rows went.
int ClearMoodWords(MySQL& db, MoodWords list, const CleanupCriteria& criteria);
int ClearCaseSensitiveWords(MySQL& db, const CleanupCriteria& criteria);
int ClearCaseSensitiveGroups(MySQL& db, const CleanupCriteria& criteria);

// ---- Word lists taught by chat ----
// An entry is compared with the whole column value, letter case aside (the column's collation).

bool HasMoodWord(MySQL& db, MoodWords list, const QString& pattern);
void InsertMoodWord(MySQL& db, MoodWords list, const QString& pattern, const QString& owner,
                    const QString& date, const QString& time);
// Returns how many rows went.
int DeleteMoodWords(MySQL& db, MoodWords list, const QString& pattern);

// A case-sensitive word (`words_cs`) or group of words (`words_css`), stored as typed with a blank
// on each side.
enum class CaseSensitiveList { Words, Groups };
bool HasCaseSensitiveEntry(MySQL& db, CaseSensitiveList list, const QString& padded);
void InsertCaseSensitiveEntry(MySQL& db, CaseSensitiveList list, const QString& padded,
                              const QString& owner, const QString& date, const QString& time);
int DeleteCaseSensitiveEntries(MySQL& db, CaseSensitiveList list, const QString& padded);

// Whether an entry fits its list's column.
bool MoodWordFits(MoodWords list, const QString& pattern);
bool CaseSensitiveEntryFits(CaseSensitiveList list, const QString& padded);
