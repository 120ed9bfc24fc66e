#include "core/user_key.h"

#include <array>
#include <optional>
#include <utility>

namespace {

// Each token holds capitals only, and no token overlaps itself or another, so a key read from the
// left finds every token where it was put.
const std::array<std::pair<QChar, QLatin1StringView>, 8> kTokens{{
    {u'[', QLatin1StringView("SPCLFTBRCKT")},
    {u']', QLatin1StringView("SPCRGTBRCKT")},
    {u'-', QLatin1StringView("SPCMNUSYMBL")},
    {u'_', QLatin1StringView("SPCUNDRSMBL")},
    {u'^', QLatin1StringView("SPCUPERSMBL")},
    {u'`', QLatin1StringView("SPCGRMRSMBL")},
    {u'|', QLatin1StringView("SPCGLINSMBL")},
    {u'\\', QLatin1StringView("SPCBLINSMBL")},
}};
constexpr qsizetype kTokenLength = 11;

// A nick's own spelling of a token (in any letter case, as the brain's keys compare) gets this sign
// after its first letter. No plain key holds the sign, since the nick's own are all tokens, so a
// key with it is nobody else's; and the spelling it breaks is no token when the key is read back.
constexpr QChar kEscape = u'-';

std::optional<QLatin1StringView> TokenOf(QChar character) {
  for (const auto& [sign, token] : kTokens)
    if (sign == character) return token;
  return std::nullopt;
}

// The character whose token the key holds at `at`, exactly as EncodeUserKey puts it.
std::optional<QChar> SignOfTokenAt(const QString& key, qsizetype at) {
  const QStringView word = QStringView(key).mid(at, kTokenLength);
  for (const auto& [sign, token] : kTokens)
    if (word == token) return sign;
  return std::nullopt;
}

// The text at `at` spells a token, letter case aside.
bool SpellsTokenAt(const QString& text, qsizetype at) {
  const QStringView word = QStringView(text).mid(at, kTokenLength);
  if (word.size() < kTokenLength) return false;
  for (const auto& entry : kTokens)
    if (word.compare(entry.second, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The key at `at` holds a spelling escaped as EncodeUserKey escapes it.
bool EscapedSpellingAt(const QString& key, qsizetype at) {
  if (at + kTokenLength >= key.size() || key[at + 1] != kEscape) return false;
  return SpellsTokenAt(key[at] + key.mid(at + 2, kTokenLength - 1), 0);
}

}  // namespace

QString EncodeUserKey(const QString& nick) {
  QString key;
  key.reserve(nick.size());
  for (qsizetype i = 0; i < nick.size();) {
    if (SpellsTokenAt(nick, i)) {
      key += nick[i];
      key += kEscape;
      key += QStringView(nick).mid(i + 1, kTokenLength - 1);
      i += kTokenLength;
    } else if (const std::optional<QLatin1StringView> token = TokenOf(nick[i])) {
      key += *token;
      ++i;
    } else {
      key += nick[i++];
    }
  }
  return key;
}

QString DecodeUserKey(const QString& key) {
  QString nick;
  nick.reserve(key.size());
  for (qsizetype i = 0; i < key.size();) {
    if (EscapedSpellingAt(key, i)) {
      nick += key[i];
      nick += QStringView(key).mid(i + 2, kTokenLength - 1);
      i += kTokenLength + 1;
    } else if (const std::optional<QChar> sign = SignOfTokenAt(key, i)) {
      nick += *sign;
      i += kTokenLength;
    } else {
      nick += key[i++];
    }
  }
  return nick;
}
