#pragma once
// The synonym tables: `words_relationship`, a word or phrase (`definite`) and the pattern that
// stands for it (`indefinite`). Values travel bound.

#include <QString>
#include <QVector>

class MySQL;
struct CleanupCriteria;

struct OutputSynonym {
  QString indefinite;
  QString definite;
};
// The words_relationship rows whose `definite` is the word, in random order.
QVector<OutputSynonym> FindOutputSynonyms(MySQL& db, const QString& word);

// The owner's cleanup of the taught synonyms (`words_relationship`), corrections
// (`words_correction`) and command synonyms (`words_cmd_syn`), by the date and time learned or the
// teacher. Each returns how many rows went.
int ClearWordSynonyms(MySQL& db, const CleanupCriteria& criteria);
int ClearCorrections(MySQL& db, const CleanupCriteria& criteria);
int ClearCommandSynonyms(MySQL& db, const CleanupCriteria& criteria);
