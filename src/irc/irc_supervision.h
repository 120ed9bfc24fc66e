#pragma once
// The three supervision timers of the IRC link: the reconnect run (irc_connector, 3 min), the
// internet and link check (irc_ccheck, 30 s) and the default channel's joiner (joiner, 6 s).
// InstallIrcConnectionHandlers (irc_connection.h) connects them.

struct Core;

void irc_connectorTimer(Core& core);
void irc_ccheckTimer(Core& core);
void joinerTimer(Core& core);
