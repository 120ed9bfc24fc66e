/*
 * Tests the conversion between text and bytes that may be UTF-8 or Windows-1257. DecodeReceived
 * keeps each well-formed UTF-8 sequence and reads other bytes one at a time as Windows-1257;
 * EncodeCp1257 goes the other way, and FoldToRepertoire replaces what the code page lacks. The
 * tests run these against each other and against fixed bytes, and once through ParseIrcLine.
 */
#include "platform/codepage1257.h"
#include "platform/irc/irc_message.h"

#include <gtest/gtest.h>

namespace {

const QString kLatvianLetters = "ĀČĒĢĪĶĻŅŠŪŽāčēģīķļņšūž";

TEST(Codepage1257, LatvianBytesDecodeAndEncodeBack) {
  // All six bytes are C0 or above, so none can continue a UTF-8 sequence begun by the one before
  // it, and each is read singly.
  const QByteArray bytes = QByteArray::fromHex("C2E8C7ECD0FB");
  EXPECT_EQ(DecodeReceived(bytes), "ĀčĒģŠū");
  EXPECT_EQ(EncodeCp1257("ĀčĒģŠū"), bytes);
  EXPECT_EQ(DecodeReceived(EncodeCp1257(kLatvianLetters)), kLatvianLetters);
}

TEST(Codepage1257, EveryDefinedByteRoundTripsAndUndefinedBytesReadAsQuestionMarks) {
  // The twelve high bytes to which Windows-1257 assigns no character. The other 116 must survive
  // decoding and encoding.
  const QByteArray undefined = QByteArray::fromHex("8183888A8C90989A9C9FA1A5");
  // An int can pass 0xFF and end the loop; an eight-bit counter would wrap round.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const QByteArray byte(1, char(b));
    // A lone high byte is never valid UTF-8, so it always takes the Windows-1257 road.
    const QString text = DecodeReceived(byte);
    ASSERT_EQ(text.size(), 1) << std::hex << b;
    if (undefined.contains(char(b))) {
      EXPECT_EQ(text, "?") << std::hex << b;
    } else {
      EXPECT_NE(text, "?") << std::hex << b;
      EXPECT_EQ(EncodeCp1257(text), byte) << std::hex << b;
      EXPECT_EQ(FoldToRepertoire(text), text) << std::hex << b;
    }
  }
}

TEST(Codepage1257, Utf8WhereWellFormedAndWindows1257ByteByByteElsewhere) {
  struct Case { const char* name; QByteArray bytes; QString text; };
  // A rejected sequence is not replaced as a whole: each of its bytes gives a character. F4 90 80
  // 80 reads as "ō", then "?" for the undefined 90, then "€" twice.
  const Case cases[] = {
      {"plain ASCII", "hello", "hello"},
      {"valid UTF-8 stays UTF-8", QString("labrīt, Ēriks €").toUtf8(), "labrīt, Ēriks €"},
      {"a bad byte leaves the UTF-8 before it alone", QByteArray::fromHex("C480E8"), "Āč"},
      {"a bad byte leaves the UTF-8 after it alone", QByteArray::fromHex("E8C480"), "čĀ"},
      {"Windows-1257 text", QByteArray::fromHex("6CE262EEEF74"), "lābīļt"},
      {"overlong form is not UTF-8", QByteArray::fromHex("C0AF"), "ĄÆ"},
      {"overlong three-byte form", QByteArray::fromHex("E080AF"), "ą€Æ"},
      {"surrogate half is not UTF-8", QByteArray::fromHex("EDA080"), "ķ\u00A0€"},
      {"beyond U+10FFFF is not UTF-8", QByteArray::fromHex("F4908080"), "ō?€€"},
      {"four-byte character kept", QString("a😀b").toUtf8(), "a😀b"},
      {"truncated sequence", QByteArray::fromHex("61E2"), "aā"},
      {"lead byte before ASCII", QByteArray::fromHex("E261"), "āa"},
      {"empty", QByteArray(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeReceived(c.bytes), c.text) << c.name;
}

// A server cuts a long line at its byte limit, which may fall inside a character: only that
// character is lost, the rest of the line reads as it was written.
TEST(Codepage1257, ALineCutInsideACharacterKeepsEveryWholeCharacter) {
  const QByteArray full = QString(247, QChar(0x0101)).toUtf8();  // "ā" is two bytes
  // The cuts are odd, so each splits a two-byte letter: 493 bytes hold 246 whole letters and one
  // lead byte, 247 characters in all. A cut of 1 leaves no whole letter.
  for (const int cut : {493, 301, 1}) {
    const QString text = DecodeReceived(full.left(cut));
    ASSERT_EQ(text.size(), cut / 2 + 1) << cut;
    EXPECT_EQ(text.left(cut / 2), QString(cut / 2, QChar(0x0101))) << cut;
    EXPECT_EQ(text.right(1), QString(QChar(0x00C4))) << cut;  // the lone lead byte C4 as Windows-1257
  }
}

TEST(Codepage1257, AnIrcLineCutInsideACharacterKeepsItsText) {
  const QByteArray letters = QString(3, QChar(0x0101)).toUtf8();
  const IrcMessage message = ParseIrcLine(":al!a@h PRIVMSG #c :" + letters + "\xC4");
  ASSERT_EQ(message.params.size(), 2);
  EXPECT_EQ(message.params[1], QString(3, QChar(0x0101)) + QChar(0x00C4));
}

TEST(Codepage1257, CharactersOutsideTheRepertoireFoldToQuestionMarks) {
  struct Case { const char* name; QString text; QString folded; };
  const Case cases[] = {
      {"Latvian kept", kLatvianLetters, kLatvianLetters},
      {"Baltic neighbours and signs kept", "ąęėįųõäöüß€„“–", "ąęėįųõäöüß€„“–"},
      {"CJK", "中文 ok", "?? ok"},
      {"emoji is one character", "hi 😀!", "hi ?!"},
      {"Cyrillic", "Жx", "?x"},
      {"Latin outside cp1257", "čšž ñ ř", "čšž ? ?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldToRepertoire(c.text), c.folded) << c.name;
    // Encoding must fold by itself, so a caller gets the same bytes whether or not it folded the
    // text first. An emoji, two UTF-16 units in a QString, becomes one "?" rather than two.
    EXPECT_EQ(EncodeCp1257(c.text), EncodeCp1257(c.folded)) << c.name;
  }
}

}  // namespace
