#include "platform/irc/irc_lines.h"

namespace IrcLines {

QByteArray Sanitise(const QByteArray& line) {
  QByteArray out;
  out.reserve(qMin<qsizetype>(line.size(), MaxLineBytes));
  for (char c : line)
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  if (out.size() > MaxLineBytes) {
    qsizetype cut = MaxLineBytes;
    // Back up while the first byte left out continues a character that started before it.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.truncate(cut);
  }
  return out;
}

namespace {

QByteArray Line(const QString& text) { return Sanitise(text.toUtf8()); }

QString CtcpFrame(const QString& command, const QString& args) {
  const QChar mark(1);
  return mark + command + (args.isEmpty() ? QString() : u' ' + args) + mark;
}

}  // namespace

QByteArray Privmsg(const QString& target, const QString& text) {
  return Line("PRIVMSG " + target + " :" + text);
}

QByteArray Notice(const QString& target, const QString& text) {
  return Line("NOTICE " + target + " :" + text);
}

QByteArray Action(const QString& target, const QString& text) {
  return Privmsg(target, CtcpFrame("ACTION", text));
}

QByteArray CtcpReply(const QString& target, const QString& command, const QString& args) {
  return Notice(target, CtcpFrame(command, args));
}

QByteArray Join(const QString& channel, const QString& key) {
  return Line("JOIN " + channel + (key.isEmpty() ? QString() : u' ' + key));
}

QByteArray Part(const QString& channel, const QString& reason) {
  return Line("PART " + channel + (reason.isEmpty() ? QString() : " :" + reason));
}

QByteArray Kick(const QString& channel, const QString& nick, const QString& reason) {
  return Line("KICK " + channel + u' ' + nick + " :" + reason);
}

QByteArray Mode(const QString& target, const QString& modes) {
  return Line("MODE " + target + (modes.isEmpty() ? QString() : u' ' + modes));
}

QByteArray Nick(const QString& nick) { return Line("NICK " + nick); }

QByteArray Quit(const QString& text) { return Line("QUIT :" + text); }

QByteArray Pong(const QString& param) { return Line("PONG :" + param); }

QByteArray Pass(const QString& password) { return Line("PASS " + password); }

// The two host fields are ignored by servers for a registering client (RFC 2812 mode and unused).
QByteArray User(const QString& username, const QString& realName) {
  return Line("USER " + username + " 0 * :" + realName);
}

QByteArray Raw(const QString& line) { return Line(line); }

}  // namespace IrcLines
