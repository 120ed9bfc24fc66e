#pragma once
// One source for every timer interval and fixed hold of the program. MERIDANE_TIME_SCALE (default 1)
// scales them, so tests run the real sequences fast: 0.01 turns a 2000 ms wait into 20 ms.

#include <QDateTime>

namespace TimeSource {

double Scale();
void SetScale(double scale);  // for tests; overrides the environment

// A nominal interval in milliseconds, scaled (never below 1 ms for a non-zero nominal value).
int Ms(int nominalMs);

// Holds the calling thread for a nominal time without processing events: the fixed pauses of the
// program (probe retries, repair steps) hold the window still.
void Hold(int nominalMs);

// Waits a nominal time while the event loop keeps processing events (timers and user actions run).
void WaitProcessingEvents(int nominalMs);

// The wall clock, replaceable in tests.
QDateTime Now();
void SetNowForTests(const QDateTime& fixed);  // an invalid value returns to the real clock

// A millisecond tick count modulo 2^32 (GetTickCount's stand-in).
quint32 TickCount();

}  // namespace TimeSource
