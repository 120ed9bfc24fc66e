#include "platform/irc/irc_send_queue.h"

#include "platform/log_sink.h"

#include <utility>

namespace {
// What the bot says to users and channels: never dropped for the bound, since what the bot says is
// itself held back before it comes here.
bool IsChatLine(const QByteArray& line) { return line.startsWith("PRIVMSG ") || line.startsWith("NOTICE "); }
}  // namespace

int IrcSendQueue::AheadOf(IrcLineClass lineClass) const {
  int ahead = 0;
  for (int i = 0; i <= Index(lineClass); ++i) ahead += int(classes_[i].size());
  return ahead;
}

bool IrcSendQueue::Add(IrcOutLine line) {
  QList<Waiting>& ctcp = classes_[Index(IrcLineClass::Ctcp)];
  if (line.lineClass == IrcLineClass::Ctcp) {
    if (ctcp.size() >= ctcpBound_ || Size() >= bound_) return false;
  } else if (Size() >= bound_) {
    // Over the bound the CTCP replies go first, then the lines that are no chat message and would
    // wait behind as many lines as the bound allows.
    ctcp.clear();
    if (AheadOf(line.lineClass) >= bound_ && !IsChatLine(line.bytes)) {
      if (!std::exchange(overflowReported_, true))
        LogSink::Write(QStringLiteral("The IRC link has %1 lines waiting to go out: lines that are no chat "
                                      "message are dropped until the queue is shorter.")
                           .arg(Size()));
      return false;
    }
  } else {
    overflowReported_ = false;
  }
  const int index = Index(line.lineClass);
  classes_[index].append(Waiting{std::move(line), nextSerial_++});
  return true;
}

bool IrcSendQueue::IsEmpty() const { return Size() == 0; }

int IrcSendQueue::Size() const { return AheadOf(IrcLineClass::Ctcp); }

IrcOutLine IrcSendQueue::TakeNext() {
  for (QList<Waiting>& waiting : classes_)
    if (!waiting.isEmpty()) return waiting.takeFirst().line;
  return {};
}

QList<IrcOutLine> IrcSendQueue::TakeAll() {
  QList<IrcOutLine> all;
  while (!IsEmpty()) all << TakeNext();
  return all;
}

void IrcSendQueue::Clear() {
  for (QList<Waiting>& waiting : classes_) waiting.clear();
  overflowReported_ = false;
}

int IrcSendQueue::DropGuardLines(const QString& channel, const QString& nick, IrcCaseMapping mapping) {
  if (nick.isEmpty()) return 0;
  const QString foldedNick = IrcFold(nick, mapping);
  const QString foldedChannel = IrcFold(channel, mapping);
  return int(classes_[Index(IrcLineClass::Guard)].removeIf([&](const Waiting& w) {
    return IrcFold(w.line.nick, mapping) == foldedNick &&
           (channel.isEmpty() || IrcFold(w.line.channel, mapping) == foldedChannel);
  }));
}

bool IrcSendQueue::HoldsLinesBefore(quint64 mark) const {
  // Within a class the serials grow, so each class's first line is its oldest.
  for (int i = 0; i < kClasses; ++i) {
    if (i == Index(IrcLineClass::Ctcp)) continue;
    if (!classes_[i].isEmpty() && classes_[i].first().serial < mark) return true;
  }
  return false;
}
