#pragma once
// The intake of IRC messages and actions into the dialogue engine: the current input, the channel
// guard, the pause, the highlight test, the public-message filter, the Latvian letters and the queue.

#include <QString>

struct Core;
struct IrcUser;

// Whether the text names the bot: the nick, compared in upper case, stands as a word of its own once
// the punctuation around it is taken away ("MeridaneBOT, hi" does; "MeridaneBOTs" does not).
bool IsHighlighted(const QString& text, const QString& botNick);

// One PRIVMSG or ACTION: private when its target is no channel.
void TakeInIrcMessage(Core& core, const IrcUser& sender, const QString& target, const QString& text);
