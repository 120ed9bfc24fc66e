#pragma once
// The synonym tables: `words_cmd_syn` (command synonyms), `words_correction` (corrections of
// misspelt words) and `words_relationship` (word and phrase synonyms). Each row holds a pattern
// (`indefinite`) and the text that stands for it (`definite`). Values travel bound.

#include "brain/pattern_index.h"

#include <QString>
#include <QVector>

class MySQL;
struct CleanupCriteria;

enum class SynonymTable { CommandSynonyms, Corrections, WordSynonyms };

// The table's name in the brain.
QString SynonymTableName(SynonymTable table);
// Whether both sides of a definition fit the table's columns.
bool DefinitionFits(SynonymTable table, const QString& indefinite, const QString& definite);

// The table's rows in memory, up to date, in the order dictionary substitution looks them up:
// command and word synonyms the longest pattern first, corrections in the order they were taught.
const PatternIndex& SynonymPatterns(MySQL& db, SynonymTable table);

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

// ---- Definitions taught by chat ----
// Sides are compared with the whole column value, letter case aside (the column's collation).
// Each insert and delete keeps the in-memory copy of its table current without reading it again.

bool HasIndefinite(MySQL& db, SynonymTable table, const QString& text);
bool HasDefinite(MySQL& db, SynonymTable table, const QString& text);
bool HasDefinition(MySQL& db, SynonymTable table, const QString& indefinite, const QString& definite);
void InsertDefinition(MySQL& db, SynonymTable table, const QString& indefinite, const QString& definite,
                      const QString& owner, const QString& date, const QString& time);
// Returns how many rows went.
int DeleteDefinitions(MySQL& db, SynonymTable table, const QString& indefinite, const QString& definite);

// Numbered rows for the load test: row i (from 1 to count, at most 50000) holds the two prefixes
// each followed by i, with the day and time learned and the teacher given.
struct NumberedWordRows {
  QString indefinitePrefix;
  QString definitePrefix;
  QString date;
  QString time;
  QString owner;
  int count = 0;
};
void InsertNumberedDefinitions(MySQL& db, SynonymTable table, const NumberedWordRows& rows);
