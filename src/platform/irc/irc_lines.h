#pragma once
// Every line the client sends is built here. Each builder returns the wire bytes without the
// closing CR LF, already sanitised: CR, LF and NUL removed and the whole line cut to 510 bytes on a
// UTF-8 character boundary, so no text from outside can end a line early or add one.

#include <QByteArray>
#include <QList>
#include <QString>

namespace IrcLines {

constexpr int MaxLineBytes = 510;  // 512 less the CR LF

QByteArray Sanitise(const QByteArray& line);

// What a server puts before a line when it relays it, ":nick!~user@host ", at its longest: the host
// counted at 63 bytes, the longest a server gives one.
int RelayPrefixBytes(const QString& nick, const QString& user);

// A text too long for one line goes out in several, in order, split at a blank where one is near
// the end of a line (else on a character boundary); each line leaves `reserve` bytes for the relay
// prefix, so that no line is cut when the server passes it on. An empty text is one empty line.
QList<QByteArray> PrivmsgLines(const QString& target, const QString& text, int reserve);
QList<QByteArray> NoticeLines(const QString& target, const QString& text, int reserve);
QList<QByteArray> ActionLines(const QString& target, const QString& text, int reserve);
// The same to a target given as the bytes the server names it by, which need not be UTF-8.
QList<QByteArray> PrivmsgLinesTo(const QByteArray& target, const QString& text, int reserve);
QList<QByteArray> NoticeLinesTo(const QByteArray& target, const QString& text, int reserve);
QList<QByteArray> ActionLinesTo(const QByteArray& target, const QString& text, int reserve);

// A user name that servers take: blanks and the characters they refuse (anything but ASCII letters,
// digits, '.', '-' and '_') removed; the fallback when nothing is left.
QString UsableUserName(const QString& wanted, const QString& fallback);

QByteArray Privmsg(const QString& target, const QString& text);
QByteArray Notice(const QString& target, const QString& text);
QByteArray Action(const QString& target, const QString& text);  // CTCP ACTION
// A CTCP reply goes back as a NOTICE; args may be empty.
QByteArray CtcpReply(const QString& target, const QString& command, const QString& args);
QByteArray CtcpReplyTo(const QByteArray& target, const QString& command, const QString& args);
QByteArray Join(const QString& channel, const QString& key = {});
QByteArray Part(const QString& channel, const QString& reason = {});
QByteArray Kick(const QString& channel, const QString& nick, const QString& reason);
QByteArray KickTo(const QString& channel, const QByteArray& nick, const QString& reason);
QByteArray Mode(const QString& target, const QString& modes = {});
QByteArray Nick(const QString& nick);
QByteArray Quit(const QString& text);
QByteArray Pong(const QString& param);
QByteArray Ping(const QString& token);
QByteArray Pass(const QString& password);
QByteArray User(const QString& username, const QString& realName);
QByteArray Raw(const QString& line);

}  // namespace IrcLines
