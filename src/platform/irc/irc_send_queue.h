#pragma once
// The lines one IRC link has still to send. They wait in classes that are served in a fixed order,
// each class first in, first out: whatever the bot has to say, the link's upkeep and the channel
// guard's bans and kicks go first. How fast lines leave is the link's pacing; this decides only
// which line is next.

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
  // A guard line: the user it acts on and the channel. Lines for a user who is gone are dropped.
  QString channel;
  QString nick;
  // Called once the line has been written (never when it is dropped).
  std::function<void()> written;
};

class IrcSendQueue {
 public:
  // Past `bound` waiting lines the CTCP replies are dropped, and so is a new line that is no chat
  // message when the lines that would leave before it (its class and those served first) already
  // number `bound`; at most `ctcpBound` CTCP replies wait.
  IrcSendQueue(int bound, int ctcpBound) : bound_(bound), ctcpBound_(ctcpBound) {}

  void SetCtcpBound(int ctcpBound) { ctcpBound_ = ctcpBound; }

  // False when the line was dropped for the bound.
  bool Add(IrcOutLine line);
  bool IsEmpty() const;
  int Size() const;
  int Size(IrcLineClass lineClass) const { return int(classes_[Index(lineClass)].size()); }
  // The first line of the first class that holds one. The queue must not be empty.
  IrcOutLine TakeNext();
  // Every line, in serving order; the queue is empty afterwards.
  QList<IrcOutLine> TakeAll();
  void Clear();

  // Drops the guard lines waiting for the nick on the channel, or on every channel when `channel`
  // is empty; nicks and channels compare as the server folds them. Returns how many went.
  int DropGuardLines(const QString& channel, const QString& nick, IrcCaseMapping mapping);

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
  // The lines that leave before a new line of the class: its own class and those served first.
  int AheadOf(IrcLineClass lineClass) const;

  std::array<QList<Waiting>, kClasses> classes_;
  int bound_;
  int ctcpBound_;
  quint64 nextSerial_ = 0;
  bool overflowReported_ = false;  // lines have been dropped since the queue was last below its bound
};
