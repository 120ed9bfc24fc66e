#pragma once
// A scripted IRC server for checking the exact lines a client sends: one client at a time, lines
// written by the test, lines read back one by one. It runs on the test's own thread, so while the
// test reads, the client's signals wait; the client's link thread goes on by itself.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <optional>

#include "tests/fixtures/event_wait.h"

class ScriptedIrcServer {
 public:
  ScriptedIrcServer() { server_.listen(QHostAddress::LocalHost, 0); }

  quint16 Port() const { return server_.serverPort(); }

  // A client has connected and waits to be taken (seen while the test thread runs its events).
  bool HasPendingConnection() { return server_.hasPendingConnections(); }

  // Takes the next client connection, waiting for it when needed.
  bool Accept() {
    if (!server_.hasPendingConnections() && !server_.waitForNewConnection(kWaitMs)) return false;
    delete socket_;
    socket_ = server_.nextPendingConnection();
    socket_->setParent(nullptr);
    buffer_.clear();
    return socket_ != nullptr;
  }

  void Send(const QByteArray& line) { SendBytes(line + "\r\n"); }

  // Bytes as they are, with no line end added.
  void SendBytes(const QByteArray& bytes) {
    socket_->write(bytes);
    socket_->flush();
  }

  // Picks up what the client has already handed to the system, without waiting.
  QByteArray ReceivedNow() {
    if (socket_) {
      socket_->waitForReadyRead(0);
      buffer_ += socket_->readAll();
    }
    return buffer_;
  }

  // The next line the client sent, without its CR LF; nullopt when none came in time or the
  // client closed the link.
  std::optional<QByteArray> NextLine() {
    QDeadlineTimer deadline(kWaitMs);
    while (true) {
      const qsizetype end = buffer_.indexOf("\r\n");
      if (end >= 0) {
        const QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 2);
        return line;
      }
      if (!socket_ || deadline.hasExpired()) return std::nullopt;
      buffer_ += socket_->readAll();
      if (buffer_.contains("\r\n")) continue;
      if (socket_->state() != QAbstractSocket::ConnectedState) return std::nullopt;
      socket_->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
  }

  // True when the client closed the link and sent nothing more.
  bool WaitForClientClose() {
    QDeadlineTimer deadline(kWaitMs);
    while (socket_->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
      socket_->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    buffer_ += socket_->readAll();
    return socket_->state() != QAbstractSocket::ConnectedState && buffer_.isEmpty();
  }

  void CloseClient() {
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(kWaitMs);
  }

  ~ScriptedIrcServer() { delete socket_; }

  static constexpr int kWaitMs = 30000;  // a hang, not a slow machine under load

 private:
  QTcpServer server_;
  QTcpSocket* socket_ = nullptr;
  QByteArray buffer_;
};
