#pragma once
// What the IRC link alone keeps: the values the server announced in its 005 lines, the bot's
// status on each channel and the channel guard's own state (the per-nick counters live in the
// engine's UserVariables). Reached as core.Part<IrcState>().

#include "platform/irc/irc_message.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// The bot's status on one channel.
struct TIsOp {
  QString Channel;
  int Op = 0;
  int Voice = 0;
};

struct IrcState {
  // The IRC server's 005 announcements (usual values until it makes them).
  QString IrcChannelTypes = "#&";  // CHANTYPES
  QString IrcStatusModes = "ov";   // PREFIX: modes that give a nick a status on a channel
  QString IrcStatusSymbols = "@+";  // PREFIX: the symbols of those modes before a nick in a names list
  IrcCaseMapping IrcCaseMap = IrcCaseMapping::Rfc1459;  // CASEMAPPING: how nicks and channels compare
  QString IrcParamModes = "beIk";  // CHANMODES A and B: always take a parameter
  QString IrcSetParamModes = "l";  // CHANMODES C: take a parameter only when set

  // `ChannelStatusList`, in order of first sight.
  QVector<TIsOp> ChannelStatusList;

  // The channel guard's flags: set by the flood rule and the quick-repeat test (the intake drops the
  // message), and the results of the last operator and exemption test.
  int FloodHit = 0;
  int SpamHit = 0;
  int BotIsOp = 0;
  int UserExempt = 0;

  // The guard's millisecond tick count; the system's when empty (tests set a clock of their own).
  std::function<quint32()> GuardClock;

  // The bad-content words in upper case, none empty, as of the table's checksum below (none when the
  // table keeps no live checksum: then the words are read for each message).
  QStringList BadContentWords;
  QSet<QString> BadContentWordSet;
  std::optional<quint64> BadContentChecksum;

  // Limit fields that hold no whole number, with the text the console was told about: the line is
  // written once per text, not for every message.
  QHash<QString, QString> GuardBadFields;

  // Channels (lower case) where the guard has kicked or banned and the server has neither refused
  // nor carried out the kick yet, and those where it refused: a refusal is logged once, until a
  // kick there is carried out or the bot gets operator status there again.
  QSet<QString> GuardPendingChannels;
  QSet<QString> GuardRefusedChannels;
};

// Whether a message target names a channel: it opens with one of the server's channel prefixes.
inline bool IsChannelName(const IrcState& state, const QString& target) {
  return !target.isEmpty() && state.IrcChannelTypes.contains(target[0]);
}
