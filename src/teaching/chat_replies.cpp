#include "teaching/chat_replies.h"

#include "core/core.h"
#include "platform/irc/irc_client.h"
#include "platform/time_source.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <map>

namespace {

struct QueuedCommand {
  QString command;
  ReplyScript script;
  qsizetype next = 0;  // the step to take next
};

// The users whose replies are waiting or being sent, by the nick as received.
struct ChatReplyState {
  std::map<QString, std::deque<QueuedCommand>> users;
  // Owns the pause timers: they go with the Core.
  QObject timers;
};

ChatReplyState& Replies(Core& core) { return core.Part<ChatReplyState>(); }

void Send(Core& core, const ReplyStep& step) {
  if (step.text.isEmpty()) return;
  switch (step.form) {
    case ReplyStep::Form::Say: core.irc->Say(step.target, step.text); break;
    case ReplyStep::Form::Action: core.irc->Action(step.target, step.text); break;
    case ReplyStep::Form::Notice: core.irc->Notice(step.target, step.text); break;
    case ReplyStep::Form::Pause: break;
  }
}

// Sends the user's replies up to the next pause, and goes on after it.
void Advance(Core& core, const QString& nick) {
  ChatReplyState& state = Replies(core);
  const auto user = state.users.find(nick);
  if (user == state.users.end()) return;
  std::deque<QueuedCommand>& queue = user->second;
  // Replies are for the link they were asked on: a lost link takes them along.
  if (!core.IrcConnected()) {
    state.users.erase(user);
    return;
  }
  while (!queue.empty()) {
    QueuedCommand& current = queue.front();
    const QVector<ReplyStep>& steps = current.script.Steps();
    while (current.next < steps.size()) {
      const ReplyStep& step = steps.at(current.next++);
      if (step.form == ReplyStep::Form::Pause) {
        // The pause counts from when the lines before it have left, however the link paced them.
        const int pauseMs = TimeSource::Ms(step.pauseMs);
        QObject* timers = &state.timers;
        core.irc->AfterSent(timers, [&core, nick, pauseMs, timers] {
          QTimer::singleShot(pauseMs, Qt::PreciseTimer, timers, [&core, nick] { Advance(core, nick); });
        });
        return;
      }
      Send(core, step);
    }
    queue.pop_front();
  }
  state.users.erase(user);
}

}  // namespace

bool MayQueueReplies(Core& core, const QString& nick, const QString& command) {
  const ChatReplyState& state = Replies(core);
  const auto user = state.users.find(nick);
  if (user == state.users.end()) return true;
  if (user->second.size() > ChatReplyLimits::MostWaiting) return false;
  for (const QueuedCommand& queued : user->second)
    if (queued.command == command) return false;
  return true;
}

void QueueReplies(Core& core, const QString& nick, const QString& command, const ReplyScript& script) {
  if (script.IsEmpty() || !core.IrcConnected()) return;
  std::deque<QueuedCommand>& queue = Replies(core).users[nick];
  queue.push_back({command, script});
  // A user whose earlier replies are on their way gets these after them.
  if (queue.size() == 1) Advance(core, nick);
}

bool RepliesPending(Core& core) { return !Replies(core).users.empty(); }
