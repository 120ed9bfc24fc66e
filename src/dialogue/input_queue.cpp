// The input queue's door: what the intake and the local chat call to hand one message to the
// dialogue engine. The queue is drained by the NLP driver, one input per tick.

#include "core/core.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue/stages.h"

void ResolveInputKind(Core& core) {
  EngineState& s = core.state;
  if (s.IsLocalInput)
    s.InputKind = 0;
  else if (s.IsPrivateInput)
    s.InputKind = 3;
  else
    s.InputKind = s.Highlighted ? 2 : 1;
  s.IsLocalInput = 0;
}

void EnqueueInput(Core& core) {
  EngineState& s = core.state;
  // At intake CurrentUserKey still holds the nick as received.
  const QString nick = s.CurrentUserKey;
  CreateConversationLogs(ConversationName(s.ReplyTarget, nick));

  bool queued = false;
  for (const TInput& entry : std::as_const(s.InputQueue))
    if (entry.Nick == nick && entry.Phrase == s.InputPhrase) queued = true;
  if (!queued) {
    s.InputQueue.append(TInput{s.InputKind, s.UserAddress, s.ReplyTarget, nick, s.OriginalText,
                               s.OriginalTextWide, s.InputPhrase, s.Highlighted});
  }
  core.log.Add("A.I. > NLP (Natural Language Processing) preparing process: " +
               QString::number(s.InputQueue.size()));
}
