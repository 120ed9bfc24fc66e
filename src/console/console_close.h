#pragma once
// The main console's closing (`TForm1.FormClose`): stop the bot, tidy the online users, keep the
// local input history and the options, then hold the window a moment before the program ends.

#include <functional>

class Settings;
struct ConsoleSeams;

// The history to keep is the settings' LocalInputHistory, which the additional console keeps up to
// date. `repaintCloseButton` is the form's own step before the options are written.
void CloseMainConsole(Settings& settings, const ConsoleSeams& seams,
                      const std::function<void()>& repaintCloseButton = {});
