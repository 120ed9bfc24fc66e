// The input queue's door: what the intake and the local chat call to hand one message to the
// dialogue engine. The queue is drained by the NLP driver, one input per tick.

#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue/stages.h"
#include "platform/irc/irc_client.h"
#include "platform/irc/irc_message.h"

#include <algorithm>
#include <vector>

void BeginInput(Core& core, const QString& nick, const QString& address, const QString& channel) {
  EngineState& s = core.state;
  // The kind is resolved once the highlight is known.
  s.Input.IsPrivateInput = channel.isEmpty() ? 1 : 0;
  s.Input.ReplyTarget = channel.isEmpty() ? nick : channel;
  s.Input.UserNick = nick;
  s.Input.UserAddress = address;
  s.Input.Highlighted = 0;
  s.CurrentUserKey = nick;
}

void ResolveInputKind(Core& core) {
  EngineState& s = core.state;
  if (s.IsLocalInput)
    s.Input.InputKind = InputFrom::Local;
  else if (s.Input.IsPrivateInput)
    s.Input.InputKind = InputFrom::Private;
  else
    s.Input.InputKind = s.Input.Highlighted ? InputFrom::ChannelNamingBot : InputFrom::Channel;
  s.IsLocalInput = 0;
}

namespace {

std::vector<InputTest>& NeverDroppedTests() {
  static std::vector<InputTest> tests;
  return tests;
}

// A line that must be served whatever waits: the one command that stops a long answer, and what
// the layers above named.
bool NeverDropped(const EngineState& s) {
  if (s.InputPhrase.contains(QLatin1String("[STOPMAS]"), Qt::CaseInsensitive)) return true;
  const std::vector<InputTest>& tests = NeverDroppedTests();
  return std::any_of(tests.begin(), tests.end(),
                     [&](InputTest test) { return test(s.InputPhrase, s.OriginalText); });
}

// The IRC inputs of the nick that wait: queued, or answered and the answer not started yet, since
// the answer queue starts no one's answer while the user at its head is still being answered.
int WaitingIrcInputs(const Core& core, const QString& nick, IrcCaseMapping mapping) {
  const EngineState& s = core.state;
  const QString folded = IrcFold(nick, mapping);
  const auto isNick = [&](const QString& other) { return IrcFold(other, mapping) == folded; };
  int waiting = int(std::count_if(s.InputQueue.cbegin(), s.InputQueue.cend(), [&](const TInput& entry) {
    return entry.InputKind != InputFrom::Local && isNick(entry.UserNick);
  }));
  waiting += int(std::count_if(s.MmasQueue.cbegin(), s.MmasQueue.cend(), [&](const TMMAS& answer) {
    return answer.Kind != InputFrom::Local && isNick(DecodeUserKey(answer.UserKey));
  }));
  return waiting;
}

// One user who pastes a page on IRC must not hold back everyone else: a few of his chat lines
// wait, the lines that come while they do are dropped, and the console says so once per burst.
bool DropForWaitingInputs(Core& core, const QString& nick) {
  EngineState& s = core.state;
  if (s.Input.InputKind == InputFrom::Local || nick.isEmpty()) return false;
  const IrcCaseMapping mapping = core.irc ? core.irc->CaseMapping() : IrcCaseMapping::Rfc1459;
  const QString folded = IrcFold(nick, mapping);
  const int waiting = WaitingIrcInputs(core, nick, mapping);
  if (waiting < kMaxWaitingInputsPerUser) {
    s.InputFloodNicks.removeAll(folded);
    return false;
  }
  if (NeverDropped(s)) return false;
  if (!s.InputFloodNicks.contains(folded)) {
    s.InputFloodNicks.append(folded);
    core.log.Add("A.I. > " + nick + " has " + QString::number(waiting) +
                 " inputs waiting: further lines from this user are dropped until they are processed.");
  }
  return true;
}

}  // namespace

void NeverDropInputsThat(InputTest test) {
  std::vector<InputTest>& tests = NeverDroppedTests();
  if (std::find(tests.begin(), tests.end(), test) == tests.end()) tests.push_back(test);
}

void EnqueueInput(Core& core) {
  EngineState& s = core.state;
  TInput& input = s.Input;
  const QString& nick = input.UserNick;
  CreateConversationLogs(ConversationName(input.ReplyTarget, nick));

  const bool queued = std::any_of(s.InputQueue.cbegin(), s.InputQueue.cend(), [&](const TInput& entry) {
    return entry.UserNick == nick && entry.Phrase == s.InputPhrase;
  });
  if (!queued && !DropForWaitingInputs(core, nick)) {
    input.Text = s.OriginalText;
    input.TextWide = s.OriginalTextWide;
    input.Phrase = s.InputPhrase;
    s.InputQueue.append(input);
  }
  core.log.Add("A.I. > NLP (Natural Language Processing) preparing process: " +
               QString::number(s.InputQueue.size()));
}
