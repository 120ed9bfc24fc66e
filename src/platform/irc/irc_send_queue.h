#pragma once
// The lines one IRC link has still to send. They wait in classes that are served in a fixed order,
// each class first in, first out: whatever the bot has to say, the link's upkeep and the channel
// guard's bans and kicks go first. How fast lines leave is the link's pacing; this decides only
// which line is next. Only CTCP replies are ever turned away; every other line waits its turn.

#include "platform/irc/irc_message.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>

// In serving order.
enum class IrcLineClass {
  Link,   // the link's upkeep: registration, PONG, identification to the services
  Guard,  // the channel guard's bans and kicks
  Chat,   // what the bot says and does: answers, command replies, notices, joins, parts, nick changes
  Ctcp,   // replies to CTCP queries
};

struct IrcOutLine {
  QByteArray bytes;  // without CR LF
  IrcLineClass lineClass = IrcLineClass::Chat;
  // A kick: the channel and the user it acts on; it is dropped when that user is gone before it had
  // its turn. A ban names no user here: it is made to keep him out after he has gone.
  QString channel;
  QString nick;
  // Called once the line has been written (never when it is dropped).
  std::function<void()> written;
};

class IrcSendQueue {
 public:
  // Past `bound` waiting lines the CTCP replies are dropped, those waiting and those that come; at
  // most `ctcpBound` of them wait at any time.
  IrcSendQueue(int bound, int ctcpBound) : bound_(bound), ctcpBound_(ctcpBound) {}

  void SetCtcpBound(int ctcpBound) { ctcpBound_ = ctcpBound; }

  // False when the line, a CTCP reply, was dropped for a bound.
  bool Add(IrcOutLine line);
  bool IsEmpty() const;
  int Size() const;
  int Size(IrcLineClass lineClass) const { return int(classes_[Index(lineClass)].size()); }
  // The first line of the first class that holds one. The queue must not be empty.
  IrcOutLine TakeNext();
  // Every line, in serving order; the queue is empty afterwards.
  QList<IrcOutLine> TakeAll();
  void Clear();

  // Drops the kicks waiting for the nick on the channel, or on every channel when `channel` is
  // empty; nicks and channels compare as the server folds them. Returns how many went.
  int DropKicks(const QString& channel, const QString& nick, IrcCaseMapping mapping);

  // A mark for "every line added so far": HoldsLinesBefore(mark) stays true while one of them,
  // CTCP replies aside, still waits.
  quint64 Mark() const { return nextSerial_; }
  bool HoldsLinesBefore(quint64 mark) const;

 private:
  struct Waiting {
    IrcOutLine line;
    quint64 serial;
  };
  static constexpr int kClasses = 4;
  static int Index(IrcLineClass lineClass) { return int(lineClass); }

  std::array<QList<Waiting>, kClasses> classes_;
  int bound_;
  int ctcpBound_;
  quint64 nextSerial_ = 0;
};
