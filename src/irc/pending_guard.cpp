// The channel guard's entry points until the guard is built: nothing is counted, kicked or dropped.

#include "irc/guard_entry.h"

bool RunChannelGuard(Core&) { return false; }
void RunJoinGuard(Core&, const QString&, const QString&, const QString&) {}
bool RunNickChangeGuard(Core&, const QString&, const QString&, const QString&) { return false; }
