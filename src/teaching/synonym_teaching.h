#pragma once
// Synonyms and corrections taught by chat (LearnSynonym "=" and EraseSynonym "<>" are steps of the
// pass, declared in teaching_stages.h): a definition goes to the command synonyms, the word and
// phrase synonyms or the corrections of misspelt words, and the owner may have the stored
// questions, answers, context keywords and event messages rewritten along with it.

#include <QString>

class MySQL;

// The text (upper-cased, brackets spelt "XX" and "YY") is a system parameter, a single blank or
// empty. The text itself is left as it is.
bool IsSystemParameter(MySQL& db, const QString& text);

// How far apart by edit distance a one-word definition's two sides may be and still be a
// correction, by the length of its right side.
int CorrectionDistanceTolerance(int rightLength);
