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
#include <memory>
#include <typeindex>
#include <unordered_map>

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

  // State that a layer above the core owns (the IRC link's server values and channel status, the
  // console's start-up values ...): made on first use and kept for the Core's life. The core knows
  // none of these types; each owner defines its own and reaches it as core.Part<IrcState>().
  template <typename T>
  T& Part() const {
    std::shared_ptr<void>& slot = parts_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  // Made on first use, also through a const Core: the parts are not the Core's own value.
  mutable std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
};

// A console sound (a file name under sounds/), played only while "Enable Console Sounds" is ticked.
void PlayConsoleSound(const Core& core, const QString& fileName);

// The owner nick setting.
QString OwnerNick(const Core& core);
// The nick is the owner's (the owner nick setting): nicks that differ only as the IRC server folds
// letter case (its CASEMAPPING; rfc1459 while none is known) are one nick, as everywhere on IRC.
bool IsOwnerNick(const Core& core, const QString& nick);
