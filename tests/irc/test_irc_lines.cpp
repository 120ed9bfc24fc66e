/*
 * Checks the functions that turn text into the bytes of IRC lines, without any connection. The
 * builders for one line drop line breaks and NUL, then cut at 510 bytes without splitting a
 * character, and what is beyond the cut is lost. The builders for several lines carry the rest on
 * into further lines and keep room for the prefix a server adds. The tables compare exact bytes or
 * put the pieces together again, and the single tests probe the edges of the limit.
 */
#include "irc/irc_test_support.h"
#include "platform/irc/irc_lines.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The bytes are decoded only when the result is converted to a QString, so this otherwise unused
  // variable is what makes hasError meaningful.
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

struct BuilderCase {
  const char* name;
  QByteArray built;
  QByteArray expected;
};

// The built lines are computed while the program starts, before any test runs. An empty CTCP text
// leaves no trailing blank after the command, while an empty message keeps its colon.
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
    {"Ping", IrcLines::Ping("link-check"), "PING :link-check"},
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

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lines, BuilderTable, ::testing::ValuesIn(kBuilderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// IRC allows 512 bytes for a line including the CR and LF at its end, which leaves 510 for the
// rest.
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
  // The 600 returns alone exceed the limit: if the cut came before the removal, none of the
  // letters would be left.
  const QByteArray line = IrcLines::Raw(QString(600, '\r') + QString(100, 'a'));
  EXPECT_EQ(line, QByteArray(100, 'a'));
}

// A character of 2, 3 or 4 bytes placed at every offset around the limit: the cut never splits it.
TEST(IrcLines, CutKeepsWholeUtf8Characters) {
  for (const QString& ch : {QString::fromUtf8("Ā"), QString::fromUtf8("™"), QString::fromUtf8("😀")}) {
    const qsizetype width = ch.toUtf8().size();
    // The head takes 12 bytes, so the text's first wide character starts at byte offset 502 for
    // pad 490 and at 522, past the limit, for pad 510. With a character of 2 bytes and pad 497 the
    // line is 509 bytes long before it, the character would reach 511, and so the line ends at
    // 509.
    for (int pad = 490; pad <= 510; ++pad) {
      const QString text = QString(pad, 'a') + ch + ch + "tail";
      const QByteArray full = ("PRIVMSG #c :" + text).toUtf8();
      const QByteArray line = IrcLines::Privmsg("#c", text);
      SCOPED_TRACE(testing::Message() << "width " << width << " pad " << pad);
      EXPECT_LE(line.size(), 510);
      // Less than one character's width may be given up, so the cut cannot simply stop far too
      // early.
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

// Words of the given sizes in turn, blank-separated, up to about `length` characters.
QString Words(int length, const QString& word) {
  QStringList words;
  int size = 0;
  for (int i = 0; size < length; ++i) {
    words << word + QString::number(i);
    size += int(words.last().size()) + 1;
  }
  return words.join(' ');
}

struct SplitCase {
  const char* name;
  QString text;
  QString joiner;  // what stood between two pieces: a blank when split at one
  int lines;       // 0: not counted here
};

// An empty text still gives one line. The sign U+2122 takes three bytes, so 300 of them are 900
// bytes and need splitting although the text has only 300 characters.
const SplitCase kSplitCases[] = {
    {"ShortTextOneLine", "hello there", " ", 1},
    {"EmptyTextOneLine", "", " ", 1},
    {"AnswerOf720Characters", Words(720, "word"), " ", 2},
    {"LatvianWordsOf1500Characters", Words(1500, QString::fromUtf8("ābolķūņš")), " ", 0},
    {"OneWordLongerThanALine", QString(1300, 'x'), "", 4},
    {"WideCharactersWithoutBlanks", QString(300, QChar(0x2122)), "", 0},
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, LinesLeaveRoomForTheRelayPrefixAndKeepEveryWordInOrder) {
  const SplitCase& c = GetParam();
  // A server puts the sender's nick, user and host in front of a line it passes on, and the line
  // has to fit the limit with them too.
  const int reserve = IrcLines::RelayPrefixBytes("MeridaneBOT", "T.E.L.V.3");
  struct Frame {
    QList<QByteArray> lines;
    QByteArray head, tail;
  };
  // The closing \x01 belongs to each action line, not just the last, so every piece is an action
  // of its own and the tail takes room in each.
  const Frame frames[] = {
      {IrcLines::PrivmsgLines("#chan", c.text, reserve), "PRIVMSG #chan :", ""},
      {IrcLines::NoticeLines("al", c.text, reserve), "NOTICE al :", ""},
      {IrcLines::ActionLines("#chan", c.text, reserve), "PRIVMSG #chan :\x01" "ACTION ", "\x01"},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.head.toStdString());
    if (c.lines > 0) {
      EXPECT_EQ(f.lines.size(), c.lines);
    }
    EXPECT_GE(f.lines.size(), 1);
    QStringList pieces;
    for (const QByteArray& line : f.lines) {
      EXPECT_LE(line.size() + reserve, IrcLines::MaxLineBytes) << line.toStdString();
      // Must hold before the piece is cut out below, because the cut relies on the sizes of head
      // and tail.
      ASSERT_TRUE(line.startsWith(f.head) && line.endsWith(f.tail)) << line.toStdString();
      EXPECT_TRUE(IsValidUtf8(line));
      pieces << QString::fromUtf8(line.mid(f.head.size(), line.size() - f.head.size() - f.tail.size()));
    }
    // Joined again, the pieces must give the very text: nothing lost, doubled or out of order, and
    // only the blank at a split left out.
    EXPECT_EQ(pieces.join(c.joiner), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitTable, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IrcLines, SplitLinesStillLoseLineBreaks) {
  // Line breaks are removed here as well and are not used as places to split, so the text stays on
  // one line.
  EXPECT_EQ(IrcLines::PrivmsgLines("#c", "a\r\nQUIT :x", 100), QList<QByteArray>({"PRIVMSG #c :aQUIT :x"}));
}

TEST(IrcLines, UserNameIsOneThatServersTake) {
  // Blanks, tabs, the trademark sign and ~ ! @ , : are dropped, while dots, hyphens and
  // underscores stay. If the wanted name is empty or only blanks, the second argument is used.
  const QList<QPair<QString, QString>> cases = {
      {"T.E.L.V.3", "T.E.L.V.3"},
      {"T.E.L.V 3", "T.E.L.V3"},
      {"", "T.E.L.V.3"},
      {"   ", "T.E.L.V.3"},
      {" my\tbot ", "mybot"},
      {QString::fromUtf8("T.E.L.V™"), "T.E.L.V"},
      {"~a!b@c,d:e", "abcde"},
      {"a_b-c", "a_b-c"},
  };
  for (const auto& [wanted, usable] : cases)
    EXPECT_EQ(IrcLines::UsableUserName(wanted, "T.E.L.V.3"), usable) << wanted.toStdString();
}

}  // namespace
