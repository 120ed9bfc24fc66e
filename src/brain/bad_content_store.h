#pragma once
// `words_bc`: the bad-content words, compared in upper case. The table keeps a live checksum, so a
// reader can hold the words and read them again only when the table changed.

#include <QString>
#include <QStringList>

#include <optional>

class MySQL;
struct CleanupCriteria;

// Every word as stored.
QStringList ReadBadContentWords(MySQL& db);
// The table's live checksum; nullopt when the table keeps none (a brain made before it did).
std::optional<quint64> BadContentChecksum(MySQL& db);

// The owner's cleanup: the words learned at the date and time or taught by the teacher, or every
// word. Returns how many rows went.
int ClearBadContentWords(MySQL& db, const CleanupCriteria& criteria);

// The first stored word equal to the word in upper case (the word as stored).
std::optional<QString> FindBadContentWord(MySQL& db, const QString& word);
// Every row whose word is the word in upper case.
void EraseBadContentWord(MySQL& db, const QString& word);
// A new word (stored as given) with the day "yyyy.mm.dd", the time "hh:mm" and its teacher's key.
void InsertBadContentWord(MySQL& db, const QString& word, const QString& date, const QString& time,
                          const QString& ownerKey);
