#include "platform/irc/irc_send_queue.h"

#include <utility>

bool IrcSendQueue::Add(IrcOutLine line) {
  QList<Waiting>& ctcp = classes_[Index(IrcLineClass::Ctcp)];
  if (line.lineClass == IrcLineClass::Ctcp) {
    if (ctcp.size() >= ctcpBound_ || Size() >= bound_) return false;
  } else if (Size() >= bound_) {
    // Over the bound only the CTCP replies make way: every other line (a join, a part, a mode, a
    // ban, a kick, what the bot says) is wanted by someone and waits its turn.
    ctcp.clear();
  }
  const int index = Index(line.lineClass);
  classes_[index].append(Waiting{std::move(line), nextSerial_++});
  return true;
}

bool IrcSendQueue::IsEmpty() const { return Size() == 0; }

int IrcSendQueue::Size() const {
  int size = 0;
  for (const QList<Waiting>& waiting : classes_) size += int(waiting.size());
  return size;
}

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
}

int IrcSendQueue::DropKicks(const QString& channel, const QString& nick, IrcCaseMapping mapping) {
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
