#pragma once
// SIGTERM and SIGINT end the program the way closing its main window does: the handler runs on the
// event loop, never inside the signal.

#include <functional>

namespace Platform {

// Calls onQuit on the thread of the event loop when SIGTERM or SIGINT arrives. Call once, after the
// application object exists.
void InstallQuitSignalHandler(std::function<void()> onQuit);

}  // namespace Platform
