#pragma once
// The boundary of every event handler: no exception crosses the Qt event loop. A handler's body
// that fails is reported (logged, then shown through the dialog layer with the error icon,
// captioned with the application title), and the program stays able to take the next event.

#include "platform/query_component.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace Platform {

// Logs the failure of a handler and shows its message. Never throws.
void ReportHandlerError(const char* handlerName, const QString& message) noexcept;

// What the program does when a brain statement of a handler failed, before anything is reported:
// its link probe, which starts the program's own server again when it has gone. The check answers
// true when the link explains the failure (it had to be brought back, or it is lost and the program
// ends with its own message). Set once by the program; none by default.
void SetBrainLinkCheck(std::function<bool()> check);
// Runs the check. False without one, or when the check itself fails. Never throws.
bool BrainLinkExplainsFailure() noexcept;

// Runs rearm after a failed handler. Never throws.
void RunRearm(const char* handlerName, const std::function<void()>& rearm) noexcept;

// Runs body. When it throws, the error is reported and then rearm runs, so the timers the handler
// would have switched on again on its normal road are switched on. When body returns normally,
// rearm does not run: re-arming is then the body's own business, and running rearm as well would
// re-arm twice.
// A failed brain statement that the link explains is not shown: one box per event would follow a
// lost server; the rearm runs all the same.
template <class F>
void Guarded(const char* handlerName, F&& body, std::function<void()> rearm = {}) noexcept {
  try {
    std::forward<F>(body)();
    return;
  } catch (const DbError& error) {
    if (!BrainLinkExplainsFailure()) ReportHandlerError(handlerName, QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
    ReportHandlerError(handlerName, QString::fromUtf8(error.what()));
  } catch (...) {
    ReportHandlerError(handlerName, QStringLiteral("An unexpected error occurred."));
  }
  RunRearm(handlerName, rearm);
}

}  // namespace Platform
