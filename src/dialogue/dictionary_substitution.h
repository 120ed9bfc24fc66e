#pragma once
// Dictionary substitution (ApplyCommandSynonyms, ApplyCorrections and ApplyWordSynonyms, declared
// in dialogue/stages.h) and the helpers it shares with the stages around it.

#include <QString>

struct Core;
class PatternIndex;

// Sets the system commands, parameters and operators of the working phrase apart with blanks:
// every blank doubled and one added at each end, so that each word has a blank of its own on both
// sides. Letters "XX" and "YY" of the phrase come back as "[" and "]".
void ProtectSystemCommands(Core& core);

// 1 when the working phrase carries the context link, "=" or "#", or a system command or parameter.
int IsSystemCommandPhrase(Core& core);

// The two Latvian forms of a text: Latvian letters as letter pairs, and letter pairs as Latvian
// letters. Both are the text itself outside Latvian language mode.
struct LatvianVariants {
  QString digraphs;
  QString letters;
};
LatvianVariants MakeLatvianVariants(Core& core, const QString& text);

// Names on the console, once per pass and table, the stored patterns that are no valid regular
// expression and so are left out of every lookup. `kind` says what a row is ("word synonym").
void NameUnusablePatterns(Core& core, const QString& table, const PatternIndex& patterns,
                          const QString& kind);
