#pragma once
// The special inputs and in-dialogue commands (their stages are declared with the other steps of
// the pass in dialogue/stages.h).

#include <QString>

// The answer to a hidden credits phrase: the product's credits, lines joined by " # ".
QString CreditsAnswer();
