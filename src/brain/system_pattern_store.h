#pragma once
// The shipped patterns `system_commands` and `system_parameters`: the commands and operators a
// phrase may carry, and the tags and parameters of answers, which no taught word may stand for.
// The patterns spell "[" and "]" as "XX" and "YY", so a phrase is matched against them in that
// spelling too. Values travel bound.

#include "brain/pattern_index.h"

#include <QString>

class MySQL;

enum class SystemPatternTable { Commands, Parameters };

// The table's patterns in memory, up to date, in table order, matched upper-cased.
const PatternIndex& SystemPatterns(MySQL& db, SystemPatternTable table);
// The table's name in the brain.
QString SystemPatternTableName(SystemPatternTable table);

// The text as the patterns spell brackets: every "[" written "XX" and every "]" "YY".
QString SpellCommandBrackets(const QString& text);
// The way back: "XX" to "[" from the left, "YY" to "]" from the right, so that a bracket next to
// a word beginning with X or ending in Y ("[STOPLONELY]") comes back where it stood.
QString UnspellCommandBrackets(const QString& text);

// True when a system command or a system parameter is spelt exactly as the word.
bool IsSystemCommandOrParameter(MySQL& db, const QString& word);
// True when a system command is the text (compared without regard to letter case).
bool IsSystemCommand(MySQL& db, const QString& text);

// True when a pattern of the table matches somewhere in the text, which is given with its
// brackets already spelt as the patterns spell them.
bool SystemPatternMatches(MySQL& db, SystemPatternTable table, const QString& speltText);
