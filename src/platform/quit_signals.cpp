/*
 * Turns SIGTERM and SIGINT into a call on the Qt event loop. The handler sets a flag and writes
 * one byte to a socket pair; a notifier on the other end wakes the loop, which runs the current
 * quit action. The flag is never cleared, so an action set later can still answer an earlier
 * signal.
 */
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {

int signalPipe[2] = {-1, -1};
std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set inside a signal handler");

std::function<void()>& QuitAction() {
  static std::function<void()> action = [] { QCoreApplication::exit(0); };
  return action;
}

bool actionTaken = false;

void TakeQuitAction() {
  if (actionTaken) return;  // one request is enough; a second signal while closing is ignored
  actionTaken = true;
  if (QuitAction()) QuitAction()();
}

// Only async-signal-safe work belongs here: a lock-free store and write().
void OnSignal(int) {
  quitRequested.store(true);
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void InstallQuitSignalHandler() {
  if (signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char byte;
    [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
    // Later signals no longer wake the loop; a replacement action is reached through the timer in
    // SetQuitAction.
    notifier->setEnabled(false);
    TakeQuitAction();
  });
  // Installed last, so the socket pair exists before OnSignal can write to it.
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void SetQuitAction(std::function<void()> action) {
  QuitAction() = std::move(action);
  // A signal already handled by the earlier action is handled again by this one, once the loop runs.
  if (quitRequested.load() && actionTaken) {
    // Without this reset TakeQuitAction would return at once. If the byte is still unread,
    // actionTaken is false and the notifier itself runs the new action.
    actionTaken = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { TakeQuitAction(); });
  }
}

bool QuitRequested() { return quitRequested.load(); }

}  // namespace Platform
