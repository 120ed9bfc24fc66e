#include "core/user_key.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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

// A cut key ends in "[" + 16 hexadecimal digits + "]". Keys hold no "[" of their own: the nick's
// are tokens.
constexpr qsizetype kDigestDigits = 16;
constexpr qsizetype kDigestChars = kDigestDigits + 2;

// Characters as the column counts them: a pair of UTF-16 units is one.
qsizetype CharCount(QStringView text) {
  qsizetype chars = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++chars)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return chars;
}

// The UTF-16 length of the first `chars` characters.
qsizetype UnitsOfChars(QStringView text, qsizetype chars) {
  qsizetype i = 0;
  for (; i < text.size() && chars > 0; ++i, --chars)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return i;
}

QString CutKey(const QString& key) {
  // In upper case, as the brain compares keys: nicks that the brain takes for one user keep one key.
  const QByteArray digest = QCryptographicHash::hash(key.toUpper().toUtf8(), QCryptographicHash::Sha256);
  const QString digits = QString::fromLatin1(digest.toHex().toUpper().left(kDigestDigits));
  return key.left(UnitsOfChars(key, kUserKeyChars - kDigestChars)) + u'[' + digits + u']';
}

// The nicks of the cut keys made in this run, so that an answer reaches the nick it was for. Only
// nicks too long for their keys are kept, and no more than a busy run meets; past that the oldest
// half goes.
class CutKeyNicks {
 public:
  void Keep(const QString& key, const QString& nick) {
    QMutexLocker lock(&mutex_);
    nicks_.insert(key, {nick, ++serial_});
    if (nicks_.size() <= kKept) return;
    const quint64 oldest = serial_ - kKept / 2;
    nicks_.removeIf([oldest](const auto& entry) { return entry.value().serial <= oldest; });
  }
  QString Find(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return nicks_.value(key).nick;
  }

 private:
  static constexpr qsizetype kKept = 4096;
  struct Kept {
    QString nick;
    quint64 serial = 0;
  };
  mutable QMutex mutex_;
  QHash<QString, Kept> nicks_;
  quint64 serial_ = 0;
};

CutKeyNicks& RememberedNicks() {
  static CutKeyNicks nicks;
  return nicks;
}

}  // namespace

bool IsCutUserKey(const QString& key) {
  if (!key.endsWith(u']') || CharCount(key) != kUserKeyChars) return false;
  const qsizetype open = key.size() - kDigestChars;
  if (key[open] != u'[') return false;
  static const QString kDigits = QStringLiteral("0123456789ABCDEF");
  for (qsizetype i = open + 1; i < key.size() - 1; ++i)
    if (!kDigits.contains(key[i])) return false;
  return true;
}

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
  if (CharCount(key) <= kUserKeyChars) return key;
  const QString cut = CutKey(key);
  RememberedNicks().Keep(cut, nick);
  return cut;
}

QString DecodeUserKey(const QString& key) {
  if (IsCutUserKey(key)) return RememberedNicks().Find(key);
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
