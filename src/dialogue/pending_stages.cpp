// Steps of the pass that are not built yet: each does nothing, so the pass runs through.

#include "dialogue/stages.h"

#include "core/core.h"

void ProcessChatCommands(Core&) {}
