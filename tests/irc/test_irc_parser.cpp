/*
 * Checks how one IRC line is taken apart, from the raw bytes to the command, prefix, parameters
 * and tags, without a server or a socket. Tables of lines with their expected fields run through
 * ParseIrcLine, and the resulting IrcMessage then feeds the checks of numerics, server support
 * tokens and tag values. CTCP texts have a table of their own, since they are unwrapped from a
 * parameter's text and not from the line. The last tests pass bytes instead of text, because the
 * choice of decoding and the kept wire bytes depend on them.
 */
#include "irc/irc_test_support.h"
#include "platform/irc/irc_message.h"

#include <gtest/gtest.h>

namespace {

// One line and the fields it must give. An empty string means the part is absent, so a line with
// no command expects an empty command and must count as invalid.
struct ParseCase {
  const char* name;
  QByteArray line;
  QString command;
  // A server's name is expected in host with nick left empty; a prefix taken as a user's bare nick
  // fills nick alone.
  QString nick, user, host;
  QStringList params;
  // Tells whether the last parameter came after " :", which params alone cannot show: "PING :x"
  // gives {"x"} with true, while "JOIN #chan" gives {"#chan"} with false.
  bool hasTrailing;
};

// Must stay above kParseCases: globals of one file are initialised in order, and the LongerThan512
// row is built from this array.
const QByteArray kLongText(1000, 'x');

// The prefix rows show how a bare word is classed. "irc.example.net" has a dot and is a server;
// "ircd" before NOTICE has none and is read as a nick; "localhost" before 353 is a server again,
// because the command is a numeric.
const ParseCase kParseCases[] = {
    {"ServerPing", "PING :irc.example.net", "PING", "", "", "", {"irc.example.net"}, true},
    {"NoTrailing", ":al!a@h JOIN #chan", "JOIN", "al", "a", "h", {"#chan"}, false},
    {"EmptyTrailing", ":al!a@h PRIVMSG #chan :", "PRIVMSG", "al", "a", "h", {"#chan", ""}, true},
    {"TrailingWithColonsAndBlanks", ":al!a@h PRIVMSG #c :a :b  c ", "PRIVMSG", "al", "a", "h",
     {"#c", "a :b  c "}, true},
    {"ServerPrefixNumeric", ":irc.example.net 001 TELVZD :Welcome home", "001", "", "",
     "irc.example.net", {"TELVZD", "Welcome home"}, true},
    {"NickAtHostPrefix", ":al@host.net NOTICE bot :hi", "NOTICE", "al", "", "host.net",
     {"bot", "hi"}, true},
    {"NickOnlyPrefix", ":al MODE al :+i", "MODE", "al", "", "", {"al", "+i"}, true},
    // Only servers send numerics, also those whose name holds no dot.
    {"DotlessServerNumeric", ":localhost 353 bot = #c :al bo", "353", "", "", "localhost",
     {"bot", "=", "#c", "al bo"}, true},
    {"DotlessServerNotice", ":ircd NOTICE bot :hi", "NOTICE", "ircd", "", "", {"bot", "hi"}, true},
    {"TagsBeforePrefix", "@time=2024-01-01T00:00:00Z;msgid=1 :al!a@h PRIVMSG #c :hey", "PRIVMSG",
     "al", "a", "h", {"#c", "hey"}, true},
    {"TagsWithoutPrefix", "@a=b PING :x", "PING", "", "", "", {"x"}, true},
    {"LowerCaseCommandAndManyBlanks", "  privmsg   #c    b   :x  y", "PRIVMSG", "", "", "",
     {"#c", "b", "x  y"}, true},
    {"MiddleParamsOnly", ":srv.net MODE #c +o  al   ", "MODE", "", "", "srv.net", {"#c", "+o", "al"},
     false},
    {"CrLfLeftovers", "\r:al!a@h PRIVMSG #c :hi\r\n\r", "PRIVMSG", "al", "a", "h", {"#c", "hi"}, true},
    {"CtcpAction", ":al!a@h PRIVMSG #c :\x01" "ACTION waves\x01", "PRIVMSG", "al", "a", "h",
     {"#c", "\x01" "ACTION waves\x01"}, true},
    // The prefix up to the trailing parameter is 20 bytes: 512 in all.
    {"Line512Bytes", ":al!a@h PRIVMSG #c :" + QByteArray(492, 'y'), "PRIVMSG", "al", "a", "h",
     {"#c", QString(492, 'y')}, true},
    {"LongerThan512", ":al!a@h PRIVMSG #c :" + kLongText, "PRIVMSG", "al", "a", "h",
     {"#c", QString::fromLatin1(kLongText)}, true},
    {"EmptyLine", "", "", "", "", "", {}, false},
    {"OnlyBlanks", "   ", "", "", "", "", {}, false},
    {"OnlyLineEnd", "\r\n", "", "", "", "", {}, false},
    {"OnlyPrefix", ":irc.example.net", "", "", "", "irc.example.net", {}, false},
    {"OnlyTags", "@a=b", "", "", "", "", {}, false},
    {"ColonAlone", ":", "", "", "", "", {}, false},
    {"Utf8Text", ":al!a@h PRIVMSG #c :\xc4\x80\xc5\xbe", "PRIVMSG", "al", "a", "h",
     {"#c", QString::fromUtf8("Āž")}, true},
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, SplitsTheLine) {
  const ParseCase& c = GetParam();
  const IrcMessage m = ParseIrcLine(c.line);
  EXPECT_EQ(m.command, c.command);
  EXPECT_EQ(m.nick, c.nick);
  EXPECT_EQ(m.user, c.user);
  EXPECT_EQ(m.host, c.host);
  EXPECT_EQ(m.params, c.params);
  EXPECT_EQ(m.hasTrailing, c.hasTrailing);
  // A prefix or tags alone do not make a message: ":irc.example.net" fills host but stays invalid,
  // having no command.
  EXPECT_EQ(m.IsValid(), !c.command.isEmpty());
  EXPECT_FALSE(m.raw.endsWith('\r') || m.raw.endsWith('\n') || m.raw.startsWith('\r'));
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ParseTable, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IrcParser, ServerAndUserPrefixesAreTold) {
  EXPECT_TRUE(ParseIrcLine(QString(":irc.example.net NOTICE * :hi")).IsServerPrefix());
  EXPECT_FALSE(ParseIrcLine(QString(":al!a@h NOTICE * :hi")).IsServerPrefix());
  EXPECT_FALSE(ParseIrcLine(QString("NOTICE * :hi")).IsServerPrefix());
}

TEST(IrcParser, NamesCompareAsTheServerFoldsThem) {
  struct Case {
    QString a, b;
    bool ascii, rfc1459, strict;
  };
  // Under Rfc1459 the characters []\~ pair with {}|^, so "Bot[1]" equals "bot{1}". The strict
  // mapping leaves out the ~ and ^ pair, hence "x~" and "X^" differ there, and Ascii folds letters
  // only.
  const Case cases[] = {
      {"Bot", "bOT", true, true, true},
      {"Bot[1]", "bot{1}", false, true, true},
      {"a\\b", "A|B", false, true, true},
      {"x~", "X^", false, true, false},
      {"Bot", "Bot2", false, false, false},
      {"", "", false, false, false},  // an empty nick is nobody's
      {QString::fromUtf8("Ābols"), QString::fromUtf8("Ābols"), true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.a + " / " + c.b).toStdString());
    EXPECT_EQ(SameNick(c.a, c.b, IrcCaseMapping::Ascii), c.ascii);
    EXPECT_EQ(SameNick(c.a, c.b, IrcCaseMapping::Rfc1459), c.rfc1459);
    EXPECT_EQ(SameNick(c.a, c.b, IrcCaseMapping::StrictRfc1459), c.strict);
  }
  EXPECT_EQ(CaseMappingNamed("ascii"), IrcCaseMapping::Ascii);
  EXPECT_EQ(CaseMappingNamed("STRICT-RFC1459"), IrcCaseMapping::StrictRfc1459);
  EXPECT_EQ(CaseMappingNamed("rfc1459"), IrcCaseMapping::Rfc1459);
  // A mapping name that is not known falls back to Rfc1459.
  EXPECT_EQ(CaseMappingNamed("rfc7613"), IrcCaseMapping::Rfc1459);
}

TEST(IrcParser, ServerSupportTokensAreReadFromTheirLineOnly) {
  const IrcMessage line = ParseIrcLine(
      QString(":s 005 bot SAFELIST CASEMAPPING=ascii PREFIX=(ov)@+ :are supported by this server"));
  // The token's name is matched in any case, while its value comes back as sent.
  EXPECT_EQ(ISupportValue(line, "casemapping"), QString("ascii"));
  EXPECT_EQ(ISupportValue(line, "PREFIX"), QString("(ov)@+"));
  // A token without "=" is present with an empty value. An empty optional would not equal
  // QString(), so this differs from the absent CHANTYPES below.
  EXPECT_EQ(ISupportValue(line, "SAFELIST"), QString());
  EXPECT_FALSE(ISupportValue(line, "CHANTYPES").has_value());
  EXPECT_FALSE(ISupportValue(line, "bot").has_value());  // the nick is no token
  EXPECT_FALSE(ISupportValue(ParseIrcLine(QString(":s 004 bot CASEMAPPING=ascii")), "CASEMAPPING"));
  // Without a closing text every parameter after the nick is a token.
  EXPECT_EQ(ISupportValue(ParseIrcLine(QString(":s 005 bot NICKLEN=9")), "NICKLEN"), QString("9"));
}

TEST(IrcParser, NumericsAreRecognised) {
  EXPECT_EQ(ParseIrcLine(QString(":s.net 433 * TELVZD :in use")).Numeric(), IrcNumeric::NicknameInUse);
  EXPECT_EQ(ParseIrcLine(QString(":s.net 001 n :hi")).Numeric(), IrcNumeric::Welcome);
  // Anything but exactly three digits gives -1, so a word, "12" and "1234" are all no numeric.
  EXPECT_EQ(ParseIrcLine(QString("PRIVMSG a :b")).Numeric(), -1);
  EXPECT_EQ(ParseIrcLine(QString("12 a")).Numeric(), -1);
  EXPECT_EQ(ParseIrcLine(QString("1234 a")).Numeric(), -1);
}

TEST(IrcParser, TagValuesAreUnescapedAndKeptRaw) {
  const IrcMessage m = ParseIrcLine(
      QString("@a=x\\:y\\sz\\\\w\\q;flag;empty=;a2=end\\;+vendor.net/k=v :s.net CMD"));
  EXPECT_EQ(m.tagsRaw, "a=x\\:y\\sz\\\\w\\q;flag;empty=;a2=end\\;+vendor.net/k=v");
  // Traced through: \: becomes a semicolon, \s a blank, a doubled backslash a single one, and the
  // unknown escape \q just loses its backslash. Splitting at semicolons must come before
  // unescaping, or the one inside this value would end the tag.
  EXPECT_EQ(m.Tag("a"), QString("x;y z\\wq"));
  EXPECT_EQ(m.Tag("flag"), QString());
  EXPECT_EQ(m.Tag("empty"), QString());
  EXPECT_EQ(m.Tag("a2"), QString("end"));  // a lone backslash at the end is dropped
  EXPECT_EQ(m.Tag("+vendor.net/k"), QString("v"));
  EXPECT_FALSE(m.Tag("missing").has_value());
  EXPECT_EQ(m.command, "CMD");
}

TEST(IrcParser, RepeatedTagKeepsItsLastValue) {
  const IrcMessage m = ParseIrcLine(QString("@k=1;k=2 PING x"));
  // The size shows that the second k replaced the first instead of being stored beside it.
  ASSERT_EQ(m.tags.size(), 1);
  EXPECT_EQ(m.Tag("k"), QString("2"));
}

struct CtcpCase {
  const char* name;
  QString text;
  bool isCtcp;
  QString command;
  QString args;
};

const QChar kMark(1);

// The literals are split after \x01 because A and C are hex digits and would be taken into the
// escape. A missing closing mark is tolerated, but the opening mark must be the first character,
// so PlainText is no query.
const CtcpCase kCtcpCases[] = {
    {"Action", kMark + QString("ACTION waves hello") + kMark, true, "ACTION", "waves hello"},
    {"ActionWithoutClosingMark", kMark + QString("ACTION waves"), true, "ACTION", "waves"},
    {"Version", kMark + QString("VERSION") + kMark, true, "VERSION", ""},
    {"LowerCasePing", kMark + QString("ping 12345") + kMark, true, "PING", "12345"},
    {"EmptyQuery", QString(kMark) + kMark, true, "", ""},
    {"PlainText", "hello \x01" "ACTION x\x01", false, "", ""},
    {"Empty", "", false, "", ""},
};

class CtcpTable : public ::testing::TestWithParam<CtcpCase> {};

TEST_P(CtcpTable, UnwrapsTheQuery) {
  const CtcpCase& c = GetParam();
  EXPECT_EQ(IsCtcp(c.text), c.isCtcp);
  const auto ctcp = ParseCtcp(c.text);
  // An assertion, so that a wrong result ends the test before ctcp is dereferenced; rows that are
  // rightly no query leave at the next line.
  ASSERT_EQ(ctcp.has_value(), c.isCtcp);
  if (!ctcp) return;
  EXPECT_EQ(ctcp->command, c.command);
  EXPECT_EQ(ctcp->args, c.args);
  EXPECT_EQ(ActionText(c.text).has_value(), c.command == "ACTION");
}

INSTANTIATE_TEST_SUITE_P(Texts, CtcpTable, ::testing::ValuesIn(kCtcpCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(IrcParserDecoding, LineThatIsNotUtf8IsReadAsWindows1257) {
  // C2 opens a two-byte UTF-8 sequence, but E8 cannot continue it, so the line is not valid UTF-8
  // and the fallback applies.
  const IrcMessage latin = ParseIrcLine(QByteArray(":a!b@c PRIVMSG #x :\xC2\xE8\xC7"));
  EXPECT_EQ(latin.params.last(), QString::fromUtf8("ĀčĒ"));
  const IrcMessage utf8 = ParseIrcLine(QByteArray(":a!b@c PRIVMSG #x :") + QString::fromUtf8("ĀčĒ").toUtf8());
  EXPECT_EQ(utf8.params.last(), QString::fromUtf8("ĀčĒ"));
}

// A line read from its bytes keeps the sender's nick and the first parameter as they came, whatever
// their text reads.
TEST(IrcParserDecoding, TheSendersNickAndFirstParameterKeepTheirBytes) {
  struct Case {
    const char* name;
    QByteArray line;
    QByteArray nick, firstParam;
  };
  // The wire fields leave out the punctuation around them: the rename row gives "ab\xE6" without
  // its colon or line end. Encoding the decoded text again would not restore such a byte, as UTF-8
  // writes that letter in two. A server prefix yields no wireNick.
  const Case cases[] = {
      {"no UTF-8", ":\xFF\xFE\xC3!u@h PRIVMSG Bot :hi", "\xFF\xFE\xC3", "Bot"},
      {"UTF-8", ":\xC4\x80n!u@h PRIVMSG #x :hi", "\xC4\x80n", "#x"},
      {"nick and host", ":al@h PRIVMSG Bot :hi", "al", "Bot"},
      {"nick alone", ":al PRIVMSG Bot :hi", "al", "Bot"},
      {"tags, blanks and a trailing rename", "@t=1  :al!u@h  NICK :ab\xE6\r\n", "al", "ab\xE6"},
      {"server prefix", ":irc.test 001 Bot :Welcome", "", "Bot"},
      {"no prefix", "PING :token", "", "token"},
      {"no parameter", ":al!u@h QUIT", "al", ""},
  };
  for (const Case& c : cases) {
    const IrcMessage m = ParseIrcLine(c.line);
    EXPECT_EQ(m.wireNick, c.nick) << c.name;
    EXPECT_EQ(m.wireFirstParam, c.firstParam) << c.name;
  }
}
