// The chat commands one by one on the private brain: recognition and access, the privilege
// commands with their protections of the owner, status and statistics, channels, bad content,
// match counts, training mode, last phrases, the load test, and the pacing of one user's replies.

#include "brain/brain_counts.h"
#include "teaching/chat_commands.h"
#include "tests/teaching/chat_command_fixture.h"

namespace {

// Feeds chat lines to the bot as if sent by a given nick from a given host, then compares what
// went out over IRC, the CommandDone flag and the rows left in the brain database. Take hands in
// one input without waiting for its replies, SentLines gathers what was sent, Lines returns the
// replies to one user's input, and Owner does the same for the enrolled owner. Tests add their
// users and data rows before the input, because access and answers depend on what is stored when
// it arrives. A refusal may be silent, with CommandDone at 0, or answered in words, with
// CommandDone at 1, so many tests check both the text and the flag.
const QString kSetByOwner[] = {"!SET COWNER", "!SET SMODERATOR", "!SET BMODERATOR", "!SET BUSER", "!SET IGNORED"};

// Pins the places of a few commands as well as the total. indexOf counts from 0, so the + 1 turns
// it into a place counted from 1; a name that is gone would give -1 + 1 = 0 and fail.
TEST_F(ChatCommandTest, FortyOneCommandsInTheirOrder) {
  const QStringList names = ChatCommandNames();
  ASSERT_EQ(names.size(), 41);
  EXPECT_EQ(names.first(), "!HELP");
  EXPECT_EQ(names.indexOf("!PART ALL") + 1, 26);
  EXPECT_EQ(names.indexOf("!JOIN") + 1, 32);
  EXPECT_EQ(names.last(), "!OVERLOAD SYNONYMS");
}

// The console input is looked up at level 1, the level that opens the owners' commands, and still
// runs nothing. What stops it is therefore the kind of input and not a lack of privilege.
TEST_F(ChatCommandTest, LocalInputRunsNoCommand) {
  Take(kOwner, "127.0.0.1", "!WHO IS OWNER", InputFrom::Local);
  EXPECT_EQ(core.state.PrivilegeLevel, 1);
  EXPECT_EQ(core.state.CommandDone, 0);
  EXPECT_TRUE(SentLines().isEmpty());
}

// ---- the privilege commands ----

struct SetCase {
  QString command;
  QString type;
  // The confirmation goes back to the sender of the command, while the notice goes to the user
  // whose type changed, as an IRC NOTICE and not as a private message.
  QString confirmation;
  QString notice;
};

// The named user has a row for each of two hosts, and only the one stored first may change. The
// expected text also fixes the order of the three lines: the host found, the confirmation, then
// the notice to the user.
TEST_F(ChatCommandTest, TheOwnerSetsAUsersTypeOnTheUsersFirstRow) {
  const SetCase cases[] = {
      {"!SET COWNER", "COOWNER", "User bob is now set as T.E.L.V™ co-owner!",
       "Your status is now set as T.E.L.V™ co-owner!"},
      {"!SET SMODERATOR", "SUPER MODERATOR", "User bob is now set as T.E.L.V™ super moderator!",
       "Your status is now set as a T.E.L.V™ super moderator!"},
      {"!SET BMODERATOR", "BASIC MODERATOR", "User bob is now set as a T.E.L.V™ basic moderator!",
       "Your status is now set as a T.E.L.V™ basic moderator!"},
      {"!SET BUSER", "BASIC USER", "User bob is now set as T.E.L.V™ basic user!",
       "Your status is now set as a T.E.L.V™ basic user!"},
      {"!SET IGNORED", "IGNORED", "User bob is now set as ignored for T.E.L.V™!",
       "Your status is now set as ignored for T.E.L.V™!"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.command.toStdString());
    // Both rows are rebuilt for each case, since the command before has already changed the first
    // one.
    Sql("DELETE FROM users_privileges WHERE user = 'bob'");
    // The incognito mark starts as YES so that its loss can be seen. For "!SET BUSER" it is the
    // only change in the row, because the type is BASIC USER both before and after.
    AddUser("bob", "bob@one.test", "BASIC USER", "YES");
    AddUser("bob", "bob@two.test", "SUPER MODERATOR");
    // The nick's blanks around it are no part of it.
    EXPECT_EQ(Text(Owner(c.command + "   bob  ")), Text({Say(kOwner, "Users bob hostname is bob@one.test."),
                                                          Say(kOwner, c.confirmation), "NOTICE bob :" + c.notice}));
    EXPECT_EQ(core.state.CommandDone, 1);
    // The first row keeps its place and loses its incognito mark; the other host's row stays.
    const QStringList rows = Column("SELECT CONCAT_WS('|', host, type, incognito) FROM users_privileges "
                                    "WHERE user = 'bob' ORDER BY `index`");
    EXPECT_EQ(Text(rows), Text({"bob@one.test|" + c.type + "|NO", "bob@two.test|SUPER MODERATOR|NO"}));
  }
}

// The nick alone gives no rights: the input's host must equal the stored one, letter case
// included. All these refusals are silent, so an empty reply and CommandDone at 0 are what tells
// them from a command that ran.
TEST_F(ChatCommandTest, OwnerCommandsNeedLevelOneOnTheStoredHost) {
  AddUser("bob", "bob@one.test", "BASIC USER");
  AddUser("carl", "carl@c.test", "COOWNER");
  struct Case {
    const char* name;
    QString nick;
    QString address;
  };
  const Case refused[] = {
      {"the owner's nick on another host", kOwner, "boss@elsewhere.test"},
      {"the owner's host in other letter case", kOwner, "Boss@Home.Test"},
      {"a basic user", "bob", "bob@one.test"},
      {"a new user", "dan", "dan@d.test"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Lines(c.nick, c.address, "!SET IGNORED bob").isEmpty());
    EXPECT_EQ(core.state.CommandDone, 0);
  }
  // Checked before the co-owner's turn, because his second try does set bob to IGNORED and would
  // hide a refused command that had changed the row.
  EXPECT_EQ(Column("SELECT type FROM users_privileges WHERE user = 'bob'"), QStringList({"BASIC USER"}));
  // A co-owner on his stored host may.
  Lines("carl", "carl@c.test", "please !set ignored bob");
  // "!SET IGNORED" has 12 characters, and "please !set " is 12 characters too, so what remains
  // after that length is "ignored bob". That is two words and cannot be a nick. The same command
  // at the start of the line leaves "bob" and runs.
  EXPECT_EQ(core.state.CommandDone, 0);  // the nick is taken by position: "ignored bob" holds a blank
  Lines("carl", "carl@c.test", "!set ignored bob");
  EXPECT_EQ(core.state.CommandDone, 1);
  EXPECT_EQ(Column("SELECT type FROM users_privileges WHERE user = 'bob'"), QStringList({"IGNORED"}));
}

// A missing, blank or two-word nick makes the input no command at all: no reply and CommandDone at
// 0. This differs from a well-formed nick that nobody has, which is answered and counts as done.
TEST_F(ChatCommandTest, ANickArgumentThatIsNoOneNickRunsNothing) {
  AddUser("bob", "bob@one.test", "BASIC USER");
  for (const char* text : {"!SET IGNORED", "!SET IGNORED ", "!SET IGNORED bob carl", "!STATUS OF", "!STATUS OF a b",
                           "!INCOGNITO ADD  bob x"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Owner(text).isEmpty());
    EXPECT_EQ(core.state.CommandDone, 0);
  }
  // The row number 2 shows that the owner's own row was stored first. It also shows that bob's row
  // is still the one added above, not a replacement.
  EXPECT_EQ(Text(PrivilegeRows().filter("bob")), "2|bob|bob@one.test|BASIC USER|NO");
}

// The three commands share one look-up of the nick, judged by its replies: an action line and then
// a message, both to the sender. CommandDone is 1 although nothing could be changed, so the flag
// means that the command was answered, not that it succeeded.
TEST_F(ChatCommandTest, AnUnknownNickIsAnsweredWithTheTwoUnknownUserReplies) {
  for (const QString& command : {QString("!SET COWNER"), QString("!STATUS OF"), QString("!INCOGNITO ADD")}) {
    SCOPED_TRACE(command.toStdString());
    EXPECT_EQ(Text(Owner(command + " zed")),
              Text({Act(kOwner, "does not know users zed hostname."),
                    Say(kOwner, "User zed has to make some conversation with me.")}));
    EXPECT_EQ(core.state.CommandDone, 1);
  }
}

// Nobody demotes or ignores the owner or the local console, only the owner changes a co-owner, and
// users are known by their keys: a nick in other letter case is still the same user.
TEST_F(ChatCommandTest, TheOwnerAndTheCoOwnersAreProtected) {
  const QString ownSelf = "You cannot set this status for yourself, because you are the T.E.L.V™ owner.";
  const QString coSelf = "You cannot set this status for yourself, because you are the T.E.L.V™ co-owner.";
  const QString ownerFixed = "You cannot change the status of the T.E.L.V™ owner.";
  const QString ownerOnly = "Only the T.E.L.V™ owner can change the status of a T.E.L.V™ owner or co-owner.";
  AddUser("carl", "carl@c.test", "COOWNER");
  AddUser("cora", "cora@c.test", "COOWNER");
  // The console's row is stored as a super moderator on purpose. The refusal below must then come
  // from the name Local, since that stored type would not protect it.
  AddUser("Local", "127.0.0.1", "SUPER MODERATOR");
  struct Case {
    const char* name;
    QString nick;
    QString address;
    QString text;
    QString reply;
  };
  // More than one rule can fit a case, and the expected reply shows which one wins. A co-owner
  // naming himself gets the reply about himself, not the one about co-owners. For "!SET" the owner
  // has a refusal of his own, while for "!INCOGNITO" the owner and the co-owners share one.
  const Case cases[] = {
      {"the owner names himself", kOwner, kOwnerHost, "!SET BUSER Boss", ownSelf},
      {"the owner names himself in other letter case", kOwner, kOwnerHost, "!SET IGNORED boss", ownSelf},
      {"a co-owner names himself", "carl", "carl@c.test", "!SET BUSER CARL", coSelf},
      {"a co-owner ignores the owner", "carl", "carl@c.test", "!SET IGNORED Boss", ownerFixed},
      {"the owner names the local console", kOwner, kOwnerHost, "!SET BUSER Local", ownerFixed},
      {"a co-owner demotes a co-owner", "carl", "carl@c.test", "!SET BUSER cora", ownerOnly},
      {"a co-owner marks the owner", "carl", "carl@c.test", "!INCOGNITO ADD Boss", ownerOnly},
      {"a co-owner marks a co-owner", "carl", "carl@c.test", "!INCOGNITO REM cora", ownerOnly},
  };
  const QStringList before = PrivilegeRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(Lines(c.nick, c.address, c.text)), Text({Say(c.nick, c.reply)}));
    EXPECT_EQ(core.state.CommandDone, 1);
  }
  // The whole table is compared with the copy taken before the loop, so a change to a row other
  // than the named user's would be caught too. CommandDone cannot show this, as an answered
  // refusal also sets it to 1.
  EXPECT_EQ(Text(PrivilegeRows()), Text(before));

  // The owner changes a co-owner.
  EXPECT_EQ(Owner("!SET SMODERATOR cora").size(), 3);
  EXPECT_EQ(Column("SELECT type FROM users_privileges WHERE user = 'cora'"), QStringList({"SUPER MODERATOR"}));
}

// Unlike the "!SET" commands, which write a type and clear the mark, these two touch the mark
// alone: BASIC MODERATOR stays through YES and back to NO.
TEST_F(ChatCommandTest, IncognitoMarksKeepTheRowsType) {
  AddUser("bob", "bob@one.test", "BASIC MODERATOR");
  EXPECT_EQ(Text(Owner("!INCOGNITO ADD bob")),
            Text({Say(kOwner, "Users bob hostname is bob@one.test."), Say(kOwner, "User bob now has incognito status!"),
                  "NOTICE bob :Now you have incognito status!"}));
  EXPECT_EQ(Text(PrivilegeRows().filter("bob")), "2|bob|bob@one.test|BASIC MODERATOR|YES");
  EXPECT_EQ(Text(Owner("!incognito rem bob")),
            Text({Say(kOwner, "Users bob hostname is bob@one.test."), Say(kOwner, "User bob now lost incognito status!"),
                  "NOTICE bob :Now you lost incognito status!"}));
  EXPECT_EQ(Text(PrivilegeRows().filter("bob")), "2|bob|bob@one.test|BASIC MODERATOR|NO");
  // The owner marks himself, and so does a co-owner, with no refusal.
  EXPECT_EQ(Owner("!INCOGNITO ADD Boss").size(), 3);
  // filter compares letter case by default, so "Boss" picks the owner's row by its nick; the host
  // begins with a small b.
  EXPECT_EQ(Text(PrivilegeRows().filter("Boss")), "1|Boss|boss@home.test|OWNER|YES");
  AddUser("carl", "carl@c.test", "COOWNER");
  // The replies and the notice repeat the nick as it was typed, CARL, while the row found keeps
  // its own spelling, carl. Naming himself lets a co-owner pass the rule that stops him from
  // marking another co-owner.
  EXPECT_EQ(Text(Lines("carl", "carl@c.test", "!INCOGNITO ADD CARL")),
            Text({Say("carl", "Users CARL hostname is carl@c.test."), Say("carl", "User CARL now has incognito status!"),
                  "NOTICE CARL :Now you have incognito status!"}));
  EXPECT_EQ(Text(PrivilegeRows().filter("carl")), "3|carl|carl@c.test|COOWNER|YES");
}

// ---- status ----

TEST_F(ChatCommandTest, StatusOfAUserByTheStoredType) {
  const std::pair<QString, QString> cases[] = {
      {"BASIC USER", "basic user."},
      {"OWNER", "T.E.L.V™ owner."},
      {"COOWNER", "T.E.L.V™ co-owner."},
      {"SUPER MODERATOR", "T.E.L.V™ super moderator."},
      {"BASIC MODERATOR", "T.E.L.V™ basic moderator."},
      {"IGNORED", "ignored for T.E.L.V™."},
      {"TEMPORARY", "T.E.L.V™ temporary basic moderator."},
      {"SOMETHING ELSE", "basic user."},
  };
  // The last pair covers a type the bot does not know: it is reported as a basic user instead of
  // giving an error or an empty status.
  for (const auto& [type, status] : cases) {
    SCOPED_TRACE(type.toStdString());
    // Without the deletion the next case would add a second row for eve, and the status could come
    // from the row of the case before.
    Sql("DELETE FROM users_privileges WHERE user = 'eve'");
    AddUser("eve", "eve@e.test", type);
    // Anyone may ask.
    EXPECT_EQ(Text(Lines("al", "al@a.test", "what is !status of eve")), "");  // the nick is taken by position
    EXPECT_EQ(Text(Lines("al", "al@a.test", "!Status of eve")), Text({Say("al", "Users eve status is " + status)}));
  }
}

// The reply follows the level given to this input together with the nick, not the stored type.
// That is why the COOWNER row of Boss on the second host is worded as the owner, while carl at the
// same level is a co-owner.
TEST_F(ChatCommandTest, OwnStatusByTheLevelOfThisInput) {
  AddUser("carl", "carl@c.test", "COOWNER");
  AddUser("Boss", "boss@second.test", "COOWNER");
  AddUser("sue", "sue@s.test", "SUPER MODERATOR");
  AddUser("mo", "mo@m.test", "BASIC MODERATOR");
  AddUser("tim", "tim@t.test", "BASIC USER");
  struct Case {
    QString nick;
    QString address;
    QString status;
  };
  const Case cases[] = {
      {kOwner, kOwnerHost, "T.E.L.V™ owner."},
      // Level 1 under the owner's nick words itself as the owner, whatever the row says.
      {kOwner, "boss@second.test", "T.E.L.V™ owner."},
      {"carl", "carl@c.test", "T.E.L.V™ co-owner."},
      {"sue", "sue@s.test", "T.E.L.V™ super moderator."},
      {"mo", "mo@m.test", "T.E.L.V™ basic moderator."},
      {"tim", "tim@t.test", "basic user."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nick.toStdString() + " " + c.address.toStdString());
    EXPECT_EQ(Text(Lines(c.nick, c.address, "!my status")), Text({Say(c.nick, "Your status is " + c.status)}));
  }
  // Under Test Mode a basic user is a temporary moderator.
  core.settings.SetBox("CheckBox33", true);
  // The stored type of tim is still BASIC USER; only the reply changes with the option. It is
  // switched on after the loop because the last case there expects the plain wording for him.
  EXPECT_EQ(Text(Lines("tim", "tim@t.test", "!MY STATUS")),
            Text({Say("tim", "Your status is T.E.L.V™ temporary basic moderator.")}));
}

TEST_F(ChatCommandTest, WhoIsOwnerAndHello) {
  EXPECT_EQ(Text(Owner("!who is owner")), Text({Say(kOwner, "You are my owner.")}));
  // A case variant of the nick is the same IRC nick, from any host; another nick is told.
  EXPECT_EQ(Text(Lines("boss", "b@b.test", "!WHO IS OWNER")), Text({Say("boss", "You are my owner.")}));
  // Bossy begins with the owner's nick, so a comparison of the beginning alone would wrongly take
  // this user for the owner.
  EXPECT_EQ(Text(Lines("Bossy", "b@b.test", "!WHO IS OWNER")), Text({Say("Bossy", "My owner is: Boss")}));
  // The greeting goes to where the input came from; everything else to the nick.
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!hello telv", InputFrom::Channel)),
            Text({Act("#chan", "is a T.E.L.V™. Hello!")}));
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!hello telv", InputFrom::Private)),
            Text({Act("al", "is a T.E.L.V™. Hello!")}));
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!who is owner", InputFrom::Channel)),
            Text({Say("al", "My owner is: Boss")}));
}

TEST_F(ChatCommandTest, BrainInfoGivesTheCountsOfThePass) {
  // The numbers of rows differ between the tables where they can, so that two swapped counts would
  // show. The single-word and several-word tables of case-sensitive words are reported as one sum,
  // 1 + 2 = 3.
  Sql("INSERT INTO interface_s (question, answer) VALUES ('%A%', ' A '), ('%B%', ' B '), ('%C%', ' C ')");
  Sql("INSERT INTO interface_q (question, answer) VALUES ('%D%', ' D ')");
  Sql("INSERT INTO words_cs (word) VALUES ('Qt')");
  Sql("INSERT INTO words_css (words) VALUES ('Linux'), ('MariaDB')");
  Sql("INSERT INTO unsolved_data (phrase) VALUES ('WHAT')");
  // The counting has to follow the inserts, because the command reports counts already taken. It
  // also comes before the first input of al.
  CountBrainTables(core);
  // The system messages are counted from the table itself, so adding a message to the brain does
  // not break the test.
  const QString messages = Column("SELECT COUNT(*) FROM system_messages").value(0);
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!BRAIN INFO")),
            Text({Say("al", "T.E.L.V™ brain status:"), Say("al", "Standard phrases: 3"), Say("al", "Question phrases: 1"),
                  Say("al", "Command synonyms defined: 0"), Say("al", "Word synonyms defined: 0"),
                  Say("al", "Word corrections defined: 0"), Say("al", "Context keywords defined: 0"),
                  Say("al", "Positive words defined: 0"), Say("al", "Negative words defined: 0"),
                  Say("al", "Case sensitive words defined: 3"), Say("al", "A.I. system messages defined: " + messages),
                  Say("al", "Known users: 0"), Say("al", "Unsolved phrases: 1")}));
}

// ---- channels ----

TEST_F(ChatCommandTest, JoinAndPartKeepTheRegistry) {
  // The name is brought to exactly one leading "#", so "test" and "##test" both mean "#test". The
  // second join therefore finds the channel in the registry and sends no JOIN to the server.
  EXPECT_EQ(Text(Owner("!JOIN test")), Text({"JOIN #test", Act(kOwner, "joined channel: #test")}));
  EXPECT_EQ(Text(Owner("!join ##test")), Text({Act(kOwner, "is already inside channel: #test")}));
  EXPECT_EQ(Column("SELECT channel FROM system_channels"), QStringList({"#test"}));
  // Any letter case finds the row; the channel is left under its stored name.
  EXPECT_EQ(Text(Owner("!PART #TEST")), Text({"PART #test", Act(kOwner, "parted channel: #test")}));
  EXPECT_EQ(Text(Owner("!PART #test")), Text({Act(kOwner, "is not on channel: #test")}));
  EXPECT_TRUE(Column("SELECT channel FROM system_channels").isEmpty());

  // One PART goes out for each stored channel in the order of the rows, followed by a single reply
  // for all of them, and the registry is left empty.
  Sql("INSERT INTO system_channels (channel) VALUES ('#one'), ('#two')");
  EXPECT_EQ(Text(Owner("!part all")), Text({"PART #one", "PART #two", Act(kOwner, "parted all channels.")}));
  EXPECT_TRUE(Column("SELECT channel FROM system_channels").isEmpty());
}

TEST_F(ChatCommandTest, ChannelNamesThatServersRefuseAreRefused) {
  const QString refusal = "cannot use this channel name: it may hold no blanks, commas or control characters.";
  // A name with nothing after the "#" gets the same refusal as one with a forbidden character.
  // "!PART" checks the name as well, before it would answer that the bot is not on the channel.
  for (const char* text : {"!JOIN a b", "!JOIN a,b", "!JOIN a\x07", "!JOIN", "!JOIN #", "!PART a,b"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text(Owner(text)), Text({Act(kOwner, refusal)}));
  }
  EXPECT_TRUE(Column("SELECT channel FROM system_channels").isEmpty());
}

// ---- bad content ----

TEST_F(ChatCommandTest, BadContentWordsAreAddedAndErased) {
  // The phrase is trimmed, its runs of blanks become one and it is stored in capitals: " bad
  // word " gives BAD WORD. The later inputs find that same row in any letter case.
  EXPECT_EQ(Text(Owner("!BC ADD  bad   word ")), Text({Act(kOwner, "added bad content.")}));
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', bc, date_learned, time_learned, owner) FROM words_bc"),
            QStringList({"BAD WORD|2024.05.06|07:08|Boss"}));
  EXPECT_EQ(Text(Owner("!bc add Bad Word")), Text({Act(kOwner, "bad content already exists.")}));
  EXPECT_EQ(Text(Owner("!bc rem bad word")), Text({Act(kOwner, "erased bad content.")}));
  EXPECT_EQ(Text(Owner("!BC REM bad word")), Text({Act(kOwner, "bad content not exist.")}));
  EXPECT_TRUE(Column("SELECT bc FROM words_bc").isEmpty());
}

TEST_F(ChatCommandTest, ABadContentWordMustBePlainWords) {
  const QString refusal = "cannot add bad content: plain words without pattern signs are needed.";
  // The inputs cover an open bracket, regular expression signs, the SQL wildcard, a missing or
  // blank phrase and a control character. In the last string the escape ends at 03 because y is
  // not a hexadecimal digit.
  for (const char* text : {"!BC ADD (", "!BC ADD a.*", "!BC ADD 50%", "!BC ADD", "!BC ADD    ", "!BC ADD x\x03y"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text(Owner(text)), Text({Act(kOwner, refusal)}));
  }
  EXPECT_TRUE(Column("SELECT bc FROM words_bc").isEmpty());
  // A word stored before, whatever it holds, can still be erased.
  Sql("INSERT INTO words_bc (bc) VALUES ('A.B')");
  EXPECT_EQ(Text(Owner("!BC REM a.b")), Text({Act(kOwner, "erased bad content.")}));
}

// ---- match counts ----

TEST_F(ChatCommandTest, MatchCountsTakeTheSentenceLiterally) {
  // For "hello there" the first and third questions count, since both hold HELLO%THERE, and the
  // second does not, which gives 2. Were the stored percent sign read as a wildcard or the blank
  // as any character, HELLOXTHERE would be the third.
  Sql("INSERT INTO interface_s (question, answer) VALUES "
      "('%HELLO%THERE%', ' HI (THERE) '), ('%HELLOXTHERE%', ' HI THERE '), ('%SAY%HELLO%THERE%NOW%', ' OK ')");
  Sql("INSERT INTO interface_q (question, answer) VALUES ('%HELLO%THERE%', ' HI (THERE) ? ')");
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!QMATCHES   hello   there ")),
            Text({Act("al", "counting querry matches for sentence \"hello there\" in T.E.L.V™ brain.."),
                  Act("al", "found 2 matches in standard phrase database."),
                  Act("al", "found 1 matches in question phrase database."), Act("al", "finished counting.")}));
  // A dot is a dot, and a bracket no broken pattern.
  EXPECT_EQ(Lines("al", "al@a.test", "!qmatches hello.there").value(1),
            Act("al", "found 0 matches in standard phrase database."));
  // value(1) is the second line of the reply, the standard phrase count, after the line that
  // announces the counting.
  EXPECT_EQ(Lines("al", "al@a.test", "!QMATCHES (").value(1), Act("al", "found 0 matches in standard phrase database."));
  // Only the answer with real brackets counts, so the result is 1. Read as a pattern group,
  // "(there)" would match both HI (THERE) and HI THERE and give 2.
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!RMATCHES (there)")),
            Text({Act("al", "counting response matches for sentence \"(there)\" in T.E.L.V™ brain.."),
                  Act("al", "found 1 matches in standard phrase database."),
                  Act("al", "found 1 matches in question phrase database."), Act("al", "finished counting.")}));
}

// ---- training mode ----

TEST_F(ChatCommandTest, TrainingModeIsSetInTheUsersOptions) {
  // With the owner's option off the refusal comes before anything is stored, so the user does not
  // even get a row.
  core.settings.SetBox("CheckBox22", false);
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!TM ON")),
            Text({Act("al", "cannot enable or disable \"Ease Teaching\" mode. Option is disabled by the owner.")}));
  EXPECT_TRUE(Column("SELECT user FROM users_options").isEmpty());

  core.settings.SetBox("CheckBox22", true);
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!tm on")), Text({Act("al", "enabled training mode for you.")}));
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!TM OFF")), Text({Act("al", "disabled training mode for you.")}));
  // Two commands leave one row with index 1: the second updates the user's options instead of
  // adding another row.
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', `index`, user, ease_teaching) FROM users_options"), QStringList({"1|al|NO"}));
}

// ---- last phrases and counts ----

TEST_F(ChatCommandTest, LastPhrasesOfOthersAreForPrivilegedUsersOnly) {
  // Bob's last phrase was contextual: it is shown as the row spells it.
  Sql("INSERT INTO lastphrase_user (user, phrase) VALUES ('al', 'HELLO THERE'), ('bob', 'WHY 0Y1Z0X1Y GOOD DAY')");
  // The command is open to everyone for the sender's own phrase, and the nick after it is what
  // needs rights. A super moderator may name someone else; a basic moderator may not, and is
  // refused without a reply.
  AddUser("sue", "sue@s.test", "SUPER MODERATOR");
  AddUser("mo", "mo@m.test", "BASIC MODERATOR");
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!LAST PHRASE")), Text({Say("al", "Your Last Phrase: HELLO THERE")}));
  // The blank after the command is not a nick, so this asks for tim's own phrase. A user with no
  // row gets UNKNOWN VALUE, and so does an unknown nick further down.
  EXPECT_EQ(Text(Lines("tim", "tim@t.test", "!last phrase ")), Text({Say("tim", "Your Last Phrase: UNKNOWN VALUE")}));
  EXPECT_EQ(Text(Owner("!last phrase bob")), Text({Say(kOwner, "Users BOB Last Phrase: WHY 0Y1Z0X1Y GOOD DAY")}));
  EXPECT_EQ(Text(Lines("sue", "sue@s.test", "!LAST PHRASE nobody")),
            Text({Say("sue", "Users NOBODY Last Phrase: UNKNOWN VALUE")}));
  for (const auto& [nick, address] : {std::pair<QString, QString>{"al", "al@a.test"}, {"mo", "mo@m.test"}}) {
    SCOPED_TRACE(nick.toStdString());
    EXPECT_TRUE(Lines(nick, address, "!LAST PHRASE bob").isEmpty());
    EXPECT_EQ(core.state.CommandDone, 0);
  }
}

// A user without a statistics row gets UNKNOWN VALUE, not 0. Other users' counts are open to
// everyone, unlike their last phrases.
TEST_F(ChatCommandTest, TaughtAndErasedCounts) {
  Sql("INSERT INTO users_stats (user, teached_count, erased_count) VALUES ('bob', 7, 2)");
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!TEACHED")), Text({Say("al", "You teached UNKNOWN VALUE responses.")}));
  // Words before the command do no harm here: they are not taken for a nick, and bob gets his own
  // count.
  EXPECT_EQ(Text(Lines("bob", "bob@b.test", "meridanebot !erased")), Text({Say("bob", "You erased 2 responses.")}));
  // The blanks inside the argument are dropped and the rest is put in capitals, so "b o b" finds
  // the row of bob and is shown as BOB.
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!teached b o b")), Text({Say("al", "User BOB teached 7 responses.")}));
  EXPECT_EQ(Text(Lines("al", "al@a.test", "!ERASED zed")), Text({Say("al", "User ZED erased UNKNOWN VALUE responses.")}));
}

// ---- the load test ----

TEST_F(ChatCommandTest, TheLoadTestWritesItsRowsForTheOwnerOnly) {
  // The rows present before the test are counted first, so the checks below measure only what the
  // command adds.
  const int standard = Column("SELECT COUNT(*) FROM interface_s").value(0).toInt();
  // The count is given for each table, so 3 means 3 standard and 3 question phrases, announced as
  // 6 rows. The synonym test doubles in the same way: 2 corrections and 2 relationships make 4.
  EXPECT_EQ(Text(Owner("!OVERLOAD INTERFACE 3")), Text({Say(kOwner, "Warning! Overloading interface with 6 rows.."),
                                                        Say(kOwner, "Warning! Overload finished.")}));
  EXPECT_EQ(Column("SELECT COUNT(*) FROM interface_s").value(0).toInt(), standard + 3);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM interface_q WHERE personality = 'TEST CONDITION' AND owner = 'System' "
                   "AND category = 'DEFAULT' AND date_learned = 'TEST DATE' AND time_learned = 'TEST TIME' "
                   "AND answer LIKE 'WITH%THIS%'"),
            QStringList({"3"}));
  // Read before the synonym test runs, so the two sounds belong to the interface test alone.
  EXPECT_EQ(sounds, QStringList({"warning.wav", "warning.wav"}));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Warning! Overloading interface with 6 rows.."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Warning! Overload finished."));

  EXPECT_EQ(Owner("!overload synonyms 2").value(0), Say(kOwner, "Warning! Overloading synonyms with 4 rows.."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Warning! Overloading synonyms and with 4 rows.."));
  EXPECT_EQ(Column("SELECT CONCAT(indefinite, '>', definite) FROM words_correction ORDER BY `index`"),
            QStringList({"INCORRECTWORD1>CORRECTEDWORD1", "INCORRECTWORD2>CORRECTEDWORD2"}));
  EXPECT_EQ(Column("SELECT CONCAT(indefinite, '>', definite, '>', owner) FROM words_relationship ORDER BY `index`"),
            QStringList({"SOME WORDS 1>SOME WORDS SYNONYM 1>System", "SOME WORDS 2>SOME WORDS SYNONYM 2>System"}));

  // The owner's nick needs the owner's host, and another nick needs the owner's nick.
  AddUser("carl", "carl@c.test", "COOWNER");
  EXPECT_TRUE(Lines(kOwner, "boss@elsewhere.test", "!OVERLOAD INTERFACE 3").isEmpty());
  EXPECT_TRUE(Lines("carl", "carl@c.test", "!OVERLOAD INTERFACE 3").isEmpty());
  // Neither refused try adds a row. The co-owner has level 1 on his stored host, which is enough
  // for the "!SET" commands but not here, where the nick must be the owner's too.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM interface_s").value(0).toInt(), standard + 3);
}

// A whole number above the limit gets a reply that names the maximum; a negative number, a
// fraction, a word or no count at all gets the general one. Each reply is also written to the log.
TEST_F(ChatCommandTest, ALoadTestCountOutOfRangeWritesNothing) {
  const QString refusal = "Count must be a whole number from 0 to 50000!";
  const std::pair<const char*, QString> cases[] = {
      {"!OVERLOAD INTERFACE 50001", "Maximum allowed = 50000!"},
      {"!OVERLOAD INTERFACE -3", refusal},
      {"!OVERLOAD INTERFACE abc", refusal},
      {"!OVERLOAD SYNONYMS", refusal},
      {"!OVERLOAD SYNONYMS 1.5", refusal},
  };
  for (const auto& [text, reply] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Text(Owner(text)), Text({Say(kOwner, reply)}));
    EXPECT_TRUE(core.log.Lines().contains("A.I. > " + reply));
  }
  EXPECT_EQ(Column("SELECT COUNT(*) FROM words_correction"), QStringList({"0"}));
  // The warning sound goes with a load test that really starts, so a refused count must leave the
  // list empty.
  EXPECT_TRUE(sounds.isEmpty());
}

// ---- pacing ----

// One user's replies keep the order of the commands; a repeat of a command still being answered and
// commands beyond the few that may wait are not run; another user is answered meanwhile.
TEST_F(ChatCommandTest, OneUsersRepliesArePacedBehindEachOther) {
  TimeSource::SetScale(0.05);  // the menu's pauses: 100 ms each
  // Take returns before the replies are sent, so these inputs pile up while the menu is still
  // going out. Calling Lines here would wait for each answer and no queue would form.
  Take("al", "al@a.test", "!HELP");
  Take("al", "al@a.test", "!HELLO TELV");
  Take("al", "al@a.test", "!help");
  // The repeated "!help" is recognised whatever its letter case and leaves CommandDone at 1,
  // although it is not run again; the log line below tells the difference.
  EXPECT_EQ(core.state.CommandDone, 1);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Replies to al are still being sent: command \"!HELP\" is not run."));
  Take("bob", "bob@b.test", "!WHO IS OWNER");
  // By now the menu is being sent and "!HELLO TELV" waits. "!HELP 5" and "!MY STATUS" bring the
  // number waiting to three, which is the most allowed; the refused repeat of "!help" took no
  // place.
  for (const char* text : {"!HELP 5", "!MY STATUS", "!TEACHED"}) Take("al", "al@a.test", text);

  const QStringList lines = SentLines();
  // Without waiting for the menu: its first two lines, then the other user's answer.
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[2], Say("bob", "My owner is: Boss"));
  QStringList toAl = lines.filter("PRIVMSG al :");
  // Eleven lines of the menu come first, then one for each of the three commands that waited,
  // which puts their answers at 11, 12 and 13 in the order they were sent. The filter leaves out
  // the line to bob.
  ASSERT_EQ(toAl.size(), 11 + 3) << Text(lines);
  EXPECT_EQ(toAl[11], Act("al", "is a T.E.L.V™. Hello!"));
  EXPECT_EQ(toAl[12], Say("al", "Type \"!Contacts\" for program developers' contact information."));
  EXPECT_EQ(toAl[13], Say("al", "Your status is basic user."));
  // "!TEACHED" would have been a fourth command waiting: not run.
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Replies to al are still being sent: command \"!TEACHED\" is not run."));

  // Once all is sent, the same command runs again.
  EXPECT_EQ(Lines("al", "al@a.test", "!HELP").size(), 11);
}

}  // namespace
