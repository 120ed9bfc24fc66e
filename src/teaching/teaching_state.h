#pragma once
// What teaching alone keeps between inputs: the pending choices of the context-learning dialogue
// and the owner's activation code. Reached as core.Part<TeachingState>().

#include <QDateTime>
#include <QString>
#include <QVector>

// One pending choice of the context-learning dialogue.
struct TKeyEvents {
  QString UserKey;
  QString EventType;  // "CONTEXT"
  bool Active = false;
  QString Command;
  QString Question;
  // When the choice was asked for: an answer that does not come within a few minutes is no longer
  // waited for.
  QDateTime ArmedAt = {};
};

struct TeachingState {
  QVector<TKeyEvents> KeyEvents;
  // True while response teaching replays a pending choice.
  bool KeyEventTeaching = false;
  // The one-time code that enrolls the owner's IRC host; made when first shown, spent by its use.
  QString OwnerActivationCode;
  // When the owner's nick talking from IRC last brought the code to the console.
  QDateTime OwnerCodeShownAt = {};
};
