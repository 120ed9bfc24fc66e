#include "platform/irc/irc_link.h"

#include "platform/irc/irc_lines.h"

#include <QDateTime>
#include <QLocale>
#include <QTcpSocket>

#include <utility>

namespace {

// How long closing may take to hand the last lines to the server.
constexpr int kFlushMs = 3000;

const QString kNotConnected = QStringLiteral("Not connected.");
const QString kClosedGracefully = QStringLiteral("Connection closed gracefully.");

}  // namespace

IrcLink::IrcLink(QObject* parent) : QObject(parent) {}

quint64 IrcLink::Open(const QString& host, quint16 port, int timeoutMs, QString* error) {
  Close({});
  socket_ = new QTcpSocket(this);
  buffer_.clear();
  closedByServer_ = false;
  errorText_.clear();
  nick_.clear();
  registering_ = false;
  altNickTaken_ = false;
  connect(socket_, &QTcpSocket::readyRead, this, &IrcLink::OnReadyRead);
  connect(socket_, &QTcpSocket::disconnected, this, &IrcLink::OnDisconnected);
  connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
    if (e == QAbstractSocket::RemoteHostClosedError) closedByServer_ = true;
    errorText_ = socket_->errorString();
  });

  socket_->connectToHost(host, port);
  if (!socket_->waitForConnected(timeoutMs > 0 ? timeoutMs : -1)) {
    if (error) *error = socket_->errorString();
    Close({});
    return 0;
  }
  linkId_ = ++lastLinkId_;
  open_ = true;
  return linkId_;
}

void IrcLink::Register(const IrcRegistration& registration) {
  registration_ = registration;
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  nick_ = registration.nick;
  registering_ = true;
  altNickTaken_ = false;
  if (!registration.password.isEmpty()) Send(IrcLines::Pass(registration.password));
  Send(IrcLines::Nick(registration.nick));
  Send(IrcLines::User(registration.username, registration.realName));
}

void IrcLink::Send(const QByteArray& line) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  socket_->write(line + "\r\n");
  // Hand it to the system now, so a line is on its way before the event that follows it is raised.
  socket_->flush();
}

void IrcLink::Close(const QByteArray& lastLine) {
  if (!socket_) return;
  closing_ = true;
  if (socket_->state() == QAbstractSocket::ConnectedState) {
    if (!lastLine.isEmpty()) socket_->write(lastLine + "\r\n");
    while (socket_->bytesToWrite() > 0 && socket_->waitForBytesWritten(kFlushMs)) {
    }
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(kFlushMs);
  }
  socket_->disconnect(this);
  socket_->abort();
  socket_->deleteLater();
  socket_ = nullptr;
  open_ = false;
  linkId_ = 0;
  closing_ = false;
}

// Reads what is waiting, up to the end of the stream, so a link that went down since the last
// event is seen now rather than on the next turn of the loop.
void IrcLink::ReadWaiting() {
  // Bounded, so a server that never stops sending cannot hold the caller.
  for (int reads = 0; reads < 64; ++reads) {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    if (!socket_->waitForReadyRead(0)) return;
  }
}

QString IrcLink::ConnectionFailure() {
  ReadWaiting();
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) return {};
  return errorText_.isEmpty() ? kNotConnected : errorText_;
}

QString IrcLink::ServerClosure() {
  ReadWaiting();
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) return {};
  if (socket_ && closedByServer_) return kClosedGracefully;
  return errorText_.isEmpty() ? kNotConnected : errorText_;
}

void IrcLink::OnReadyRead() {
  buffer_ += socket_->readAll();
  qsizetype start = 0;
  for (qsizetype end; (end = buffer_.indexOf('\n', start)) >= 0; start = end + 1)
    HandleLine(buffer_.mid(start, end - start));
  buffer_.remove(0, start);
}

void IrcLink::OnDisconnected() {
  open_ = false;
  if (closing_) return;
  // Lines that came with the close still count; so does a last line without its line end.
  OnReadyRead();
  if (!buffer_.isEmpty()) HandleLine(std::exchange(buffer_, {}));
  if (errorText_.isEmpty()) errorText_ = socket_->errorString();
  emit LinkLost(linkId_);
}

void IrcLink::HandleLine(const QByteArray& bytes) {
  const IrcMessage msg = ParseIrcLine(bytes);
  if (msg.raw.isEmpty()) return;
  const QString nickBefore = nick_;
  const QString& command = msg.command;

  if (command == QLatin1String("PING")) {
    Send(IrcLines::Pong(msg.Param(0)));
  } else if (command == QLatin1String("PRIVMSG")) {
    AnswerCtcp(msg);
  } else if (command == QLatin1String("JOIN")) {
    if (IsOwnNick(msg.nick) && !msg.Param(0).isEmpty()) Send(IrcLines::Mode(msg.Param(0)));
  } else if (command == QLatin1String("NICK")) {
    if (IsOwnNick(msg.nick) && !msg.Param(0).isEmpty()) nick_ = msg.Param(0);
  } else {
    switch (msg.Numeric()) {
      case IrcNumeric::Welcome:
        registering_ = false;
        if (!msg.Param(0).isEmpty()) nick_ = msg.Param(0);
        break;
      case IrcNumeric::ErroneousNickname:
      case IrcNumeric::NicknameInUse:
      case IrcNumeric::UnavailableResource:
        // The server refused the nick while registering: try the alternative once.
        if (registering_ && !altNickTaken_ && !registration_.altNick.isEmpty()) {
          altNickTaken_ = true;
          nick_ = registration_.altNick;
          Send(IrcLines::Nick(nick_));
        }
        break;
      default: break;
    }
  }
  emit LineReceived(linkId_, nickBefore, nick_, msg);
}

void IrcLink::AnswerCtcp(const IrcMessage& msg) {
  const auto ctcp = ParseCtcp(msg.Param(1));
  if (!ctcp || msg.nick.isEmpty() || ctcp->command == QLatin1String("ACTION")) return;
  QString reply;
  if (ctcp->command == QLatin1String("PING")) {
    reply = ctcp->args;
  } else if (ctcp->command == QLatin1String("TIME")) {
    reply = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd MMM d hh:mm:ss yyyy"));
  } else if (registration_.ctcpReplies.contains(ctcp->command)) {
    reply = registration_.ctcpReplies.value(ctcp->command);
  } else {
    return;
  }
  Send(IrcLines::CtcpReply(msg.nick, ctcp->command, reply));
}

bool IrcLink::IsOwnNick(const QString& nick) const {
  return SameNick(nick, nick_);
}
