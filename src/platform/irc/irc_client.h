#pragma once
// The IRC client component. Its API and its signals belong to the GUI thread; the connection is read
// on a thread of its own, which answers PING there, so a hold on the GUI thread never costs the link.
//
// Order guarantees:
// - Connected is raised inside Connect as soon as the TCP link is open, before PASS/NICK/USER go out:
//   a line its handler sends is the first line on the new link.
// - For every received line, Received (the raw line, with the message the link parsed from it) comes
//   before the parsed signal of that line, and lines arrive in the order the server sent them.
// - PING is answered ("PONG :" + parameter) before PingPong is raised; a channel the client joins
//   gets "MODE <channel>" from the client itself.
// - Send calls (Say, Notice, Action, Join, Part, Kick, Ban, Raw) are queued to the link in call
//   order and may come from any thread. They go out paced, in the classes of irc_send_queue.h: a
//   call's lines keep their order among the lines of their class, and a class served earlier goes
//   ahead of the lines that wait in later ones. A message text too long for one line goes out as
//   several lines, in order.
// - Kick and Ban act on one user; when that user leaves the channel, is kicked from it, quits or
//   changes nick before the line had its turn, the line is dropped, not sent.
// - A nick whose bytes are no UTF-8 reaches the handlers as text decoded from Windows-1257; a
//   message, notice, action or kick to that text goes to the nick's bytes as the server last sent
//   them.
// - The user name sent in USER is one servers take (see IrcLines::UsableUserName).
// - A link that stops answering, or does not complete the registration, is lost like one the
//   server closed: Disconnected is raised and the link checks tell why.
// No call throws; failures come back as results.

#include "platform/irc/irc_link.h"
#include "platform/irc/irc_message.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QThread;

// The sender of a received line.
struct IrcUser {
  QString nick;
  QString user;
  QString host;
  // "user@host" (the form the channel guard bans by); the host alone when no user was given.
  QString Address() const { return user.isEmpty() ? host : user + u'@' + host; }
};
Q_DECLARE_METATYPE(IrcUser)

class IrcClient : public QObject {
  Q_OBJECT
 public:
  explicit IrcClient(QObject* parent = nullptr);
  ~IrcClient() override;

  // Read at every Connect.
  void SetHost(const QString& host) { host_ = host; }
  void SetPort(quint16 port) { port_ = port; }
  void SetNick(const QString& nick) { nick_ = nick; }
  void SetAltNick(const QString& altNick) { altNick_ = altNick; }
  void SetUsername(const QString& username) { username_ = username; }
  void SetRealName(const QString& realName) { realName_ = realName; }
  void SetPassword(const QString& password) { password_ = password; }  // PASS only when not empty
  // How lines go out (see irc_link.h); the usual burst and pace unless set.
  void SetPacing(const IrcPacing& pacing) { pacing_ = pacing; }
  // The reply to a CTCP query (VERSION, FINGER, USERINFO, CLIENTINFO); PING and TIME answer themselves.
  void SetCtcpReply(const QString& command, const QString& text) { ctcpReplies_[command.toUpper()] = text; }

  QString Host() const { return host_; }
  quint16 Port() const { return port_; }
  QString Nick() const { return nick_; }
  QString AltNick() const { return altNick_; }
  QString Username() const { return username_; }
  QString RealName() const { return realName_; }
  // The nick the client holds on the server now (the alternative one or a variant of it after a
  // refusal, the new one after a change); up to date with the line being delivered.
  QString CurrentNick() const { return currentNick_; }
  // The server has welcomed the client (001) on the current link; from the raw line of the welcome on.
  bool IsRegistered() const { return registered_; }
  // How the server compares nicks and channel names (its 005 CASEMAPPING, rfc1459 until it says).
  IrcCaseMapping CaseMapping() const { return caseMapping_; }

  // Blocks the caller for at most timeoutMs (no limit when 0 or less). A link that is up is dropped
  // first. On failure returns false with the socket's error text.
  bool Connect(int timeoutMs, QString* error = nullptr);
  bool IsConnected() const;
  // Closes the link after writing what is queued; Disconnected is raised before it returns.
  void Disconnect();
  // Sends "QUIT :" + text, waits until it is written, then disconnects.
  void Quit(const QString& text);

  // The two link checks: empty while the link is up, else the reason as text.
  QString CheckConnectionFailed();  // whether the open connection has failed
  QString CheckServerClosed();      // whether the server has closed it

  void Say(const QString& target, const QString& text);
  void Notice(const QString& target, const QString& text);
  void Action(const QString& target, const QString& text);
  void Join(const QString& channel, const QString& key = {});
  void Part(const QString& channel, const QString& reason = {});
  // The channel guard's lines, ahead of what the bot says. `written` runs on this thread once the
  // line has been written to the link; never for a line that was dropped. A kick is dropped when
  // its user has gone before it had its turn.
  void Kick(const QString& channel, const QString& nick, const QString& reason,
            const std::function<void()>& written = {});
  // "mode <channel> +b <mask>": it leaves whatever its user does meanwhile.
  void Ban(const QString& channel, const QString& mask, const std::function<void()>& written = {});
  // A line as it stands; IrcLineClass::Link for lines of the link's upkeep that must not wait
  // behind what the bot says.
  void Raw(const QString& line, IrcLineClass lineClass = IrcLineClass::Chat);
  // Runs `then` on this thread, while the context lives, once every line sent before this call has
  // been written to the link (at once when none waits, and also when the link ends first), so a
  // pause after a line counts from when it left, whatever the pacing held it back.
  void AfterSent(QObject* context, const std::function<void()>& then);

 signals:
  void Connected();
  void Disconnected();
  void Received(const QString& line, const IrcMessage& message);  // every line, before its parsed signal
  void MessageReceived(const IrcUser& sender, const QString& target, const QString& text);
  void ActionReceived(const IrcUser& sender, const QString& target, const QString& text);
  void NoticeReceived(const IrcUser& sender, const QString& target, const QString& text);
  void UserJoined(const IrcUser& user, const QString& channel);
  void Joined(const QString& channel);  // the client itself
  void UserParted(const IrcUser& user, const QString& channel, const QString& reason);
  void Parted(const QString& channel);  // the client itself
  void UserKicked(const IrcUser& kicker, const QString& channel, const QString& nick,
                  const QString& reason);
  void Kicked(const IrcUser& kicker, const QString& channel, const QString& reason);  // the client
  void NickChanged(const IrcUser& oldUser, const QString& newNick);  // another user; old nick in oldUser
  void UserQuit(const IrcUser& user, const QString& reason);
  void Invited(const IrcUser& inviter, const QString& channel);  // only invitations of the client
  void NumericReceived(const IrcMessage& message);
  void PingPong();  // after the client has answered the server's PING

 private:
  void OnLine(quint64 linkId, const QString& nickBefore, const QString& nickAfter,
              const IrcMessage& message);
  void OnLinkLost(quint64 linkId);
  void Send(const QByteArray& line, IrcLineClass lineClass = IrcLineClass::Chat);
  void SendGuard(const QByteArray& line, const QString& channel, const QString& nick,
                 const std::function<void()>& written);
  // Lines built on the link's thread, with the room the server's relay prefix takes there.
  void SendText(const std::function<QList<QByteArray>(int reserve)>& build);
  void CloseLink(const QByteArray& lastLine);
  void DispatchParsed(const IrcMessage& message, const QString& ownNick);
  // Keeps the bytes of a nick whose text does not give them back.
  void LearnWireName(const QString& text, const QByteArray& bytes);
  // The bytes a name is sent as.
  QByteArray WireName(const QString& name) const;

  QThread* thread_ = nullptr;
  IrcLink* link_ = nullptr;  // lives on thread_
  quint64 activeLink_ = 0;   // the link whose lines are delivered; 0 while none is
  QString currentNick_;
  bool registered_ = false;
  IrcCaseMapping caseMapping_ = IrcCaseMapping::Rfc1459;
  // Nicks heard on the current link whose text is not their bytes: text -> bytes.
  QHash<QString, QByteArray> wireNames_;

  // The component's form settings.
  QString host_;
  quint16 port_ = 6667;
  QString nick_ = QStringLiteral("TELVZD");
  QString altNick_ = QStringLiteral("TELV3");
  QString username_ = QStringLiteral("T.E.L.V.3");
  QString realName_ = QStringLiteral("A.I.");
  QString password_;
  QHash<QString, QString> ctcpReplies_;
  IrcPacing pacing_;
};
