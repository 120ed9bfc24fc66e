#pragma once
// What the IRC link alone keeps: the values the server announced in its 005 lines and the bot's
// status on each channel. Reached as core.Part<IrcState>().

#include <QString>
#include <QVector>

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
  QString IrcParamModes = "beIk";  // CHANMODES A and B: always take a parameter
  QString IrcSetParamModes = "l";  // CHANMODES C: take a parameter only when set

  // `ChannelStatusList`, in order of first sight.
  QVector<TIsOp> ChannelStatusList;
};
