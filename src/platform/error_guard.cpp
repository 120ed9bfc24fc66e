/*
 * Carries out the steps Guarded takes after a handler has thrown: ask the link check about a
 * failed brain statement, report the error, re-arm. Each step catches its own exceptions, so a
 * failure in one does not keep the next from running. The check is shared state, empty until
 * SetBrainLinkCheck is called.
 */
#include "platform/error_guard.h"

#include "platform/dialogs.h"
#include "platform/log_sink.h"

namespace Platform {
namespace {

// Reporting must not throw out of the guard it belongs to; a failure here is only logged.
template <class F>
void Quietly(F&& step) noexcept {
  try {
    step();
  } catch (...) {
    // Logging can throw too, and an exception leaving this noexcept function would end the program
    // through std::terminate.
    try {
      LogSink::Write("Error guard: reporting a handler's error failed as well.");
    } catch (...) {
    }
  }
}

}  // namespace

void ReportHandlerError(const char* handlerName, const QString& message) noexcept {
  Quietly([&] {
    LogSink::Write(QStringLiteral("Error in %1: %2").arg(QString::fromUtf8(handlerName), message));
  });
  // Guarded separately from the log write, so the box is still shown when logging fails.
  Quietly([&] {
    Dialogs::Show(Dialogs::Request{Dialogs::ApplicationTitle(), message, Dialogs::Icon::Error,
                                   {Dialogs::Answer::Ok}, Dialogs::Answer::Ok});
  });
}

namespace {
std::function<bool()>& BrainLinkCheck() {
  static std::function<bool()> check;
  return check;
}
}  // namespace

void SetBrainLinkCheck(std::function<bool()> check) { BrainLinkCheck() = std::move(check); }

bool BrainLinkExplainsFailure() noexcept {
  if (!BrainLinkCheck()) return false;
  try {
    return BrainLinkCheck()();
  } catch (...) {
    Quietly([] { LogSink::Write("Error guard: the brain link check failed as well."); });
    // False makes Guarded report the original error instead of dropping it.
    return false;
  }
}

void RunRearm(const char* handlerName, const std::function<void()>& rearm) noexcept {
  if (!rearm) return;
  try {
    rearm();
  } catch (const std::exception& error) {
    Quietly([&] {
      LogSink::Write(QStringLiteral("Error while re-arming %1: %2")
                         .arg(QString::fromUtf8(handlerName), QString::fromUtf8(error.what())));
    });
  } catch (...) {
    Quietly([&] {
      LogSink::Write(QStringLiteral("Error while re-arming %1.").arg(QString::fromUtf8(handlerName)));
    });
  }
}

}  // namespace Platform
