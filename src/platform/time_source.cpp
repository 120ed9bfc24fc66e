/*
 * Scales the program's waits and serves its clocks. Hold() and WaitProcessingEvents() pass their
 * nominal time through Ms(), which multiplies it by Scale(): the override if one is set, otherwise
 * the environment's factor. The override and tick offset are atomics; the replaceable date is
 * guarded by nowMutex.
 */
#include "platform/time_source.h"

#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>

namespace TimeSource {
namespace {

// A hold looks for a quit signal this often.
constexpr qint64 kHoldSliceMs = 50;

std::atomic<double> scaleOverride{0};
std::atomic<quint32> tickOffset{0};

std::mutex nowMutex;
QDateTime& FixedNow() {
  static QDateTime fixed;
  return fixed;
}

double EnvironmentScale() {
  // Read once, on the first call made without an override; a later change of the variable has no
  // effect.
  static const double scale = [] {
    bool ok = false;
    const double value = qEnvironmentVariable("MERIDANE_TIME_SCALE").toDouble(&ok);
    return ok && value > 0 && std::isfinite(value) ? value : 1.0;
  }();
  return scale;
}

}  // namespace

double Scale() {
  const double forced = scaleOverride.load();
  return forced > 0 ? forced : EnvironmentScale();
}

void SetScale(double scale) { scaleOverride.store(scale > 0 && std::isfinite(scale) ? scale : 0); }

int Ms(int nominalMs) {
  if (nominalMs <= 0) return 0;
  // At scale 0.01 a nominal 2000 gives 20, while 10 gives 0.1, rounds to 0 and is raised to 1.
  const double scaled = std::round(nominalMs * Scale());
  return int(std::clamp(scaled, 1.0, double(INT_MAX)));
}

void Hold(int nominalMs) {
  QDeadlineTimer deadline(Ms(nominalMs), Qt::PreciseTimer);
  // A 120 ms hold sleeps about 50, 50 and 20 ms, with a look for a quit signal before each slice.
  while (!deadline.hasExpired() && !Platform::QuitRequested())
    QThread::msleep(ulong(qMin<qint64>(deadline.remainingTime(), kHoldSliceMs)));
}

void WaitProcessingEvents(int nominalMs) {
  const int ms = Ms(nominalMs);
  if (!QCoreApplication::instance()) {
    // Passes the nominal time on, because Hold() does the scaling itself.
    Hold(nominalMs);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

QDateTime Now() {
  {
    std::lock_guard lock(nowMutex);
    if (FixedNow().isValid()) return FixedNow();
  }
  return QDateTime::currentDateTime();
}

void SetNowForTests(const QDateTime& fixed) {
  std::lock_guard lock(nowMutex);
  FixedNow() = fixed;
}

quint32 TickCount() {
  // A timer started now sits at the current point of the monotonic clock, whose reference is the
  // system's start.
  QElapsedTimer now;
  now.start();
  // Cast and addition both wrap modulo 2^32: a count of 4294967290 with an offset of 10 gives 4.
  return quint32(now.msecsSinceReference()) + tickOffset.load();
}

void SetTickOffsetForTests(quint32 offsetMs) { tickOffset.store(offsetMs); }

}  // namespace TimeSource
