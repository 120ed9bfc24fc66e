#pragma once
// Output preparation: what turns a stored answer line (upper case, blank-padded, with tags) into
// the line a user reads. Delivery and the kick and quit texts run the text in upper case through
// ReplaceOutputSynonyms, then in lower case through PrepareOutput (both declared in stages.h, with
// CountBrainTables). The steps below work on core.state.OutputText.

#include "dialogue/stages.h"

#include <QString>

// A web link cut out of the output while the rest of the line is tidied: the scheme stays in the
// text as a placeholder, the link waits here (both lower case).
struct OutputLink {
  bool HasLink = false;
  QString LinkText;
  QString LinkScheme;
};

// Cuts the first link (by scheme: https:, http:, ftps:, ftp:, then www) out of the text.
OutputLink ProtectOutputLink(Core& core);

// Restores the taught case-sensitive groups of words, then the single words.
void ApplyCaseSensitiveWords(Core& core);

// Gives every word of the text a blank of its own on each side.
void ProtectOutputParameters(Core& core);
