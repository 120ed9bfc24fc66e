#pragma once
// How a teaching or erasing step answers: the event system message it chose, the training hint it
// sends and the flags that end the pass with that reply.

#include <QString>

struct Core;

enum class TeachingKind { Learning, Erasing };

// Chooses the event as the reply and marks the input answered (Learned or Erased by the kind).
void AnswerTeaching(Core& core, TeachingKind kind, const QString& event);
// Sends the training hint.
void SendTeachingHint(Core& core, const QString& hint);

// The gate of the owner's option and the privilege level, worded by the step's noun ("Synonym",
// "Positive word(s)"): with teaching (or erasing) off, or a basic user or a basic moderator, the
// refusal is answered and true returned; levels 1 and 2 pass.
bool RefusedByGateOrLevel(Core& core, TeachingKind kind, const QString& noun);

// Whether a pattern taught by chat may be stored: the server compiles it, and matching it against
// later inputs cannot take long (a pattern refused for its cost is named on the console).
bool IsTeachablePattern(Core& core, const QString& pattern);
