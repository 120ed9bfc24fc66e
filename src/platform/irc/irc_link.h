#pragma once
// The socket side of IrcClient. It lives on the client's own thread, owns the QTcpSocket and does
// what must not wait for the GUI thread: it answers PING, finds a nick the server takes, queries the
// modes of a channel it joined and answers CTCP queries, then hands every line on in order.
// Only IrcClient talks to it, always through its thread's event queue.
//
// It also keeps the link sound against servers that are less friendly than they should be:
// - lines go out through one queue that lets a short burst pass and then paces, so that no server
//   drops the bot for flooding; only the answers to the server's PING and the link's own PING
//   pass ahead of it. Within the queue the lines wait in classes (irc_send_queue.h): the link's
//   upkeep, then the channel guard's bans and kicks, then everything the bot says and does, then
//   CTCP replies, so a bot busy answering still acts on a flood at once;
// - a guard kick whose user has left the channel, been kicked from it, quit or changed nick while
//   it waited is dropped; a ban always leaves, since it is there to keep the user out;
// - the queue is bounded for CTCP replies only: past its bound they are dropped, and every other
//   line waits its turn;
// - a link that stays quiet gets a PING of the link's own, and one that does not answer in time, or
//   that does not complete the registration in time, is given up as lost;
// - a received line longer than any server may send is dropped (a server never fills memory);
// - CTCP queries are answered a few times a minute over all senders together (and one sender's a
//   few times, then not for a while); a query over that gets no reply at all. The replies are the
//   last class and few of them may wait, so a flood of queries never holds back what the bot says.

#include "platform/irc/irc_message.h"
#include "platform/irc/irc_send_queue.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QTcpSocket;
class QTimer;

struct IrcRegistration {
  QString password;  // sent as PASS only when not empty
  QString nick;
  QString altNick;
  QString username;
  QString realName;
  QHash<QString, QString> ctcpReplies;  // upper-case CTCP command -> reply text
};

// How lines go out: a burst at once after a pause, then one line each paceMs (nominal, scaled
// through TimeSource).
struct IrcPacing {
  int burstLines = 5;
  int paceMs = 1000;
  int ctcpReplies = 5;  // CTCP replies within one CTCP window, over all senders together
};

namespace IrcLinkLimits {
// Nominal times (scaled through TimeSource) and counts.
constexpr int QuietMs = 120000;            // nothing received for this long: the link sends a PING
constexpr int ReplyMs = 60000;             // and gives the link up when nothing comes back in time
constexpr int RegistrationMs = 60000;      // from USER to the welcome
constexpr int CtcpRepliesPerSender = 3;    // within one window
constexpr int CtcpWindowMs = 60000;
// Lines that may wait in the outgoing queue before CTCP replies are dropped.
constexpr int MaxQueuedLines = 200;
// However fast the clock runs in tests, the link waits at least this many real milliseconds for a
// server: a busy machine may take that long to pass on any line.
constexpr int LeastAnswerMs = 2000;
// The longest line a server may send: 8191 bytes of message tags, a blank and 512 bytes of message.
constexpr int MaxReceivedLineBytes = 8191 + 1 + 512;
}  // namespace IrcLinkLimits

class IrcLink : public QObject {
  Q_OBJECT
 public:
  explicit IrcLink(QObject* parent = nullptr);

  // All of these run on the link's thread.
  // Drops an open link, then connects; returns the new link's id, or 0 with the error text.
  quint64 Open(const QString& host, quint16 port, int timeoutMs, const IrcPacing& pacing, QString* error);
  void Register(const IrcRegistration& registration);
  // Built lines without CR LF, queued behind the pacing in their class.
  void Send(const QByteArray& line, IrcLineClass lineClass = IrcLineClass::Chat);
  void Send(IrcOutLine line);
  // Chat lines built with the room the server's prefix takes when it relays a line of the link's.
  void SendText(const std::function<QList<QByteArray>(int reserve)>& build);
  // Drops the waiting kicks of a user whom the received line takes off a channel (PART, KICK) or
  // off the server under that nick (QUIT, NICK).
  void DropKicksOfDeparted(const IrcMessage& message);
  // Calls `done` here once every line queued so far has been written to the socket: at once when
  // none waits, and when the link ends before.
  void AfterQueued(const std::function<void()>& done);
  // Writes everything queued and the given last line (when not empty), then closes the link.
  void Close(const QByteArray& lastLine);
  QString ConnectionFailure();
  QString ServerClosure();

  // Readable from any thread.
  bool IsOpen() const { return open_.load(); }

 signals:
  // nickBefore is the client's nick when the line arrived, nickAfter the nick it leaves.
  void LineReceived(quint64 linkId, const QString& nickBefore, const QString& nickAfter,
                    const IrcMessage& message);
  // The link went down without the client asking for it.
  void LinkLost(quint64 linkId);

 private:
  void ReadWaiting();
  void OnReadyRead();
  void OnDisconnected();
  void HandleLine(const QByteArray& bytes);
  void TakeRefusedNick();
  void AnswerCtcp(const IrcMessage& message);
  bool MayAnswerCtcp(const QString& sender);
  bool IsOwnNick(const QString& nick) const;
  void WriteNow(const QByteArray& line);
  void Pump();
  void Enqueue(QList<IrcOutLine> lines);
  // Calls the waiters whose lines are all written; every waiter when `all`.
  void CallWrittenWaiters(bool all);
  void OnQuiet();
  // Ends the link as lost, with the reason the link checks report.
  void Drop(const QString& reason);
  void Discard();

  QTcpSocket* socket_ = nullptr;
  QByteArray buffer_;
  bool skippingLongLine_ = false;  // the rest of a line too long to keep is still coming in
  quint64 linkId_ = 0;
  quint64 lastLinkId_ = 0;
  std::atomic<bool> open_{false};
  bool closing_ = false;         // the client itself is closing the link
  bool closedByServer_ = false;  // the server ended the link in order
  QString errorText_;
  QString dropReason_;  // set while handling a line after which the link is given up
  IrcRegistration registration_;
  QString nick_;
  QStringList nickChoices_;  // the nicks still to try while registering
  bool registering_ = false;
  bool welcomed_ = false;  // the server's 001 came: from here on a quiet link is checked
  IrcCaseMapping caseMapping_ = IrcCaseMapping::Rfc1459;

  // Pacing: whole lines that may go out now, refilled with time.
  IrcPacing pacing_;
  IrcSendQueue queue_{IrcLinkLimits::MaxQueuedLines, IrcPacing{}.ctcpReplies};
  // Each waits until no line queued before its mark waits any more.
  QList<std::pair<quint64, std::function<void()>>> writtenWaiters_;
  double allowance_ = 0;
  QElapsedTimer sinceRefill_;
  QTimer* paceTimer_ = nullptr;
  QTimer* quietTimer_ = nullptr;
  bool awaitingReply_ = false;
  QTimer* registrationTimer_ = nullptr;

  struct CtcpAllowance {
    qint64 windowStart = 0;
    int replies = 0;
  };
  QHash<QString, CtcpAllowance> ctcpAllowances_;  // by folded sender nick
  QList<qint64> ctcpReplyTimes_;  // when the replies of the current window were allowed, oldest first
  QElapsedTimer clock_;
};
