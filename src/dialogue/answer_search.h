#pragma once
// The answer search: the current input's phrase looked up among the learned questions of its
// interface table, strictest match first, with Mixed Word Recognition and Advanced Data Matching
// as the options allow, and a second attempt on the context keyword alone for a contextual input.
// SearchAnswer (declared with the other steps in stages.h) writes Answered, ResponseText,
// DatabaseMatch, MatchedQuestion, MatchedFromDatabase, AnsweredByAdm and the user's
// lastphrase_user row.

#include "dialogue/stages.h"
