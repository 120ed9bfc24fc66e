// Feeds arbitrary bytes to the line parser and the line builders and checks what every caller
// relies on: no crash, and results that keep their own rules.

#include "platform/irc/irc_lines.h"
#include "platform/irc/irc_message.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const IrcMessage msg = ParseIrcLine(bytes);

  Check(msg.command == msg.command.toUpper());
  Check(!msg.command.contains(u' '));
  Check(!msg.raw.startsWith(u'\r') && !msg.raw.startsWith(u'\n'));
  Check(!msg.raw.endsWith(u'\r') && !msg.raw.endsWith(u'\n'));
  Check(!msg.hasTrailing || !msg.params.isEmpty());
  Check(msg.IsValid() || msg.params.isEmpty());
  const qsizetype middles = msg.params.size() - (msg.hasTrailing ? 1 : 0);
  for (qsizetype i = 0; i < middles; ++i)
    Check(!msg.params[i].isEmpty() && !msg.params[i].contains(u' ') && !msg.params[i].startsWith(u':'));
  Check(msg.nick.isEmpty() || !msg.prefix.isEmpty());
  const int numeric = msg.Numeric();
  Check(numeric >= -1 && numeric <= 999);
  for (const auto& tag : msg.tags) Check(!tag.first.isEmpty());

  if (!msg.params.isEmpty()) {
    const QString& text = msg.params.last();
    if (const auto ctcp = ParseCtcp(text)) Check(ctcp->command == ctcp->command.toUpper());
    ActionText(text);
  }

  // Whatever comes in, a line sent out of it is one line of at most 510 bytes of whole characters.
  const QString text = DecodeIrcLine(bytes);
  for (const QByteArray& out : {IrcLines::Raw(text), IrcLines::Privmsg(msg.Param(0), text),
                                IrcLines::Kick(msg.Param(0), msg.nick, text)}) {
    Check(out.size() <= IrcLines::MaxLineBytes);
    Check(!out.contains('\r') && !out.contains('\n') && !out.contains('\0'));
    Check(!QString::fromUtf8(out).contains(QChar::ReplacementCharacter) ||
          text.contains(QChar::ReplacementCharacter));
  }
  return 0;
}
