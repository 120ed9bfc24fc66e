#include "platform/irc/irc_client.h"

#include "platform/irc/irc_lines.h"
#include "platform/irc/irc_link.h"

#include <QPointer>
#include <QThread>

namespace {
// The component's user name in the form, sent when the configured one leaves nothing usable.
const QString kFormUsername = QStringLiteral("T.E.L.V.3");
// Nicks kept with bytes of their own; a server holds far fewer such users at once.
constexpr qsizetype kWireNamesKept = 1024;
}  // namespace

IrcClient::IrcClient(QObject* parent) : QObject(parent) {
  qRegisterMetaType<IrcMessage>();
  qRegisterMetaType<IrcUser>();
  for (const char* query : {"VERSION", "FINGER", "USERINFO", "CLIENTINFO"})
    ctcpReplies_.insert(QString::fromLatin1(query), QStringLiteral("T.E.L.V™ Zodozade Meridane™"));

  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("IrcLink"));
  link_ = new IrcLink;
  link_->moveToThread(thread_);
  connect(thread_, &QThread::finished, link_, &QObject::deleteLater);
  connect(link_, &IrcLink::LineReceived, this, &IrcClient::OnLine, Qt::QueuedConnection);
  connect(link_, &IrcLink::LinkLost, this, &IrcClient::OnLinkLost, Qt::QueuedConnection);
  thread_->start();
}

IrcClient::~IrcClient() {
  QMetaObject::invokeMethod(link_, [link = link_] { link->Close({}); }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
}

bool IrcClient::Connect(int timeoutMs, QString* error) {
  if (activeLink_ != 0) Disconnect();
  QString failure;
  quint64 id = 0;
  const QString host = host_;
  const quint16 port = port_;
  const IrcPacing pacing = pacing_;
  QMetaObject::invokeMethod(
      link_, [&] { return link_->Open(host, port, timeoutMs, pacing, &failure); },
      Qt::BlockingQueuedConnection, &id);
  if (id == 0) {
    if (error) *error = failure;
    return false;
  }
  activeLink_ = id;
  currentNick_ = nick_;
  registered_ = false;
  caseMapping_ = IrcCaseMapping::Rfc1459;
  wireNames_.clear();
  emit Connected();
  // Registration is queued behind whatever the connected handler sent.
  IrcRegistration registration{password_, nick_, altNick_, IrcLines::UsableUserName(username_, kFormUsername),
                               realName_, ctcpReplies_};
  QMetaObject::invokeMethod(link_, [link = link_, registration] { link->Register(registration); },
                            Qt::QueuedConnection);
  return true;
}

bool IrcClient::IsConnected() const { return activeLink_ != 0 && link_->IsOpen(); }

void IrcClient::Disconnect() { CloseLink({}); }

void IrcClient::Quit(const QString& text) {
  if (activeLink_ == 0) return;
  CloseLink(IrcLines::Quit(text));
}

void IrcClient::CloseLink(const QByteArray& lastLine) {
  QMetaObject::invokeMethod(link_, [link = link_, lastLine] { link->Close(lastLine); },
                            Qt::BlockingQueuedConnection);
  // Lines of the closed link still waiting for delivery are dropped with it.
  if (activeLink_ == 0) return;
  activeLink_ = 0;
  registered_ = false;
  emit Disconnected();
}

QString IrcClient::CheckConnectionFailed() {
  QString failure;
  QMetaObject::invokeMethod(link_, [&] { return link_->ConnectionFailure(); },
                            Qt::BlockingQueuedConnection, &failure);
  return failure;
}

QString IrcClient::CheckServerClosed() {
  QString failure;
  QMetaObject::invokeMethod(link_, [&] { return link_->ServerClosure(); },
                            Qt::BlockingQueuedConnection, &failure);
  return failure;
}

void IrcClient::Send(const QByteArray& line, IrcLineClass lineClass) {
  QMetaObject::invokeMethod(link_, [link = link_, line, lineClass] { link->Send(line, lineClass); },
                            Qt::QueuedConnection);
}

void IrcClient::SendGuard(const QByteArray& line, const QString& channel, const QString& nick,
                          const std::function<void()>& written) {
  IrcOutLine out;
  out.bytes = line;
  out.lineClass = IrcLineClass::Guard;
  out.channel = channel;
  out.nick = nick;
  // Back through the client, which lives on the caller's thread.
  if (written) out.written = [this, written] { QMetaObject::invokeMethod(this, written, Qt::QueuedConnection); };
  QMetaObject::invokeMethod(link_, [link = link_, out] { link->Send(out); }, Qt::QueuedConnection);
}

void IrcClient::AfterSent(QObject* context, const std::function<void()>& then) {
  QPointer<QObject> guard(context);
  // Back through the client, which lives on the caller's thread: the context is only looked at there.
  auto back = [this, guard, then] {
    QMetaObject::invokeMethod(
        this,
        [guard, then] {
          if (guard) then();
        },
        Qt::QueuedConnection);
  };
  QMetaObject::invokeMethod(link_, [link = link_, back] { link->AfterQueued(back); }, Qt::QueuedConnection);
}

void IrcClient::SendText(const std::function<QList<QByteArray>(int reserve)>& build) {
  QMetaObject::invokeMethod(link_, [link = link_, build] { link->SendText(build); }, Qt::QueuedConnection);
}

void IrcClient::LearnWireName(const QString& text, const QByteArray& bytes) {
  if (text.isEmpty() || bytes.isEmpty()) return;
  // The latest sender of a text is the one answered: another nick that decodes to the same text
  // takes it over, and a nick in UTF-8 gives it back to its plain bytes.
  if (text.toUtf8() == bytes) {
    wireNames_.remove(text);
    return;
  }
  if (wireNames_.size() >= kWireNamesKept && !wireNames_.contains(text)) wireNames_.clear();
  wireNames_.insert(text, bytes);
}

QByteArray IrcClient::WireName(const QString& name) const {
  const auto found = wireNames_.constFind(name);
  return found != wireNames_.cend() ? *found : name.toUtf8();
}

void IrcClient::Say(const QString& target, const QString& text) {
  SendText([to = WireName(target), text](int reserve) { return IrcLines::PrivmsgLinesTo(to, text, reserve); });
}
void IrcClient::Notice(const QString& target, const QString& text) {
  SendText([to = WireName(target), text](int reserve) { return IrcLines::NoticeLinesTo(to, text, reserve); });
}
void IrcClient::Action(const QString& target, const QString& text) {
  SendText([to = WireName(target), text](int reserve) { return IrcLines::ActionLinesTo(to, text, reserve); });
}
void IrcClient::Join(const QString& channel, const QString& key) { Send(IrcLines::Join(channel, key)); }
void IrcClient::Part(const QString& channel, const QString& reason) { Send(IrcLines::Part(channel, reason)); }
void IrcClient::Kick(const QString& channel, const QString& nick, const QString& reason,
                     const std::function<void()>& written) {
  SendGuard(IrcLines::KickTo(channel, WireName(nick), reason), channel, nick, written);
}
void IrcClient::Ban(const QString& channel, const QString& mask, const std::function<void()>& written) {
  // Tied to no user: a ban leaves whether or not its user is still there.
  SendGuard(IrcLines::Raw("mode " + channel + " +b " + mask), channel, {}, written);
}
void IrcClient::Raw(const QString& line, IrcLineClass lineClass) { Send(IrcLines::Raw(line), lineClass); }

void IrcClient::OnLine(quint64 linkId, const QString& nickBefore, const QString& nickAfter,
                       const IrcMessage& message) {
  if (linkId != activeLink_) return;
  // Lines that come before registration carry no nick yet.
  if (!nickBefore.isEmpty()) currentNick_ = nickBefore;
  if (message.Numeric() == IrcNumeric::Welcome) registered_ = true;
  if (const auto mapping = ISupportValue(message, QStringLiteral("CASEMAPPING")))
    caseMapping_ = CaseMappingNamed(*mapping);
  LearnWireName(message.nick, message.wireNick);
  if (message.command == QLatin1String("NICK") && !message.params.isEmpty())
    LearnWireName(message.params[0], message.wireFirstParam);
  // A kick that the handlers queued before they heard of this departure was already waiting when
  // its user left: the link drops it too.
  if (message.command == QLatin1String("PART") || message.command == QLatin1String("KICK") ||
      message.command == QLatin1String("QUIT") || message.command == QLatin1String("NICK"))
    QMetaObject::invokeMethod(link_, [link = link_, message] { link->DropKicksOfDeparted(message); },
                              Qt::QueuedConnection);
  emit Received(message.raw, message);
  // The raw-line handler may have closed the link.
  if (linkId != activeLink_) return;
  DispatchParsed(message, nickBefore);
  if (linkId == activeLink_ && !nickAfter.isEmpty()) currentNick_ = nickAfter;
}

void IrcClient::OnLinkLost(quint64 linkId) {
  if (linkId != activeLink_) return;
  activeLink_ = 0;
  registered_ = false;
  emit Disconnected();
}

namespace {

IrcUser SenderOf(const IrcMessage& m) { return IrcUser{m.nick, m.user, m.host}; }

using Handler = void (*)(IrcClient&, const IrcMessage&, const QString& ownNick);

// One handler per command; each checks the parameters it needs, so a short line raises nothing.
const QHash<QString, Handler>& Handlers() {
  static const QHash<QString, Handler> table{
      {"PRIVMSG",
       [](IrcClient& c, const IrcMessage& m, const QString&) {
         if (m.params.size() < 2) return;
         const QString& text = m.params[1];
         if (const auto action = ActionText(text))
           emit c.ActionReceived(SenderOf(m), m.params[0], *action);
         else if (!IsCtcp(text))
           emit c.MessageReceived(SenderOf(m), m.params[0], text);
         // Other CTCP queries were answered on the link's thread.
       }},
      {"NOTICE",
       [](IrcClient& c, const IrcMessage& m, const QString&) {
         if (m.params.size() < 2 || IsCtcp(m.params[1])) return;
         emit c.NoticeReceived(SenderOf(m), m.params[0], m.params[1]);
       }},
      {"JOIN",
       [](IrcClient& c, const IrcMessage& m, const QString& own) {
         if (m.params.isEmpty()) return;
         if (SameNick(m.nick, own, c.CaseMapping()))
           emit c.Joined(m.params[0]);
         else
           emit c.UserJoined(SenderOf(m), m.params[0]);
       }},
      {"PART",
       [](IrcClient& c, const IrcMessage& m, const QString& own) {
         if (m.params.isEmpty()) return;
         if (SameNick(m.nick, own, c.CaseMapping()))
           emit c.Parted(m.params[0]);
         else
           emit c.UserParted(SenderOf(m), m.params[0], m.Param(1));
       }},
      {"KICK",
       [](IrcClient& c, const IrcMessage& m, const QString& own) {
         if (m.params.size() < 2) return;
         if (SameNick(m.params[1], own, c.CaseMapping()))
           emit c.Kicked(SenderOf(m), m.params[0], m.Param(2));
         else
           emit c.UserKicked(SenderOf(m), m.params[0], m.params[1], m.Param(2));
       }},
      {"NICK",
       [](IrcClient& c, const IrcMessage& m, const QString& own) {
         if (m.params.isEmpty() || SameNick(m.nick, own, c.CaseMapping())) return;
         emit c.NickChanged(SenderOf(m), m.params[0]);
       }},
      {"QUIT",
       [](IrcClient& c, const IrcMessage& m, const QString& own) {
         if (m.nick.isEmpty() || SameNick(m.nick, own, c.CaseMapping())) return;
         emit c.UserQuit(SenderOf(m), m.Param(0));
       }},
      {"INVITE",
       [](IrcClient& c, const IrcMessage& m, const QString& own) {
         // An invitation of someone else, relayed to channel operators, is not the bot's.
         if (m.params.size() < 2 || !SameNick(m.params[0], own, c.CaseMapping())) return;
         emit c.Invited(SenderOf(m), m.params[1]);
       }},
      {"PING", [](IrcClient& c, const IrcMessage&, const QString&) { emit c.PingPong(); }},
  };
  return table;
}

}  // namespace

void IrcClient::DispatchParsed(const IrcMessage& message, const QString& ownNick) {
  if (message.Numeric() >= 0) {
    emit NumericReceived(message);
    return;
  }
  if (const Handler handler = Handlers().value(message.command)) handler(*this, message, ownNick);
}
