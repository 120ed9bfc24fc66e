#pragma once
// The shipped patterns `system_commands` and `system_parameters`: the commands and parameters that
// no taught word may stand for. Values travel bound.

#include <QString>

class MySQL;

// True when a system command or a system parameter is spelt exactly as the word.
bool IsSystemCommandOrParameter(MySQL& db, const QString& word);
// True when a system command is the text (compared without regard to letter case).
bool IsSystemCommand(MySQL& db, const QString& text);
