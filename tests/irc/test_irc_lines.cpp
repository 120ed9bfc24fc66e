#include "irc/irc_test_support.h"
#include "platform/irc/irc_lines.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

struct BuilderCase {
  const char* name;
  QByteArray built;
  QByteArray expected;
};

const BuilderCase kBuilderCases[] = {
    {"Privmsg", IrcLines::Privmsg("#c", "hello there"), "PRIVMSG #c :hello there"},
    {"PrivmsgEmpty", IrcLines::Privmsg("al", ""), "PRIVMSG al :"},
    {"Notice", IrcLines::Notice("al", "note"), "NOTICE al :note"},
    {"Action", IrcLines::Action("#c", "waves"), "PRIVMSG #c :\x01" "ACTION waves\x01"},
    {"CtcpReply", IrcLines::CtcpReply("al", "VERSION", "T 1"), "NOTICE al :\x01VERSION T 1\x01"},
    {"CtcpReplyEmpty", IrcLines::CtcpReply("al", "PING", ""), "NOTICE al :\x01PING\x01"},
    {"Join", IrcLines::Join("#c"), "JOIN #c"},
    {"JoinWithKey", IrcLines::Join("#c", "k3y"), "JOIN #c k3y"},
    {"Part", IrcLines::Part("#c"), "PART #c"},
    {"PartWithReason", IrcLines::Part("#c", "bye now"), "PART #c :bye now"},
    {"Kick", IrcLines::Kick("#c", "al", "flood"), "KICK #c al :flood"},
    {"ModeQuery", IrcLines::Mode("#c"), "MODE #c"},
    {"ModeBan", IrcLines::Mode("#c", "+b al!*@*"), "MODE #c +b al!*@*"},
    {"Nick", IrcLines::Nick("TELV3"), "NICK TELV3"},
    {"Quit", IrcLines::Quit("see you"), "QUIT :see you"},
    {"Pong", IrcLines::Pong("irc.example.net"), "PONG :irc.example.net"},
    {"Pass", IrcLines::Pass("pw"), "PASS pw"},
    {"User", IrcLines::User("T.E.L.V.3", "A.I."), "USER T.E.L.V.3 0 * :A.I."},
    {"Raw", IrcLines::Raw("msg HostServ on"), "msg HostServ on"},
    {"Utf8", IrcLines::Privmsg("#c", QString::fromUtf8("Ā™")), "PRIVMSG #c :\xc4\x80\xe2\x84\xa2"},
    // Outside text can neither end the line early nor smuggle in a second one.
    {"CrLfNulRemoved", IrcLines::Privmsg("#c", QString("a\r\nQUIT :x") + QChar(0) + "y"),
     "PRIVMSG #c :aQUIT :xy"},
    {"RawCrLfRemoved", IrcLines::Raw("JOIN #a\r\nJOIN #b\n"), "JOIN #aJOIN #b"},
    {"KickReasonCrLf", IrcLines::Kick("#c", "al", "x\r\nPRIVMSG y :z"), "KICK #c al :xPRIVMSG y :z"},
};

class BuilderTable : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderTable, BuildsTheExactLine) { EXPECT_EQ(GetParam().built, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Lines, BuilderTable, ::testing::ValuesIn(kBuilderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IrcLines, LongLineIsCutAt510Bytes) {
  const QByteArray line = IrcLines::Privmsg("#c", QString(2000, 'z'));
  EXPECT_EQ(line.size(), 510);
  EXPECT_TRUE(line.startsWith("PRIVMSG #c :zzz"));
}

TEST(IrcLines, LineOf510BytesStaysWhole) {
  const QString text(510 - 12, 'z');  // "PRIVMSG #c :" is 12 bytes
  EXPECT_EQ(IrcLines::Privmsg("#c", text).size(), 510);
}

TEST(IrcLines, RemovedBytesDoNotCountTowardsTheLimit) {
  const QByteArray line = IrcLines::Raw(QString(600, '\r') + QString(100, 'a'));
  EXPECT_EQ(line, QByteArray(100, 'a'));
}

// A character of 2, 3 or 4 bytes placed at every offset around the limit: the cut never splits it.
TEST(IrcLines, CutKeepsWholeUtf8Characters) {
  for (const QString& ch : {QString::fromUtf8("Ā"), QString::fromUtf8("™"), QString::fromUtf8("😀")}) {
    const qsizetype width = ch.toUtf8().size();
    for (int pad = 490; pad <= 510; ++pad) {
      const QString text = QString(pad, 'a') + ch + ch + "tail";
      const QByteArray full = ("PRIVMSG #c :" + text).toUtf8();
      const QByteArray line = IrcLines::Privmsg("#c", text);
      SCOPED_TRACE(testing::Message() << "width " << width << " pad " << pad);
      EXPECT_LE(line.size(), 510);
      EXPECT_GT(line.size(), 510 - width);
      EXPECT_TRUE(full.startsWith(line));
      EXPECT_TRUE(IsValidUtf8(line));
    }
  }
}

TEST(IrcLines, CutCharacterAtTheBoundaryIsLeftOutWhole) {
  // 509 bytes of text, then a 2-byte character whose second byte would be byte 511.
  const QByteArray line = IrcLines::Raw(QString(509, 'a') + QString::fromUtf8("Ā"));
  EXPECT_EQ(line, QByteArray(509, 'a'));
}

}  // namespace
