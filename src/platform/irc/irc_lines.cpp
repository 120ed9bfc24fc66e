/*
 * Turns targets, texts and parameters into the byte lines an IRC client writes. The single-line
 * builders join their parts and let Sanitise cut what does not fit, while the builders that return
 * a list split the text with SplitText and wrap each piece in the same head and tail. QString
 * parts become UTF-8; the variants ending in To take a target or nick as bytes and leave its
 * encoding alone. No state is kept between calls, so they need no order.
 */
#include "platform/irc/irc_lines.h"

namespace IrcLines {

namespace {

constexpr int kLongestHost = 63;
// However long the target, a line carries at least this much text.
constexpr int kLeastTextBytes = 64;

// UTF-8 continuation bytes look like 10xxxxxx: of 0xC3 0xA9 the second masks to 0x80, the first to
// 0xC0.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Removed bytes leave no blank behind: "a\r\nb" becomes "ab".
QByteArray WithoutLineBreaks(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  for (char c : bytes)
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  return out;
}

}  // namespace

QByteArray Sanitise(const QByteArray& line) {
  QByteArray out = WithoutLineBreaks(line);
  if (out.size() > MaxLineBytes) {
    // out[cut] exists because the size is above the limit. With a two-byte character at 509 and
    // 510, cut steps back to 509 and the character goes whole.
    qsizetype cut = MaxLineBytes;
    // Back up while the first byte left out continues a character that started before it.
    while (cut > 0 && ContinuesCharacter(out[cut])) --cut;
    out.truncate(cut);
  }
  return out;
}

namespace {

QByteArray Line(const QString& text) { return Sanitise(text.toUtf8()); }

// The text in pieces of at most `budget` bytes, each ending before the last blank that fits (the
// blank itself goes); a word longer than a piece is cut between two characters.
QList<QByteArray> SplitText(const QString& text, int budget) {
  QByteArray rest = WithoutLineBreaks(text.toUtf8());
  QList<QByteArray> pieces;
  while (rest.size() > budget) {
    // The search starts at index budget itself, since that blank is dropped: with budget 5, "hello
    // world" gives "hello" and leaves "world". A blank at 0 is passed over, as it would yield an
    // empty piece.
    const qsizetype blank = rest.lastIndexOf(' ', budget);
    if (blank > 0) {
      pieces << rest.left(blank);
      rest.remove(0, blank + 1);
      continue;
    }
    // Needs a budget of at least 4, the longest UTF-8 character, or cut could reach 0 and the loop
    // never end; FramedLines passes 64 or more.
    qsizetype cut = budget;
    while (cut > 0 && ContinuesCharacter(rest[cut])) --cut;
    pieces << rest.left(cut);
    rest.remove(0, cut);
  }
  pieces << rest;
  return pieces;
}

QList<QByteArray> FramedLines(const QByteArray& headBytes, const QString& text, const QByteArray& tail,
                              int reserve) {
  // For "PRIVMSG #chan :" (15 bytes), no tail and a reserve of 74 this is 421. When the minimum
  // wins instead, the reserve is no longer fully kept.
  const int budget =
      qMax(kLeastTextBytes, MaxLineBytes - reserve - int(headBytes.size()) - int(tail.size()));
  QList<QByteArray> lines;
  // The pieces are already stripped, but the head carries the caller's target, and under the
  // minimum budget the whole can still pass the limit.
  for (const QByteArray& piece : SplitText(text, budget)) lines << Sanitise(headBytes + piece + tail);
  return lines;
}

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
  return CtcpReplyTo(target.toUtf8(), command, args);
}

// IrcLink answers through this one, so a nick that is not UTF-8 goes back byte for byte.
QByteArray CtcpReplyTo(const QByteArray& target, const QString& command, const QString& args) {
  return Sanitise("NOTICE " + target + " :" + CtcpFrame(command, args).toUtf8());
}

QByteArray Join(const QString& channel, const QString& key) {
  return Line("JOIN " + channel + (key.isEmpty() ? QString() : u' ' + key));
}

QByteArray Part(const QString& channel, const QString& reason) {
  return Line("PART " + channel + (reason.isEmpty() ? QString() : " :" + reason));
}

QByteArray Kick(const QString& channel, const QString& nick, const QString& reason) {
  return KickTo(channel, nick.toUtf8(), reason);
}

QByteArray KickTo(const QString& channel, const QByteArray& nick, const QString& reason) {
  return Sanitise("KICK " + channel.toUtf8() + ' ' + nick + " :" + reason.toUtf8());
}

// Without modes the line asks for the current ones, as IrcLink does after its own join.
QByteArray Mode(const QString& target, const QString& modes) {
  return Line("MODE " + target + (modes.isEmpty() ? QString() : u' ' + modes));
}

QByteArray Nick(const QString& nick) { return Line("NICK " + nick); }

QByteArray Quit(const QString& text) { return Line("QUIT :" + text); }

QByteArray Pong(const QString& param) { return Line("PONG :" + param); }

QByteArray Ping(const QString& token) { return Line("PING :" + token); }

QByteArray Pass(const QString& password) { return Line("PASS " + password); }

// The two host fields are ignored by servers for a registering client (RFC 2812 mode and unused).
QByteArray User(const QString& username, const QString& realName) {
  return Line("USER " + username + " 0 * :" + realName);
}

// Two commands separated by a line break run together into one line.
QByteArray Raw(const QString& line) { return Line(line); }

int RelayPrefixBytes(const QString& nick, const QString& user) {
  // ':' nick '!' '~' user '@' host ' '
  return 1 + int(nick.toUtf8().size()) + 2 + int(user.toUtf8().size()) + 1 + kLongestHost + 1;
}

QList<QByteArray> PrivmsgLines(const QString& target, const QString& text, int reserve) {
  return PrivmsgLinesTo(target.toUtf8(), text, reserve);
}

QList<QByteArray> NoticeLines(const QString& target, const QString& text, int reserve) {
  return NoticeLinesTo(target.toUtf8(), text, reserve);
}

QList<QByteArray> ActionLines(const QString& target, const QString& text, int reserve) {
  return ActionLinesTo(target.toUtf8(), text, reserve);
}

QList<QByteArray> PrivmsgLinesTo(const QByteArray& target, const QString& text, int reserve) {
  return FramedLines("PRIVMSG " + target + " :", text, {}, reserve);
}

QList<QByteArray> NoticeLinesTo(const QByteArray& target, const QString& text, int reserve) {
  return FramedLines("NOTICE " + target + " :", text, {}, reserve);
}

QList<QByteArray> ActionLinesTo(const QByteArray& target, const QString& text, int reserve) {
  // The literal is split because \x takes every hex digit that follows, so the A and C of ACTION
  // would join the escape. The closing mark is passed as the tail, so the budget leaves room for
  // it.
  return FramedLines("PRIVMSG " + target + " :\x01" "ACTION ", text, "\x01", reserve);
}

QString UsableUserName(const QString& wanted, const QString& fallback) {
  QString name;
  for (const QChar c : wanted) {
    const char16_t u = c.unicode();
    const bool letterOrDigit = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    if (letterOrDigit || u == u'.' || u == u'-' || u == u'_') name += c;
  }
  // "Jörg K." becomes "JrgK."; the fallback is returned unfiltered.
  return name.isEmpty() ? fallback : name;
}

}  // namespace IrcLines
