/*
 * Turns a received IRC line into an IrcMessage and compares names under the server's case mapping.
 * The byte overload of ParseIrcLine decodes the line, lets the text overload peel tags, prefix,
 * command and parameters off the front, then walks the same bytes again to keep the sender's nick
 * and first parameter undecoded. The 005 and CTCP helpers work on the parsed fields or texts, not
 * on the raw line. No state is kept between calls, and malformed input shows as empty fields or
 * nullopt.
 */
#include "platform/irc/irc_message.h"

#include "platform/codepage1257.h"

#include <algorithm>
#include <utility>

namespace {

bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// IRCv3 tag values escape ';', blank, '\', CR and LF; an unknown escape stands for its character
// and a lone '\' at the end is dropped.
QString UnescapeTagValue(QStringView value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != u'\\') {
      out += c;
      continue;
    }
    // Steps onto the escaped character, which the loop's own increment then passes: a\sb gives "a
    // b".
    if (++i >= value.size()) break;
    switch (value[i].unicode()) {
      case ':': out += u';'; break;
      case 's': out += u' '; break;
      case 'r': out += u'\r'; break;
      case 'n': out += u'\n'; break;
      default: out += value[i]; break;
    }
  }
  return out;
}

void ParseTags(IrcMessage& msg) {
  // Splitting comes before unescaping: a ';' inside a value arrives as '\:' and becomes ';' only
  // afterwards, so it cannot cut the value in two.
  for (QStringView tag : QStringView(msg.tagsRaw).split(u';', Qt::SkipEmptyParts)) {
    const qsizetype eq = tag.indexOf(u'=');
    const QString key = (eq < 0 ? tag : tag.left(eq)).toString();
    if (key.isEmpty()) continue;
    // Only the first '=' separates, so "k=a=b" has the value "a=b". A tag without '=' is kept with
    // an empty value, and Tag() still reports it as present.
    const QString value = eq < 0 ? QString() : UnescapeTagValue(tag.mid(eq + 1));
    // A repeated key keeps its last value.
    auto it = std::find_if(msg.tags.begin(), msg.tags.end(),
                           [&](const QPair<QString, QString>& t) { return t.first == key; });
    if (it != msg.tags.end())
      it->second = value;
    else
      msg.tags.append({key, value});
  }
}

// "nick!user@host", "nick@host", "nick" or a server name; nicks never hold a '.'.
void SplitPrefix(IrcMessage& msg) {
  const QString& p = msg.prefix;
  const qsizetype bang = p.indexOf(u'!');
  // With a '!' the search starts there, so an '@' ahead of it stays in the nick and the user's
  // length below cannot go negative. In "ann!a@h" bang is 3 and at is 5, which leaves one
  // character of user, "a".
  const qsizetype at = p.indexOf(u'@', bang < 0 ? 0 : bang);
  if (bang < 0 && at < 0) {
    if (p.contains(u'.'))
      msg.host = p;
    else
      msg.nick = p;
    return;
  }
  const qsizetype nickEnd = bang >= 0 ? bang : at;
  msg.nick = p.left(nickEnd);
  if (bang >= 0) msg.user = at >= 0 ? p.mid(bang + 1, at - bang - 1) : p.mid(bang + 1);
  if (at >= 0) msg.host = p.mid(at + 1);
}

}  // namespace

IrcCaseMapping CaseMappingNamed(const QString& name) {
  const QString lower = name.toLower();
  if (lower == QLatin1String("ascii")) return IrcCaseMapping::Ascii;
  if (lower == QLatin1String("strict-rfc1459")) return IrcCaseMapping::StrictRfc1459;
  return IrcCaseMapping::Rfc1459;
}

// Replaces characters one for one, so the length stays the same and SameNick can compare sizes
// first. "Nick[~]" folds to "nick{^}" under Rfc1459, "nick{~}" under StrictRfc1459 and "nick[~]"
// under Ascii. Letters beyond ASCII are left alone.
QString IrcFold(const QString& text, IrcCaseMapping mapping) {
  QString folded = text;
  for (QChar& c : folded) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') {
      c = QChar(u + (u'a' - u'A'));
    } else if (mapping != IrcCaseMapping::Ascii) {
      if (u == u'[') c = u'{';
      else if (u == u']') c = u'}';
      else if (u == u'\\') c = u'|';
      else if (u == u'~' && mapping == IrcCaseMapping::Rfc1459) c = u'^';
    }
  }
  return folded;
}

bool SameNick(const QString& a, const QString& b, IrcCaseMapping mapping) {
  // Without the first test two empty names would count as the same nick.
  return !a.isEmpty() && a.size() == b.size() && IrcFold(a, mapping) == IrcFold(b, mapping);
}

int IrcMessage::Numeric() const {
  // Exactly three ASCII digits make a numeric: "005" gives 5, "5" and "0005" give -1.
  if (command.size() != 3) return -1;
  int code = 0;
  for (QChar c : command) {
    if (c < u'0' || c > u'9') return -1;
    code = code * 10 + (c.unicode() - '0');
  }
  return code;
}

std::optional<QString> IrcMessage::Tag(const QString& key) const {
  for (const auto& tag : tags)
    if (tag.first == key) return tag.second;
  return std::nullopt;
}

QString DecodeIrcLine(const QByteArray& bytes) {
  // Bytes that are not UTF-8 come from a Windows-1257 client.
  return DecodeReceived(bytes);
}

IrcMessage ParseIrcLine(const QString& line) {
  IrcMessage msg;
  // A view into `line`: the steps below only narrow it, and text is copied when a field is filled.
  QStringView rest(line);
  while (!rest.isEmpty() && IsLineEnd(rest.back())) rest.chop(1);
  while (!rest.isEmpty() && IsLineEnd(rest.front())) rest = rest.mid(1);
  msg.raw = rest.toString();

  auto skipBlanks = [&rest] {
    while (!rest.isEmpty() && rest.front() == u' ') rest = rest.mid(1);
  };
  // The next blank-delimited word, consumed.
  auto takeWord = [&rest] {
    // The blank after the word stays in `rest`, so skipBlanks() has to run before the next field
    // is examined.
    qsizetype end = rest.indexOf(u' ');
    if (end < 0) end = rest.size();
    const QStringView word = rest.left(end);
    rest = rest.mid(end);
    return word;
  };

  skipBlanks();
  if (rest.startsWith(u'@')) {
    rest = rest.mid(1);
    msg.tagsRaw = takeWord().toString();
    ParseTags(msg);
    skipBlanks();
  }
  if (rest.startsWith(u':')) {
    rest = rest.mid(1);
    msg.prefix = takeWord().toString();
    SplitPrefix(msg);
    skipBlanks();
  }
  // Set before Numeric() below, which reads it. A line that ends after its tags or prefix leaves
  // the command empty.
  msg.command = takeWord().toString().toUpper();
  // Only servers send numeric replies, whatever their name looks like ("localhost", "ircd").
  if (msg.Numeric() >= 0 && !msg.nick.isEmpty() && msg.user.isEmpty() && msg.host.isEmpty())
    msg.host = std::exchange(msg.nick, QString());
  while (true) {
    skipBlanks();
    if (rest.isEmpty()) break;
    // A ':' opens the trailing parameter only at the start of a word; "a:b" stays a middle one.
    // The trailing text keeps its blanks and may be empty: "PRIVMSG #c :hi  you" gives "#c" and
    // "hi  you".
    if (rest.front() == u':') {
      msg.params.append(rest.mid(1).toString());
      msg.hasTrailing = true;
      break;
    }
    msg.params.append(takeWord().toString());
  }
  return msg;
}

std::optional<QString> ISupportValue(const IrcMessage& message, const QString& token) {
  if (message.Numeric() != IrcNumeric::ISupport) return std::nullopt;
  // Between the nick and the closing text.
  const qsizetype end = message.hasTrailing ? message.params.size() - 1 : message.params.size();
  // For "005 bot CASEMAPPING=ascii SAFELIST :are supported" there are four parameters and end is
  // 3, so only indexes 1 and 2 are compared.
  for (qsizetype i = 1; i < end; ++i) {
    const QString& param = message.params[i];
    const qsizetype eq = param.indexOf(u'=');
    // The whole name before '=' must match, so "CHAN" does not find "CHANTYPES=#".
    if (param.left(eq < 0 ? param.size() : eq).compare(token, Qt::CaseInsensitive) == 0)
      return eq < 0 ? QString() : param.mid(eq + 1);
  }
  return std::nullopt;
}

namespace {

// The bytes of the sender's nick and of the first parameter, split as ParseIrcLine splits the text:
// the separators are ASCII, which UTF-8 and Windows-1257 alike leave as they are.
void KeepWireNames(const QByteArray& line, IrcMessage& msg) {
  // The cursor that skip() and word() share and move; the order of the calls below is the order of
  // the line's fields.
  qsizetype at = 0;
  const qsizetype end = line.size();
  auto skip = [&](char c) {
    while (at < end && line[at] == c) ++at;
  };
  auto word = [&] {
    const qsizetype start = at;
    while (at < end && line[at] != ' ' && line[at] != '\r' && line[at] != '\n') ++at;
    return line.mid(start, at - start);
  };
  while (at < end && (line[at] == '\r' || line[at] == '\n' || line[at] == ' ')) ++at;
  if (at < end && line[at] == '@') {
    // Called only to move past the tags; the word itself is not needed.
    word();
    skip(' ');
  }
  if (at < end && line[at] == ':') {
    ++at;
    const QByteArray prefix = word();
    // The nick is empty for a server's prefix, also when ParseIrcLine moved a numeric's sender to
    // the host; wireNick then stays empty as well.
    if (!msg.nick.isEmpty()) {
      qsizetype nickEnd = prefix.indexOf('!');
      if (nickEnd < 0) nickEnd = prefix.indexOf('@');
      msg.wireNick = nickEnd < 0 ? prefix : prefix.left(nickEnd);
    }
    skip(' ');
  }
  word();  // the command
  skip(' ');
  if (at >= end) return;
  if (line[at] == ':') {
    // A trailing parameter runs past blanks, so word() cannot take it and the line end has to be
    // cut here: "JOIN :#c" with CR LF gives "#c".
    QByteArray rest = line.mid(at + 1);
    while (rest.endsWith('\n') || rest.endsWith('\r')) rest.chop(1);
    msg.wireFirstParam = rest;
  } else {
    msg.wireFirstParam = word();
  }
}

}  // namespace

IrcMessage ParseIrcLine(const QByteArray& line) {
  IrcMessage msg = ParseIrcLine(DecodeIrcLine(line));
  // Must follow the text parse, whose msg.nick decides whether the prefix names a user.
  KeepWireNames(line, msg);
  return msg;
}

bool IsCtcp(const QString& text) { return text.startsWith(QChar(1)); }

std::optional<CtcpMessage> ParseCtcp(const QString& text) {
  if (!IsCtcp(text)) return std::nullopt;
  // A text of nothing but the opening \x01 still gives a CtcpMessage, with an empty command, so a
  // result alone does not mean there is a command.
  QStringView body = QStringView(text).mid(1);
  if (body.endsWith(QChar(1))) body.chop(1);
  const qsizetype blank = body.indexOf(u' ');
  CtcpMessage ctcp;
  ctcp.command = (blank < 0 ? body : body.left(blank)).toString().toUpper();
  if (blank >= 0) ctcp.args = body.mid(blank + 1).toString();
  return ctcp;
}

std::optional<QString> ActionText(const QString& text) {
  const auto ctcp = ParseCtcp(text);
  if (!ctcp || ctcp->command != QLatin1String("ACTION")) return std::nullopt;
  // An ACTION without text gives an empty string, not nullopt.
  return ctcp->args;
}
