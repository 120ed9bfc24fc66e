// The help commands: which inputs run them, the lines and pauses of each block, where the lines go,
// and the product's web address in the lines that name it.

#include "teaching/help_system.h"
#include "tests/teaching/chat_command_fixture.h"

namespace {

using HelpTest = ChatCommandTest;

struct BlockShape {
  const char* key;
  int lines;    // lines with text, as sent
  int pauseMs;  // all pauses of the block together
};

// "!HELP 1" holds its user for 9.5 s and the menu for 4 s; every block but the pointer to the
// contacts opens with a title and a pause.
constexpr BlockShape kShapes[] = {
    {"!HELP", 11, 4000},    {"!HELP 0", 5, 2000},  {"!HELP 1", 15, 9500},    {"!HELP 2", 11, 7000},
    {"!HELP 3", 4, 2000},   {"!HELP 4", 5, 2000},  {"!HELP 5", 1, 0},        {"!CONTACTS", 5, 2000},
    {"!TCOMMANDS", 7, 6000}, {"!TRULES", 6, 2000}, {"!CORE", 4, 2000},       {"!DATABASE", 3, 2000},
    {"!MMAS", 5, 2000},     {"!BRENHOLT", 4, 2000}, {"!TM INFO", 4, 2000},
};

TEST_F(HelpTest, EveryBlockHasItsLinesAndPausesAndIsSentWholeToTheNick) {
  ASSERT_EQ(HelpKeys().size(), std::size(kShapes));
  for (const BlockShape& shape : kShapes) {
    SCOPED_TRACE(shape.key);
    const ReplyScript script = HelpBlock(shape.key, "al", "https://meridane.example");
    int pauses = 0;
    int lines = 0;
    for (const ReplyStep& step : script.Steps()) {
      if (step.form == ReplyStep::Form::Pause) pauses += step.pauseMs;
      if (step.form == ReplyStep::Form::Say && !step.text.isEmpty()) ++lines;
    }
    EXPECT_EQ(lines, shape.lines);
    EXPECT_EQ(pauses, shape.pauseMs);
    // A pause comes only between lines.
    EXPECT_NE(script.Steps().front().form, ReplyStep::Form::Pause);
    EXPECT_NE(script.Steps().back().form, ReplyStep::Form::Pause);

    // Typed in lower case in a channel: the block goes whole to the nick, in private.
    const QStringList sent = Lines("al", "al@a.test", QString(shape.key).toLower(), InputFrom::Channel);
    EXPECT_EQ(core.state.CommandDone, 1);
    EXPECT_EQ(sent.size(), shape.lines) << Text(sent);
    for (const QString& line : sent) EXPECT_TRUE(line.startsWith("PRIVMSG al :")) << line.toStdString();
  }
}

TEST_F(HelpTest, TheMenuInOrder) {
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!Help")),
            "PRIVMSG al :Welcome to the T.E.L.V™ Zodozade Meridane™ help system!\n"
            "PRIVMSG al :This help system will provide you with:\n"
            "PRIVMSG al :0. Information about T.E.L.V™.\n"
            "PRIVMSG al :1. User commands.\n"
            "PRIVMSG al :2. Owner and co-owner commands.\n"
            "PRIVMSG al :3. Instructions on program training.\n"
            "PRIVMSG al :4. Technical information.\n"
            "PRIVMSG al :5. Developers' contact information.\n"
            "PRIVMSG al :To begin type !Help + number of section!\n"
            "PRIVMSG al :EXAMPLE: !Help 5\n"
            "PRIVMSG al :CAUTION: Use all commands only in program's private section!");
}

// While the menu waits out its pause, the link answers the server's ping and another user's command
// is answered at once.
TEST_F(HelpTest, ThePauseHoldsNothingElse) {
  TimeSource::SetScale(1);
  Take("al", "al@a.test", "!HELP");
  EXPECT_EQ(server.NextLine(), "PRIVMSG al :" + QByteArray("Welcome to the T.E.L.V™ Zodozade Meridane™ help system!"));
  EXPECT_EQ(server.NextLine(), QByteArray("PRIVMSG al :This help system will provide you with:"));
  server.Send("PING :during");
  EXPECT_EQ(server.NextLine(), QByteArray("PONG :during"));
  Take("bob", "bob@b.test", "!WHO IS OWNER");
  EXPECT_EQ(server.NextLine(), QByteArray("PRIVMSG bob :My owner is: Boss"));
  EXPECT_TRUE(RepliesPending(core));
}

// Only the exact command runs a block; anything else goes on as ordinary text.
TEST_F(HelpTest, OnlyTheExactCommandRunsABlock) {
  for (const char* text : {" !HELP", "!HELP ", "!HELP 6", "!HELP me", "please !HELP", "!HELP  5"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Lines("al", "al@a.test", text).isEmpty());
    EXPECT_EQ(core.state.CommandDone, 0);
  }
}

// The pointer to the contacts, then the contacts: the product's address completes its line, and
// the empty line of the block is not sent (a server refuses an empty message).
TEST_F(HelpTest, TheContactsNameTheProductsAddress) {
  SetProductLink("https://meridane.example/");
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!help 5")),
            "PRIVMSG al :Type \"!Contacts\" for program developers' contact information.");
  const QStringList contacts = Lines("al", "al@a.test", "!Contacts");
  ASSERT_EQ(contacts.size(), 5) << Text(contacts);
  EXPECT_EQ(contacts[0], "PRIVMSG al :CONTACT INFORMATION");
  EXPECT_EQ(contacts[1], "PRIVMSG al :- T.E.L.V™ Project Homepage: https://meridane.example/");
  for (const QString& line : contacts.mid(2)) EXPECT_TRUE(line.contains("@")) << line.toStdString();
}

TEST_F(HelpTest, AnEmptyProductAddressLeavesTheLinesEndingAfterTheirPrefix) {
  SetProductLink("");
  const QStringList about = Lines("al", "al@a.test", "!HELP 0");
  ASSERT_EQ(about.size(), 5);
  EXPECT_EQ(about[4], "PRIVMSG al :- See T.E.L.V™ project homepage:  for more information about the program. "
                      "Thank you for any support.");
  EXPECT_EQ(Lines("al", "al@a.test", "!CONTACTS").value(1), "PRIVMSG al :- T.E.L.V™ Project Homepage: ");
}

}  // namespace
