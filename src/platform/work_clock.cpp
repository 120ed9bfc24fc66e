/*
 * Measures elapsed time and the calling thread's processor time from a common start, and prints
 * both when the environment asks for it.
 */
#include "platform/work_clock.h"

#include <QString>

#include <cstdio>
#include <ctime>

namespace {

qint64 ThreadProcessorUs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

bool WorkClock::Enabled() {
  static const bool enabled = qEnvironmentVariable("MERIDANE_PASS_CLOCK") == QLatin1String("1");
  return enabled;
}

WorkClock::WorkClock() { Restart(); }

void WorkClock::Restart() {
  wall_.start();
  processorStartUs_ = ThreadProcessorUs();
}

qint64 WorkClock::WallUs() const { return wall_.nsecsElapsed() / 1000; }

// Meaningful only on the thread that last called Restart(): the clock counts per thread, so
// readings from two threads have no common start.
qint64 WorkClock::ProcessorUs() const { return ThreadProcessorUs() - processorStartUs_; }

void WorkClock::Print(const char* what) const {
  if (!Enabled()) return;
  std::fprintf(stderr, "%s: %lld us, processor %lld us\n", what, static_cast<long long>(WallUs()),
               static_cast<long long>(ProcessorUs()));
  std::fflush(stderr);
}
