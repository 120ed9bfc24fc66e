/*
 * Converts between bytes and text for input that may mix UTF-8 and Windows-1257, with kHighHalf as
 * the one source for both directions. Decoding indexes that table by byte; encoding and the
 * repertoire test use ByteOf, the same table turned round. DecodeReceived tries UTF-8 at each
 * position and falls back to the code page for a single byte. FoldToRepertoire and EncodeCp1257
 * both put one "?" for a character the table lacks.
 */
#include "platform/codepage1257.h"

#include <QHash>

namespace {

// Zero can serve as the marker because U+0000 is ASCII and so never a value of the high half.
constexpr char16_t kUndef = 0;  // a byte Windows-1257 does not define

// Bytes 80 to FF.
constexpr char16_t kHighHalf[128] = {
    0x20AC, kUndef, 0x201A, kUndef, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    kUndef, 0x2030, kUndef, 0x2039, kUndef, 0x00A8, 0x02C7, 0x00B8,  // 88
    kUndef, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kUndef, 0x2122, kUndef, 0x203A, kUndef, 0x00AF, 0x02DB, kUndef,  // 98
    0x00A0, kUndef, 0x00A2, 0x00A3, 0x00A4, kUndef, 0x00A6, 0x00A7,  // A0
    0x00D8, 0x00A9, 0x0156, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00C6,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00F8, 0x00B9, 0x0157, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00E6,  // B8
    0x0104, 0x012E, 0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112,  // C0
    0x010C, 0x00C9, 0x0179, 0x0116, 0x0122, 0x0136, 0x012A, 0x013B,  // C8
    0x0160, 0x0143, 0x0145, 0x00D3, 0x014C, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF,  // D8
    0x0105, 0x012F, 0x0101, 0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113,  // E0
    0x010D, 0x00E9, 0x017A, 0x0117, 0x0123, 0x0137, 0x012B, 0x013C,  // E8
    0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x0173, 0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9,  // F8
};

const QHash<char16_t, char>& ByteOf() {
  // Built on the first call and shared afterwards. Undefined bytes are left out; otherwise they
  // would all claim the key 0.
  static const QHash<char16_t, char> table = [] {
    QHash<char16_t, char> bytes;
    for (int i = 0; i < 128; ++i)
      if (kHighHalf[i] != kUndef) bytes.insert(kHighHalf[i], char(0x80 + i));
    return bytes;
  }();
  return table;
}

QChar Cp1257Char(unsigned char byte) {
  if (byte < 0x80) return QChar(byte);
  // Byte E2 gives index 0x62, which holds U+0101.
  const char16_t unit = kHighHalf[byte - 0x80];
  return unit == kUndef ? QChar('?') : QChar(unit);
}

// The length of the well-formed UTF-8 sequence at i (no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0 when none starts there.
qsizetype WellFormedUtf8Length(const QByteArray& bytes, qsizetype i) {
  const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  // The second byte normally runs from 80 to BF, but four leads narrow it. After E0 a byte below
  // A0 would be an overlong form, and after ED one above 9F a surrogate. After F0 a byte below 90
  // would again be overlong, and after F4 one above 8F would pass U+10FFFF.
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end; a sequence cut off
  // by the end of the data counts as none.
  if (i + length > bytes.size()) return 0;
  if (at(i + 1) < secondLow || at(i + 1) > secondHigh) return 0;
  for (qsizetype k = i + 2; k < i + length; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return length;
}

}  // namespace

bool InRepertoire(char32_t character) {
  // The range check has to precede the cast: U+10101 would be cut to U+0101 and wrongly pass.
  return character < 0x80 || (character <= 0xFFFF && ByteOf().contains(char16_t(character)));
}

QString DecodeReceived(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  // Well-formed UTF-8 is decoded a whole run at a time, up to the next byte that starts none.
  qsizetype runStart = 0;
  // For the bytes 61 E2 62, 61 joins the run, E2 lacks a third byte and gives 0, so "a" is flushed
  // and E2 becomes U+0101. The run restarts at 62, which the flush after the loop adds.
  for (qsizetype i = 0; i < bytes.size();) {
    const qsizetype length = WellFormedUtf8Length(bytes, i);
    if (length > 0) {
      i += length;
      continue;
    }
    text += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
    // One byte that starts no character of UTF-8 here: an older client's Windows-1257.
    text += Cp1257Char(static_cast<unsigned char>(bytes[i]));
    runStart = ++i;
  }
  text += QString::fromUtf8(bytes.constData() + runStart, bytes.size() - runStart);
  return text;
}

QByteArray EncodeCp1257(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  // Going through code points makes a surrogate pair one character, so it yields one "?" and not
  // two.
  for (char32_t c : text.toUcs4()) {
    if (c < 0x80) bytes += char(c);
    else if (c <= 0xFFFF) bytes += ByteOf().value(char16_t(c), '?');
    else bytes += '?';
  }
  return bytes;
}

QString FoldToRepertoire(const QString& text) {
  QString folded;
  folded.reserve(text.size());
  for (char32_t c : text.toUcs4()) {
    // The cast loses nothing, since InRepertoire accepts no character above U+FFFF.
    if (InRepertoire(c)) folded += QChar(char16_t(c));
    else folded += '?';
  }
  return folded;
}
