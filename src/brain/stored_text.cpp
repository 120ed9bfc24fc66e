/*
 * Converts phrases between their held and stored forms through one table of marker pairs, read in
 * both directions, and escapes text for RLIKE and LIKE.
 */
#include "brain/stored_text.h"

#include "core/phrase_tokens.h"
#include "core/reserved_words.h"

namespace {

struct Marker {
  const QString& held;
  const QString& stored;
};
const Marker kMarkers[] = {
    {PhraseToken::ContextLink, PhraseToken::StoredContextLink},
    {PhraseToken::ContextBack, PhraseToken::StoredContextBack},
};

}  // namespace

QString StoredText(const QString& held) {
  // Defusing comes first: after the loop it would meet the marker words the loop has just written.
  QString stored = ReservedWords::Defuse(held);
  for (const Marker& marker : kMarkers) stored.replace(marker.held, marker.stored);
  return stored;
}

QString HeldText(const QString& stored) {
  QString held = stored;
  for (const Marker& marker : kMarkers) held.replace(marker.stored, marker.held, Qt::CaseInsensitive);
  return held;
}

qsizetype StoredLength(const QString& held) { return StoredText(held).size(); }

// Letters and digits stay bare, since a backslash can give them another meaning, as in "\d";
// "a.b1" becomes "a\.b1".
QString RegexLiteral(const QString& text) {
  QString literal;
  literal.reserve(text.size() * 2);
  for (const QChar c : text) {
    // A backslash before any character that is not a letter or digit stands for that character.
    if (c.unicode() < 128 && !c.isLetterOrNumber()) literal += '\\';
    literal += c;
  }
  return literal;
}

QString LikeLiteral(const QString& text) {
  QString literal;
  literal.reserve(text.size() * 2);
  for (const QChar c : text) {
    // The backslash is escaped too, or it would act on the character after it: "5%" becomes "5\%".
    if (c == '\\' || c == '%' || c == '_') literal += '\\';
    literal += c;
  }
  return literal;
}
