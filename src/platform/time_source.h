#pragma once
// One source for every timer interval and fixed hold of the program. MERIDANE_TIME_SCALE (default 1)
// scales them, so tests run the real sequences fast: 0.01 turns a 2000 ms wait into 20 ms.

#include <QDateTime>

namespace TimeSource {

double Scale();
// For tests; overrides the environment. A value that is not above 0 returns to the environment.
void SetScale(double scale);

// A nominal interval in milliseconds, scaled (never below 1 ms for a positive nominal value; 0 and
// below give 0).
int Ms(int nominalMs);

// Holds the calling thread for a nominal time without processing events: the fixed pauses of the
// program (probe retries, repair steps) hold the window still. A quit signal cuts the hold short:
// the program is ending, and nothing waits for the pause.
void Hold(int nominalMs);

// Waits a nominal time while the event loop keeps processing events (timers and user actions run).
void WaitProcessingEvents(int nominalMs);

// The wall clock, replaceable in tests.
QDateTime Now();
void SetNowForTests(const QDateTime& fixed);  // an invalid value returns to the real clock

// A millisecond tick count modulo 2^32: monotonic, counted from the system's start, so differences
// are taken modulo 2^32 as well.
quint32 TickCount();
// For tests of the wrap: added to every later tick count (modulo 2^32).
void SetTickOffsetForTests(quint32 offsetMs);

}  // namespace TimeSource
