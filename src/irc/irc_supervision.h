#pragma once
// The three supervision timers of the IRC link: the reconnect run (irc_connector, 3 min), the
// internet and link check (irc_ccheck, 30 s) and the default channel's joiner (joiner, 6 s).
// They start new connect runs through irc_connection.h, which knows nothing of them.

struct Core;

void irc_connectorTimer(Core& core);
void irc_ccheckTimer(Core& core);
void joinerTimer(Core& core);

// Connects irc_connector, irc_ccheck and joiner, and (when core.irc is set) the IRC client's
// link-level signals to their handlers, each behind the handler error guard.
void InstallIrcConnectionHandlers(Core& core);
