#pragma once
// The answer queue (MMAS): every reply of the bot is queued whole as one TMMAS, becomes the
// addressee's `mmas` row when that user has no answer running, and goes out one line per tick of
// `MultiLineAnswering`, paced by the number of lines left. QueueMmasAnswer and StartMmas are
// declared with the other entry points in dialogue/stages.h.

#include <QString>

struct Core;

// Handler of `MMASStarter`: a one-shot retry of StartMmas.
void MMASStarterTimer(Core& core);
// One tick of `MultiLineAnswering`: the next line of the first unfinished answer. Throws on
// failure; *lineTaken turns true once the line is taken off its row, from which point a failure
// must not stop the queue.
void MultiLineAnsweringTimer(Core& core, bool* lineTaken = nullptr);
// Connects `MultiLineAnswering` and `MMASStarter` to their handlers, each behind the error guard,
// and gives `MultiLineAnswering` its interval before the first line.
void InstallMultiLineAnsweringHandlers(Core& core);

// Switches `MultiLineAnswering` on unless it runs already or a line waits for its typing pause.
void SwitchOnMultiLineAnswering(Core& core);

// The answer as its row's phrase: every line followed by one "#", the blanks around them gone.
QString MmasPhrase(const QString& answer);
// Nominal pause before the next tick when `linesLeft` lines of the row remain, this one included.
int MmasLinePause(int linesLeft, bool typingSimulation);
