#pragma once
// Every line the client sends is built here. Each builder returns the wire bytes without the
// closing CR LF, already sanitised: CR, LF and NUL removed and the whole line cut to 510 bytes on a
// UTF-8 character boundary, so no text from outside can end a line early or add one.

#include <QByteArray>
#include <QString>

namespace IrcLines {

constexpr int MaxLineBytes = 510;  // 512 less the CR LF

QByteArray Sanitise(const QByteArray& line);

QByteArray Privmsg(const QString& target, const QString& text);
QByteArray Notice(const QString& target, const QString& text);
QByteArray Action(const QString& target, const QString& text);  // CTCP ACTION
// A CTCP reply goes back as a NOTICE; args may be empty.
QByteArray CtcpReply(const QString& target, const QString& command, const QString& args);
QByteArray Join(const QString& channel, const QString& key = {});
QByteArray Part(const QString& channel, const QString& reason = {});
QByteArray Kick(const QString& channel, const QString& nick, const QString& reason);
QByteArray Mode(const QString& target, const QString& modes = {});
QByteArray Nick(const QString& nick);
QByteArray Quit(const QString& text);
QByteArray Pong(const QString& param);
QByteArray Pass(const QString& password);
QByteArray User(const QString& username, const QString& realName);
QByteArray Raw(const QString& line);

}  // namespace IrcLines
