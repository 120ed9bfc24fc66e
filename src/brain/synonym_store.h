#pragma once
// The synonym tables: `words_relationship`, a word or phrase (`definite`) and the pattern that
// stands for it (`indefinite`). Values travel bound.

#include <QString>
#include <QVector>

class MySQL;

struct OutputSynonym {
  QString indefinite;
  QString definite;
};
// The words_relationship rows whose `definite` is the word, in random order.
QVector<OutputSynonym> FindOutputSynonyms(MySQL& db, const QString& word);
