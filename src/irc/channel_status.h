#pragma once
// `ChannelStatusList`: the bot's operator and voice status per channel, in order of first sight.
// Only real status lines change it (a MODE, a KICK or a names reply naming the bot), so no text a
// user types can give or take the bot's status, and with it switch the channel guard on or off.

#include <QString>

struct Core;
struct IrcState;
struct TIsOp;

// The first entry of the channel, or null. IRC channel names ignore letter case as the server folds
// it, so does the lookup: a user who writes to "#Chan" talks on the channel announced as "#chan".
TIsOp* FindChannelStatus(IrcState& state, const QString& channel);
// The channel's entry, appended with Op 0 and Voice 0 when it is not listed yet.
TIsOp& ChannelStatusFor(IrcState& state, const QString& channel);

// Status changes of the bot, each logged in the additional console's log memo.
void GotOperatorStatus(Core& core, TIsOp& entry);
void LostOperatorStatus(Core& core, TIsOp& entry);
void GotVoiceStatus(Core& core, TIsOp& entry);
void LostVoiceStatus(Core& core, TIsOp& entry);
