#pragma once
// SIGTERM and SIGINT end the program the way closing its main window does: the quit action runs on
// the event loop, never inside the signal. Work that holds the event loop (a connection attempt, a
// wait between probes) asks QuitRequested between its steps and stops early, so the action runs
// within seconds at every stage of the program.

#include <functional>

namespace Platform {

// Catches SIGTERM and SIGINT from now on. The quit action is QCoreApplication::exit(0) until
// SetQuitAction names another. Call once, after the application object exists.
void InstallQuitSignalHandler();

// What a quit signal does, on the event loop's thread. When a signal came before, the new action
// runs as soon as the event loop does.
void SetQuitAction(std::function<void()> action);

// A quit signal has arrived. Safe from any thread at any time.
bool QuitRequested();

}  // namespace Platform
