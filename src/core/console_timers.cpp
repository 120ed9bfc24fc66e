#include "core/console_timers.h"

#include "platform/time_source.h"

namespace {
void Set(QTimer& timer, int nominalMs) { timer.setInterval(TimeSource::Ms(nominalMs)); }
}  // namespace

void ConsoleTimers::Configure(bool startAtLoad) {
  Set(SoftTerminator, 100);
  Set(MySQL_checker, 900000);
  Set(Timer2, 1500);
  Set(Timer1, 20000);
  Set(NLPtimer, 300);
  Set(MMASStarter, 1000);
  Set(irc_connector, 180000);
  Set(irc_ccheck, 30000);
  Set(joiner, 6000);
  Set(clssecurity, 30000);
  Set(scroolhelp, 20000);
  Set(safety_checker, 120000);
  Set(LonelyTimer, 60000);
  Set(UptimeOnline, 1000);
  // Given here as well, so that none ticks at 0 ms while its handler is not connected.
  Set(Timer5, 1500);
  Set(Timer6, 3000);
  Set(Timer3, 5000);
  Set(Timer4, 3000);
  Set(Iconic, 250);
  Set(DB_Restore, 1200);
  if (startAtLoad) {
    SoftTerminator.start();
    MySQL_checker.start();
    clssecurity.start();
    scroolhelp.start();
  }
}
