// The input queue's door: what the intake and the local chat call to hand one message to the
// dialogue engine. The queue is drained by the NLP driver, one input per tick.

#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue/stages.h"

#include <algorithm>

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
  int waiting = 0;
  for (const TInput& entry : std::as_const(s.InputQueue)) {
    if (entry.Nick != nick) continue;
    ++waiting;
    if (entry.Phrase == s.InputPhrase) queued = true;
  }
  // An input waits until its answer has started: the answers queued for the user count too, since
  // the answer queue starts no one's answer while the user at its head is still being answered.
  const QString key = EncodeUserKey(nick);
  waiting += int(std::count_if(s.MmasQueue.cbegin(), s.MmasQueue.cend(),
                               [&](const TMMAS& answer) { return answer.UserKey == key; }));
  // One user who pastes a page must not hold back everyone else: a few of his inputs wait, the
  // lines that come while they do are dropped, and the console says so once per burst.
  if (waiting >= kMaxWaitingInputsPerUser) {
    if (!s.InputFloodNicks.contains(nick)) {
      s.InputFloodNicks.append(nick);
      core.log.Add("A.I. > " + nick + " has " + QString::number(waiting) +
                   " inputs waiting: further lines from this user are dropped until they are processed.");
    }
    queued = true;
  } else {
    s.InputFloodNicks.removeAll(nick);
  }
  if (!queued) {
    s.InputQueue.append(TInput{s.InputKind, s.UserAddress, s.ReplyTarget, nick, s.OriginalText,
                               s.OriginalTextWide, s.InputPhrase, s.Highlighted});
  }
  core.log.Add("A.I. > NLP (Natural Language Processing) preparing process: " +
               QString::number(s.InputQueue.size()));
}
