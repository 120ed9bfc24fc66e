#pragma once
// The socket side of IrcClient. It lives on the client's own thread, owns the QTcpSocket and does
// what must not wait for the GUI thread: it answers PING, takes the alternative nick, queries the
// modes of a channel it joined and answers CTCP queries, then hands every line on in order.
// Only IrcClient talks to it, always through its thread's event queue.

#include "platform/irc/irc_message.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>

class QTcpSocket;

struct IrcRegistration {
  QString password;  // sent as PASS only when not empty
  QString nick;
  QString altNick;
  QString username;
  QString realName;
  QHash<QString, QString> ctcpReplies;  // upper-case CTCP command -> reply text
};

class IrcLink : public QObject {
  Q_OBJECT
 public:
  explicit IrcLink(QObject* parent = nullptr);

  // All of these run on the link's thread.
  // Drops an open link, then connects; returns the new link's id, or 0 with the error text.
  quint64 Open(const QString& host, quint16 port, int timeoutMs, QString* error);
  void Register(const IrcRegistration& registration);
  void Send(const QByteArray& line);  // a built line without CR LF
  // Writes the given last line (when not empty) and everything pending, then closes the link.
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
  void AnswerCtcp(const IrcMessage& message);
  bool IsOwnNick(const QString& nick) const;

  QTcpSocket* socket_ = nullptr;
  QByteArray buffer_;
  quint64 linkId_ = 0;
  quint64 lastLinkId_ = 0;
  std::atomic<bool> open_{false};
  bool closing_ = false;         // the client itself is closing the link
  bool closedByServer_ = false;  // the server ended the link in order
  QString errorText_;
  IrcRegistration registration_;
  QString nick_;
  bool registering_ = false;
  bool altNickTaken_ = false;
};
