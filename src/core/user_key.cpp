#include "core/user_key.h"

#include <array>
#include <utility>

namespace {

// The order is part of the rule: the tokens hold capitals only, so no step can make a character
// or a token that a later step would touch again.
const std::array<std::pair<const char*, const char*>, 8> kTokens{{
    {"[", "SPCLFTBRCKT"},
    {"]", "SPCRGTBRCKT"},
    {"-", "SPCMNUSYMBL"},
    {"_", "SPCUNDRSMBL"},
    {"^", "SPCUPERSMBL"},
    {"`", "SPCGRMRSMBL"},
    {"|", "SPCGLINSMBL"},
    {"\\", "SPCBLINSMBL"},
}};

}  // namespace

QString EncodeUserKey(const QString& nick) {
  QString key = nick;
  for (const auto& [character, token] : kTokens) {
    key.replace(QLatin1String(character), QLatin1String(token), Qt::CaseSensitive);
  }
  return key;
}

QString DecodeUserKey(const QString& key) {
  QString nick = key;
  for (const auto& [character, token] : kTokens) {
    nick.replace(QLatin1String(token), QLatin1String(character), Qt::CaseSensitive);
  }
  return nick;
}
