#pragma once
// What teaching alone keeps between inputs: the pending choices of the context-learning dialogue.
// Reached as core.Part<TeachingState>().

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
};
