#pragma once
// What teaching alone keeps between inputs: the pending choices of the context-learning dialogue
// and the owner's activation code. Reached as core.Part<TeachingState>().

#include <QString>
#include <QVector>

// One pending choice of the context-learning dialogue.
struct TKeyEvents {
  QString UserKey;
  QString EventType;  // "CONTEXT"
  bool Active = false;
  QString Command;
  QString Question;
};

struct TeachingState {
  QVector<TKeyEvents> KeyEvents;
  // The one-time code that enrolls the owner's IRC host; made when first shown, spent by its use.
  QString OwnerActivationCode;
};
