/*
 * Drops unwanted characters from nick texts and tests nicks for an IRC NICK line; the two are
 * independent, so a filtered "my bot" keeps its blank and still fails the test.
 */
#include "core/nick_text.h"

namespace {

const QString kDroppedCharacters = QStringLiteral("°~!@#$%&*()+={};:\"'<>/?,.");
// "{" and "}" are in both sets, so the filter drops them although the test accepts them.
const QString kSpecialCharacters = QStringLiteral("[]\\`_^{|}");

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

QString FilterNickCharacters(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text)
    if (!kDroppedCharacters.contains(c)) kept += c;
  return kept;
}

bool IsValidIrcNick(const QString& nick) {
  if (nick.isEmpty()) return false;
  const QChar first = nick.front();
  if (!IsAsciiLetter(first) && !kSpecialCharacters.contains(first)) return false;
  for (const QChar c : nick)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'-' && !kSpecialCharacters.contains(c)) return false;
  return true;
}
