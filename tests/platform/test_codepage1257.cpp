#include "platform/codepage1257.h"

#include <gtest/gtest.h>

namespace {

const QString kLatvianLetters = "ĀČĒĢĪĶĻŅŠŪŽāčēģīķļņšūž";

TEST(Codepage1257, LatvianBytesDecodeAndEncodeBack) {
  const QByteArray bytes = QByteArray::fromHex("C2E8C7ECD0FB");
  EXPECT_EQ(DecodeReceived(bytes), "ĀčĒģŠū");
  EXPECT_EQ(EncodeCp1257("ĀčĒģŠū"), bytes);
  EXPECT_EQ(DecodeReceived(EncodeCp1257(kLatvianLetters)), kLatvianLetters);
}

TEST(Codepage1257, EveryDefinedByteRoundTripsAndUndefinedBytesReadAsQuestionMarks) {
  const QByteArray undefined = QByteArray::fromHex("8183888A8C90989A9C9FA1A5");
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

TEST(Codepage1257, Utf8WhenValidElseWindows1257) {
  struct Case { const char* name; QByteArray bytes; QString text; };
  const Case cases[] = {
      {"plain ASCII", "hello", "hello"},
      {"valid UTF-8 stays UTF-8", QString("labrīt, Ēriks €").toUtf8(), "labrīt, Ēriks €"},
      {"one bad byte sends the whole line to cp1257", QByteArray::fromHex("C480E8"), "Ä€č"},
      {"overlong form is not UTF-8", QByteArray::fromHex("C0AF"), "ĄÆ"},
      {"truncated sequence", QByteArray::fromHex("61E2"), "aā"},
      {"empty", QByteArray(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeReceived(c.bytes), c.text) << c.name;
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
    EXPECT_EQ(EncodeCp1257(c.text), EncodeCp1257(c.folded)) << c.name;
  }
}

}  // namespace
