#pragma once
// The boundary of every event handler: no exception crosses the Qt event loop. A handler's body
// that fails is reported the way the run-time error box did (logged, then shown through the dialog
// layer with the error icon, captioned with the application title), and the program stays able to
// take the next event.

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace Platform {

// Logs the failure of a handler and shows its message. Never throws.
void ReportHandlerError(const char* handlerName, const QString& message) noexcept;

// Runs rearm after a failed handler. Never throws.
void RunRearm(const char* handlerName, const std::function<void()>& rearm) noexcept;

// Runs body. When it throws, the error is reported and then rearm runs, so the timers the handler
// would have switched on again on its normal road are switched on. When body returns normally,
// rearm does not run: re-arming is then the body's own business, and running rearm as well would
// re-arm twice.
template <class F>
void Guarded(const char* handlerName, F&& body, std::function<void()> rearm = {}) noexcept {
  try {
    std::forward<F>(body)();
    return;
  } catch (const std::exception& error) {
    ReportHandlerError(handlerName, QString::fromUtf8(error.what()));
  } catch (...) {
    ReportHandlerError(handlerName, QStringLiteral("An unexpected error occurred."));
  }
  RunRearm(handlerName, rearm);
}

}  // namespace Platform
