#pragma once
// The main console's timers: the scheduler of the whole program. They live in the engine (QTimer is
// no widget) so that every handler runs and is tested without a window. Intervals are nominal and
// scaled through TimeSource.

#include <QTimer>

struct ConsoleTimers {
  QTimer SoftTerminator;      // 100 ms, start-up step 1, enabled at load
  QTimer MySQL_checker;       // 15 min, the periodic database probe, enabled at load
  QTimer Timer2;              // 1.5 s, start-up step 2
  QTimer Timer1;              // 20 s, offline reminder
  QTimer Timer5;              // monthly update check
  QTimer Timer6;              // 3 s, unpacks a downloaded update
  QTimer Timer3;              // 5 s, hands over to the updater
  QTimer NLPtimer;            // 300 ms, one input per tick
  QTimer MultiLineAnswering;  // answer lines
  QTimer MMASStarter;         // 1 s, retries a queued answer
  QTimer LonelyTimer;         // Lonely Talking
  QTimer irc_connector;       // 3 min, reconnect
  QTimer irc_ccheck;          // 30 s, connection check
  QTimer joiner;              // 6 s, joins after connecting
  QTimer clssecurity;         // 30 s, confirmation key, enabled at load
  QTimer scroolhelp;          // 20 s, hint line, enabled at load
  QTimer safety_checker;      // unsafe-configuration reminder
  QTimer Iconic;              // tray icon flash
  QTimer Timer4;
  QTimer UptimeOnline;        // online clock
  QTimer DB_Restore;
  QTimer DB_Export;
  QTimer DB_Import;

  // Sets every interval (scaled) and the single-shot handlers' mode; enables the four timers that
  // run from the moment the main console is loaded only when startAtLoad is true.
  void Configure(bool startAtLoad);
};
