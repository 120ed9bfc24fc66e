#pragma once
// The system's character repertoire is Windows-1257 (ASCII plus the Baltic letters: Ā Č Ē Ģ Ī Ķ Ļ Ņ
// Š Ū Ž ...). Text arrives as UTF-8, or as Windows-1257 from older clients; characters outside the
// repertoire are folded to "?" where text enters.
//
// The bytes that Windows-1257 leaves undefined (81 83 88 8A 8C 90 98 9A 9C 9F A1 A5) decode to "?",
// so decoded text always lies inside the repertoire.

#include <QByteArray>
#include <QString>

// The text of received bytes: UTF-8, with each byte that starts no well-formed UTF-8 character read
// as Windows-1257; so a line cut inside a character loses that character only.
QString DecodeReceived(const QByteArray& bytes);

// Windows-1257 bytes of the text; each character outside the repertoire becomes "?".
QByteArray EncodeCp1257(const QString& text);

// The text with each character outside the repertoire replaced by one "?".
QString FoldToRepertoire(const QString& text);

// True when the character (a code point) belongs to the repertoire.
bool InRepertoire(char32_t character);
