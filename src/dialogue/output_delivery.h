#pragma once
// One line of an answer on its way out: output preparation, the typing pause, IRC (a message or an
// action to the nick or the channel) or the additional console's chat window for local input, the
// chat window echo, the chat log, and the bot's last phrase to the user in `lastphrase_ai`.

#include "core/input_from.h"

#include <QString>

#include <functional>

struct Core;

// What the answer queue hands over for one line.
struct MmasDelivery {
  QString userKey;         // DeliveryUserKey
  QString nick;            // DeliveryNick: the user key decoded
  QString channel;         // DeliveryChannel: the target decoded; the nick for a private answer
  InputFrom kind = InputFrom::Local;
  QString line;            // the line to send, in the stored answer form
  QString answer;          // the whole answer
  bool firstLine = false;  // no line of this answer has gone out before
};

// Prepares and sends one line. `then` runs once the line is out (or was consumed without being
// sent). With "Typing Simulation" the line waits on a timer for its typing pause and the event loop
// goes on meanwhile; `then` runs from that timer, and a failure there is reported by the guard and
// followed by `onFailure`.
void DeliverOutputLine(Core& core, const MmasDelivery& delivery, const std::function<void()>& then,
                       const std::function<void()>& onFailure);

// True while a prepared line waits for its typing pause; no other line may go out meanwhile.
bool LineBeingTyped(const Core& core);

// The typing pause before the prepared text in state.OutputText (nominal ms; 0 without "Typing
// Simulation").
int SimulateTyping(Core& core);
// The pause for a text of this length: D = 40 ms a character + the random part (+ 10 ms with a
// "?"), then one step a character, step k taking D divided by k (integer division) from k = 1 on.
int TypingPauseMs(int length, bool hasQuestionMark, int randomPart);

// Store the text as the delivery user's `lastphrase_ai` phrase.
void SaveOutputContext(Core& core, const QString& text);
void SaveMmasOutputContext(Core& core, const QString& text);
