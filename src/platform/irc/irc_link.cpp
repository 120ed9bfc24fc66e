#include "platform/irc/irc_link.h"

#include "platform/irc/irc_lines.h"
#include "platform/log_sink.h"
#include "platform/time_source.h"

#include <QDateTime>
#include <QLocale>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using namespace IrcLinkLimits;

// How long closing may take to hand the last lines to the server.
constexpr int kFlushMs = 3000;
// More variants of the nick than this are not tried: a server that refuses them all is given up.
constexpr int kNickVariants = 9;
// Senders whose CTCP window has passed are forgotten once this many are kept.
constexpr int kCtcpSendersKept = 256;

const QString kNotConnected = QStringLiteral("Not connected.");
const QString kClosedGracefully = QStringLiteral("Connection closed gracefully.");
const QString kNoReply = QStringLiteral("The server did not answer the link check in time");
const QString kNotRegistered = QStringLiteral("The server did not complete the registration in time");
const QString kEveryNickRefused = QStringLiteral("The server refused every nick the bot tried");
const QByteArray kLinkCheckToken = "meridane-link-check";

int AnswerBoundMs(int nominalMs) { return std::max(TimeSource::Ms(nominalMs), LeastAnswerMs); }

// The nick, the alternative one, then the alternative with a digit appended (the nick when there
// is no alternative), each once.
QStringList NickChoices(const IrcRegistration& r) {
  QStringList choices;
  const QString base = r.altNick.isEmpty() ? r.nick : r.altNick;
  for (const QString& nick : {r.nick, r.altNick})
    if (!nick.isEmpty() && !choices.contains(nick)) choices << nick;
  for (int digit = 1; digit <= kNickVariants; ++digit) choices << base + QString::number(digit);
  return choices;
}

}  // namespace

IrcLink::IrcLink(QObject* parent) : QObject(parent) {
  // Children move to the link's thread with it.
  paceTimer_ = new QTimer(this);
  paceTimer_->setSingleShot(true);
  connect(paceTimer_, &QTimer::timeout, this, &IrcLink::Pump);
  quietTimer_ = new QTimer(this);
  quietTimer_->setSingleShot(true);
  connect(quietTimer_, &QTimer::timeout, this, &IrcLink::OnQuiet);
  registrationTimer_ = new QTimer(this);
  registrationTimer_->setSingleShot(true);
  connect(registrationTimer_, &QTimer::timeout, this, [this] { Drop(kNotRegistered); });
  clock_.start();
}

quint64 IrcLink::Open(const QString& host, quint16 port, int timeoutMs, const IrcPacing& pacing,
                      QString* error) {
  Close({});
  socket_ = new QTcpSocket(this);
  buffer_.clear();
  skippingLongLine_ = false;
  closedByServer_ = false;
  errorText_.clear();
  dropReason_.clear();
  nick_.clear();
  nickChoices_.clear();
  registering_ = false;
  welcomed_ = false;
  caseMapping_ = IrcCaseMapping::Rfc1459;
  pacing_ = pacing;
  queue_.SetCtcpBound(pacing.ctcpReplies);
  allowance_ = pacing.burstLines;
  sinceRefill_.start();
  awaitingReply_ = false;
  ctcpAllowances_.clear();
  ctcpReplyTimes_.clear();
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
  nickChoices_ = NickChoices(registration);
  nick_ = nickChoices_.takeFirst();
  registering_ = true;
  registrationTimer_->start(AnswerBoundMs(RegistrationMs));
  // The registration is the link's own: it never waits behind what the bot has to say.
  if (!registration.password.isEmpty()) Send(IrcLines::Pass(registration.password), IrcLineClass::Link);
  Send(IrcLines::Nick(nick_), IrcLineClass::Link);
  Send(IrcLines::User(registration.username, registration.realName), IrcLineClass::Link);
}

void IrcLink::Send(const QByteArray& line, IrcLineClass lineClass) {
  IrcOutLine out;
  out.bytes = line;
  out.lineClass = lineClass;
  Send(std::move(out));
}

void IrcLink::Send(IrcOutLine line) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  Enqueue({std::move(line)});
}

void IrcLink::SendText(const std::function<QList<QByteArray>(int reserve)>& build) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  QList<IrcOutLine> lines;
  const int reserve = IrcLines::RelayPrefixBytes(nick_.isEmpty() ? registration_.nick : nick_, registration_.username);
  for (const QByteArray& bytes : build(reserve)) {
    IrcOutLine out;
    out.bytes = bytes;
    lines << out;
  }
  Enqueue(std::move(lines));
}

void IrcLink::Enqueue(QList<IrcOutLine> lines) {
  for (IrcOutLine& line : lines) queue_.Add(std::move(line));
  Pump();
}

void IrcLink::DropKicksOfDeparted(const IrcMessage& m) {
  const QString& command = m.command;
  if (command == QLatin1String("PART")) {
    queue_.DropKicks(m.Param(0), m.nick, caseMapping_);
  } else if (command == QLatin1String("KICK")) {
    queue_.DropKicks(m.Param(0), m.Param(1), caseMapping_);
  } else if (command == QLatin1String("QUIT") || command == QLatin1String("NICK")) {
    // After a nick change a kick would name a nick nobody has.
    queue_.DropKicks({}, m.nick, caseMapping_);
  } else {
    return;
  }
  CallWrittenWaiters(false);
}

void IrcLink::AfterQueued(const std::function<void()>& done) {
  writtenWaiters_.append({queue_.Mark(), done});
  CallWrittenWaiters(!socket_);
}

void IrcLink::CallWrittenWaiters(bool all) {
  while (!writtenWaiters_.isEmpty() && (all || !queue_.HoldsLinesBefore(writtenWaiters_.first().first)))
    writtenWaiters_.takeFirst().second();
}

void IrcLink::WriteNow(const QByteArray& line) {
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  socket_->write(line + "\r\n");
  // Hand it to the system now, so a line is on its way before the event that follows it is raised.
  socket_->flush();
}

void IrcLink::Pump() {
  const double paceMs = TimeSource::Ms(pacing_.paceMs);
  allowance_ = std::min<double>(pacing_.burstLines, allowance_ + sinceRefill_.restart() / paceMs);
  while (!queue_.IsEmpty() && allowance_ >= 1) {
    const IrcOutLine line = queue_.TakeNext();
    WriteNow(line.bytes);
    if (line.written) line.written();
    allowance_ -= 1;
  }
  CallWrittenWaiters(false);
  if (!queue_.IsEmpty() && !paceTimer_->isActive())
    paceTimer_->start(int(std::ceil((1 - allowance_) * paceMs)));
}

void IrcLink::Close(const QByteArray& lastLine) {
  if (!socket_) return;
  closing_ = true;
  if (socket_->state() == QAbstractSocket::ConnectedState) {
    // The lines still waiting for their turn go first, in their order, CTCP replies aside: the
    // link ends now.
    for (const IrcOutLine& line : queue_.TakeAll()) {
      if (line.lineClass == IrcLineClass::Ctcp) continue;
      socket_->write(line.bytes + "\r\n");
      if (line.written) line.written();
    }
    if (!lastLine.isEmpty()) socket_->write(lastLine + "\r\n");
    while (socket_->bytesToWrite() > 0 && socket_->waitForBytesWritten(kFlushMs)) {
    }
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(kFlushMs);
  }
  Discard();
}

void IrcLink::Drop(const QString& reason) {
  if (!socket_) return;
  const quint64 lost = linkId_;
  Discard();
  errorText_ = reason;
  emit LinkLost(lost);
}

void IrcLink::Discard() {
  paceTimer_->stop();
  quietTimer_->stop();
  registrationTimer_->stop();
  queue_.Clear();
  // Nothing more leaves this link: whoever waits for its lines waits no longer.
  CallWrittenWaiters(true);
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
  if (!socket_) return;
  // Whatever the server sends shows the link alive (while registering, the registration is watched).
  awaitingReply_ = false;
  if (welcomed_) quietTimer_->start(AnswerBoundMs(QuietMs));
  const quint64 link = linkId_;
  buffer_ += socket_->readAll();
  qsizetype start = 0;
  for (qsizetype end; (end = buffer_.indexOf('\n', start)) >= 0; start = end + 1) {
    const qsizetype size = end > start && buffer_[end - 1] == '\r' ? end - start - 1 : end - start;
    if (std::exchange(skippingLongLine_, false)) continue;  // its head was dropped already
    if (size > MaxReceivedLineBytes) {
      LogSink::Write(QStringLiteral("A line of %1 bytes from the IRC server was dropped: no server sends "
                                    "lines longer than %2 bytes.")
                         .arg(size)
                         .arg(MaxReceivedLineBytes));
      continue;
    }
    HandleLine(buffer_.mid(start, end - start));
    // A line may have ended the link.
    if (linkId_ != link || !socket_) return;
  }
  buffer_.remove(0, start);
  // The longest line may wait for its LF behind its CR.
  if (!skippingLongLine_ && buffer_.size() > MaxReceivedLineBytes + 1) {
    LogSink::Write(QStringLiteral("A line of more than %1 bytes from the IRC server was dropped: no "
                                  "server sends lines that long.")
                       .arg(MaxReceivedLineBytes));
    skippingLongLine_ = true;
  }
  if (skippingLongLine_) buffer_.clear();
}

void IrcLink::OnDisconnected() {
  open_ = false;
  if (closing_) return;
  // Lines that came with the close still count; so does a last line without its line end.
  OnReadyRead();
  if (!socket_) return;
  if (!buffer_.isEmpty() && !skippingLongLine_) HandleLine(std::exchange(buffer_, {}));
  if (!socket_) return;
  quietTimer_->stop();
  registrationTimer_->stop();
  paceTimer_->stop();
  if (errorText_.isEmpty()) errorText_ = socket_->errorString();
  emit LinkLost(linkId_);
}

void IrcLink::HandleLine(const QByteArray& bytes) {
  const IrcMessage msg = ParseIrcLine(bytes);
  if (msg.raw.isEmpty()) return;
  const QString nickBefore = nick_;
  const QString& command = msg.command;

  DropKicksOfDeparted(msg);
  if (command == QLatin1String("PING")) {
    // Ahead of whatever waits in the queue: a server drops a client whose answer comes late.
    WriteNow(IrcLines::Pong(msg.Param(0)));
  } else if (command == QLatin1String("PRIVMSG")) {
    AnswerCtcp(msg);
  } else if (command == QLatin1String("JOIN")) {
    if (IsOwnNick(msg.nick) && !msg.Param(0).isEmpty()) Send(IrcLines::Mode(msg.Param(0)), IrcLineClass::Chat);
  } else if (command == QLatin1String("NICK")) {
    if (IsOwnNick(msg.nick) && !msg.Param(0).isEmpty()) nick_ = msg.Param(0);
  } else {
    switch (msg.Numeric()) {
      case IrcNumeric::Welcome:
        registering_ = false;
        welcomed_ = true;
        registrationTimer_->stop();
        quietTimer_->start(AnswerBoundMs(QuietMs));
        if (!msg.Param(0).isEmpty()) nick_ = msg.Param(0);
        break;
      case IrcNumeric::ISupport:
        if (const auto mapping = ISupportValue(msg, QStringLiteral("CASEMAPPING")))
          caseMapping_ = CaseMappingNamed(*mapping);
        break;
      case IrcNumeric::ErroneousNickname:
      case IrcNumeric::NicknameInUse:
      case IrcNumeric::UnavailableResource:
        TakeRefusedNick();
        break;
      default: break;
    }
  }
  emit LineReceived(linkId_, nickBefore, nick_, msg);
  if (!dropReason_.isEmpty()) Drop(std::exchange(dropReason_, {}));
}

// The server refused the nick while registering: the next choice, until none is left. A refusal
// after registration is the caller's business.
void IrcLink::TakeRefusedNick() {
  if (!registering_) return;
  if (nickChoices_.isEmpty()) {
    dropReason_ = kEveryNickRefused;
    return;
  }
  nick_ = nickChoices_.takeFirst();
  Send(IrcLines::Nick(nick_), IrcLineClass::Link);
}

void IrcLink::OnQuiet() {
  if (!socket_) return;
  if (awaitingReply_) {
    Drop(kNoReply);
    return;
  }
  awaitingReply_ = true;
  WriteNow(IrcLines::Ping(QString::fromLatin1(kLinkCheckToken)));
  quietTimer_->start(AnswerBoundMs(ReplyMs));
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
  if (!MayAnswerCtcp(msg.nick)) return;
  // To the sender's nick as the server sent it.
  const QByteArray to = msg.wireNick.isEmpty() ? msg.nick.toUtf8() : msg.wireNick;
  Send(IrcLines::CtcpReplyTo(to, ctcp->command, reply), IrcLineClass::Ctcp);
}

bool IrcLink::MayAnswerCtcp(const QString& sender) {
  const qint64 now = clock_.elapsed();
  const qint64 window = TimeSource::Ms(CtcpWindowMs);
  if (ctcpAllowances_.size() >= kCtcpSendersKept) {
    ctcpAllowances_.removeIf([&](const auto& entry) { return now - entry.value().windowStart >= window; });
  }
  // Over all senders: a flood from many nicks gets no more replies than one sender would.
  while (!ctcpReplyTimes_.isEmpty() && now - ctcpReplyTimes_.first() >= window) ctcpReplyTimes_.removeFirst();
  if (ctcpReplyTimes_.size() >= pacing_.ctcpReplies) return false;
  CtcpAllowance& allowance = ctcpAllowances_[IrcFold(sender, caseMapping_)];
  if (allowance.replies == 0 || now - allowance.windowStart >= window) allowance = {now, 0};
  if (allowance.replies >= CtcpRepliesPerSender) return false;
  ++allowance.replies;
  ctcpReplyTimes_.append(now);
  return true;
}

bool IrcLink::IsOwnNick(const QString& nick) const { return SameNick(nick, nick_, caseMapping_); }
