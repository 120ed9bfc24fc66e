#pragma once
// The replies of the chat commands. They go straight to the IRC client (not through the answer
// queue), and the pauses between their lines are kept by timers, so the program goes on meanwhile:
// other users are answered and the link is served while a long help block is on its way.
//
// Each user's replies go out in the order the commands came, one command's after the other's. A
// user cannot make the bot flood itself off the server: a command that repeats one whose replies
// are still waiting or being sent is not run again, and only a few commands wait at a time.

#include <QString>
#include <QVector>

struct Core;

// One step of a command's replies: a line to a target, or a pause before the next line.
struct ReplyStep {
  enum class Form { Say, Action, Notice, Pause };
  Form form = Form::Say;
  QString target;
  QString text;
  int pauseMs = 0;  // nominal (scaled through TimeSource), for a pause
};

// The replies of one command, built step by step.
class ReplyScript {
 public:
  void Say(const QString& target, const QString& text) { Add(ReplyStep::Form::Say, target, text); }
  void Action(const QString& target, const QString& text) { Add(ReplyStep::Form::Action, target, text); }
  void Notice(const QString& target, const QString& text) { Add(ReplyStep::Form::Notice, target, text); }
  void Pause(int ms) { steps_.append({ReplyStep::Form::Pause, {}, {}, ms}); }

  const QVector<ReplyStep>& Steps() const { return steps_; }
  bool IsEmpty() const { return steps_.isEmpty(); }

 private:
  void Add(ReplyStep::Form form, const QString& target, const QString& text) {
    steps_.append({form, target, text, 0});
  }
  QVector<ReplyStep> steps_;
};

namespace ChatReplyLimits {
// Commands of one user that wait behind the one whose replies are being sent.
constexpr int MostWaiting = 3;
}  // namespace ChatReplyLimits

// Whether a command of the user (by the nick as received; the command as its phrase) may run now:
// it repeats none of the user's commands still waiting or being answered, and the user's queue has
// room.
bool MayQueueReplies(Core& core, const QString& nick, const QString& command);

// Queues the replies of the user's command behind the user's earlier ones; what needs no wait goes
// out at once. A line without text is not sent (servers refuse an empty message).
void QueueReplies(Core& core, const QString& nick, const QString& command, const ReplyScript& script);

// Replies of any user are still waiting or being sent.
bool RepliesPending(Core& core);
