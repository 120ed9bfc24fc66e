/*
 * Calls each table's reader once and drops what it returns, because the calls are made for the
 * copies they leave in memory.
 */
#include "brain/brain_copies.h"

#include "brain/limited_pattern.h"
#include "brain/question_index.h"
#include "brain/synonym_store.h"
#include "brain/system_pattern_store.h"
#include "brain/word_list_store.h"

void ReadBrainCopies(MySQL& db) {
  for (const char* table : {"interface_q", "interface_s"}) QuestionIndex::Current(db, QString::fromLatin1(table));
  for (const SystemPatternTable table : {SystemPatternTable::Commands, SystemPatternTable::Parameters})
    SystemPatterns(db, table);
  for (const SynonymTable table :
       {SynonymTable::CommandSynonyms, SynonymTable::Corrections, SynonymTable::WordSynonyms})
    SynonymPatterns(db, table);
  // The mood words need one step more: each pattern is judged here, so its verdict is known before
  // a pass meets the word.
  for (const MoodWords list : {MoodWords::Positive, MoodWords::Negative})
    for (const WordPattern& row : ReadMoodWords(db, list)) IsAffordablePattern(row.pattern);
}
