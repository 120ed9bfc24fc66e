/*
 * Keeps the bot's operator and voice flags in one list, scanned from the front with the server's
 * case mapping. The change functions take an entry found by either lookup, set its flag to 1 or 0
 * and log the time.
 */
#include "irc/channel_status.h"

#include "core/core.h"
#include "irc/irc_state.h"
#include "platform/time_source.h"

namespace {

void LogStatus(Core& core, const char* what, const QString& channel) {
  core.log.AddAdditional(QStringLiteral("A.I. > ") + QLatin1String(what) + QStringLiteral(" on channel ") +
                         channel + QStringLiteral(" at ") + TimeSource::Now().toString("hh:mm:ss") +
                         QStringLiteral("."));
}

}  // namespace

TIsOp* FindChannelStatus(IrcState& state, const QString& channel) {
  for (TIsOp& entry : state.ChannelStatusList)
    if (SameNick(entry.Channel, channel, state.IrcCaseMap)) return &entry;
  return nullptr;
}

// Use the reference before the list next grows or is cleared, since either can invalidate it.
TIsOp& ChannelStatusFor(IrcState& state, const QString& channel) {
  if (TIsOp* entry = FindChannelStatus(state, channel)) return *entry;
  state.ChannelStatusList.append(TIsOp{channel, 0, 0});
  return state.ChannelStatusList.last();
}

void GotOperatorStatus(Core& core, TIsOp& entry) {
  entry.Op = 1;
  // With the mark gone, the next refusal on this channel is reported again. The key is folded by
  // toLower, not by IrcCaseMap.
  core.Part<IrcState>().GuardRefusedChannels.remove(entry.Channel.toLower());
  LogStatus(core, "Got operator status", entry.Channel);
}

void LostOperatorStatus(Core& core, TIsOp& entry) {
  entry.Op = 0;
  LogStatus(core, "Lost operator status", entry.Channel);
}

void GotVoiceStatus(Core& core, TIsOp& entry) {
  entry.Voice = 1;
  LogStatus(core, "Got voice status", entry.Channel);
}

void LostVoiceStatus(Core& core, TIsOp& entry) {
  entry.Voice = 0;
  LogStatus(core, "Lost voice status", entry.Channel);
}
