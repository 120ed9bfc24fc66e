#pragma once
// What every handler of the main program works on: the options, the engine state, the console's log
// views and timers, the one query component, the IRC client and the hooks into parts built
// elsewhere. One Core lives for the whole run; the forms view it, the engine acts on it.

#include "core/console_log.h"
#include "core/console_seams.h"
#include "core/console_timers.h"
#include "core/engine_state.h"
#include "core/settings.h"
#include "platform/query_component.h"

#include <functional>

class IrcClient;

struct Core {
  Settings settings;
  EngineState state;
  ConsoleLog log;
  ConsoleTimers timers;
  ConsoleSeams seams;
  MySQL& db = MySQL::Instance();
  // The IRC client; null where no link exists (tests of the engine alone).
  IrcClient* irc = nullptr;
  // The additional console's chat window (local answers and their echo).
  std::function<void(const QString& line)> chatWindow;
  // Flag `DbReady`: the start-up probe has passed.
  bool DbReady = false;

  // True while the IRC client is connected.
  bool IrcConnected() const;
};
