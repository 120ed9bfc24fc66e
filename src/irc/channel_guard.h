#pragma once
// The channel guard: message flood, spam (capitals, long words, long messages, repeats, quick
// repeats), bad content, join flood and bad nicks. Each rule counts offences per nick, kicks when a
// count passes its limit and bans when the kicks pass theirs. It acts only where the bot is channel
// operator, never against an exempt user, never on a private message. The entry points the IRC
// handlers call are in guard_entry.h.

#include <QString>

struct Core;
struct IrcMessage;

// The bot is operator on the channel (`BotIsOp`) and the user is not exempt (`UserExempt`): an
// incognito row for the nick's user key and the address, or with "Temporary Incognito For Admins"
// an owner row. A channel not listed yet is listed with no status.
bool CheckOpAndExemption(Core& core, const QString& channel, const QString& nick, const QString& address);

// The bad-content words read into the guard's copy now (at start-up), not at the first message.
void ReadBadContentCopy(Core& core);

// Punctuation becomes blanks, apostrophes go and runs of blanks fold to one.
QString StripPunctuation(const QString& text);

// Two ban lines on the channel (the nick from anywhere, anyone from the address's host) and, as each
// line leaves, a `users_banned` row for its mask when none is recorded yet. Both lines leave even
// when the user has gone meanwhile: a ban is there to keep him out.
void BanUser(Core& core, const QString& nick, const QString& address, const QString& channel,
             const QString& banType);

// A server reply to a line the bot sent: when it refuses a kick or ban the guard made, the console
// hears of it once (not again on that channel until a kick there is carried out or the bot is made
// operator there). Counters stay as the kick step left them.
void TakeGuardRefusal(Core& core, const IrcMessage& message);
// The bot's own KICK came back from the server: the kick was carried out.
void TakeGuardKickDone(Core& core, const QString& channel);
