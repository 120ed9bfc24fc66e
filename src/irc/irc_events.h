#pragma once
// The IRC events that feed the dialogue engine and keep the online users in step with the channels:
// the raw-line handler (log, NickServ, the bot's channel status, the names lists), the message
// intake, joins, parts, kicks, quits, nick changes and invitations.
//
// Every decision is taken on the parsed line (sender, command, target, parameters), never on text a
// user could type into a message.

#include <QString>

class IrcClient;
struct Core;
struct IrcMessage;
struct IrcUser;

// Every received line, as the link parsed it, before its command's event.
void ircReceive(Core& core, IrcClient& client, const IrcMessage& message);
// A PRIVMSG to a channel or to the bot, and a CTCP ACTION: the intake (input_intake.cpp).
void ircMessage(Core& core, const IrcUser& user, const QString& target, const QString& text);
void ircAction(Core& core, const IrcUser& user, const QString& target, const QString& text);
// Another user joined, left a channel, was kicked from one, quit IRC or changed nick.
void ircJoin(Core& core, const IrcUser& user, const QString& channel);
void ircPart(Core& core, const IrcUser& user, const QString& channel);
void ircUserKicked(Core& core, const QString& channel, const QString& nick);
void ircQuit(Core& core, const IrcUser& user);
void ircNickChange(Core& core, const IrcUser& oldUser, const QString& newNick);
// The bot itself left a channel, was kicked from one, or was invited to one.
void ircParted(Core& core, const QString& channel);
void ircKicked(Core& core, IrcClient& client, const QString& channel);
void ircInvite(Core& core, IrcClient& client, const QString& channel);

// Connects the client's signals to the handlers above, each behind the handler error guard. Once
// per client; the connections end with the client.
void InstallIrcEventHandlers(Core& core, IrcClient& client);
// The same for core.irc; nothing while there is no client.
void InstallIrcEventHandlers(Core& core);
