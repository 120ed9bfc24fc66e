#pragma once
// The bot's link to its one IRC server: the connect sequence with its two attempts, starting and
// stopping the bot, the texts of quit and kick lines, and the link-level events of the IRC client
// (link up and down, server ping, the bot joined a channel). The supervision timers are in
// irc_supervision.h.

#include <QString>

struct Core;
struct IrcUser;

// Up to two connect attempts with the current settings. After two failures a manual start switches
// Timer4 on (back to the idle view); an automatic one arms irc_connector (a new run in 3 minutes).
void ConnectToServer(Core& core, bool automatic);

// The Start button and the tray item "Start Artificial Intelect": a manual start, nothing when
// the bot is already connected.
void StartAI(Core& core);

// The Stop button, the tray item, closing the console, the update download and the maintenance
// jobs: quits when connected, empties the online users, and gives the console its idle view back
// once the link is down. When a brain statement fails on the way the bot is stopped all the same
// (its quit line then carries no text), and the failure is raised afterwards.
void StopAI(Core& core);

// Turns the event system message of eventName into the text of a quit or kick line, prepared for
// the addressee's nick; the result is left in state.OutputText.
void PrepareIrcEventText(Core& core, const QString& eventName, const QString& addresseeNick);

// Handlers of the IRC client's events.
void ircConnected(Core& core);
void ircDisconnected(Core& core);
void ircPingPong(Core& core);
void ircJoined(Core& core, const QString& channel);
// The bot's part, kick and invitation, the raw lines and the users' events: irc_events.h.

// Fills the console's hooks into the link: connected test, StopAI, emptying users_online.
void FillIrcSeams(Core& core);

// Connects (when core.irc is set) the IRC client's link-level signals to their handlers, each
// behind the handler error guard. InstallIrcConnectionHandlers (irc_supervision.h) calls it.
void ConnectIrcClientSignals(Core& core);
