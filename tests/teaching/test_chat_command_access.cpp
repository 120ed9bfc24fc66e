// Who may run each chat command: every command is sent by six users, from a plain user to the
// enrolled owner, and whether it runs is read from the table below, written out here, not from
// the bot's own command table.

#include "teaching/chat_commands.h"
#include "tests/teaching/chat_command_fixture.h"
namespace {

// The six users who send each command, by the letter the table below gives them.
struct Sender {
  char id;
  const char* who;
  const char* nick;
  const char* host;
  const char* storedType;  // nullptr: no row until the first input writes one
  int level;               // the privilege level the look-up gives the input
};

constexpr Sender kSenders[] = {
    {'P', "plain user", "Pat", "pat@p.test", "BASIC USER", 0},
    {'M', "basic moderator", "Mona", "mona@m.test", "BASIC MODERATOR", 3},
    {'S', "super moderator", "Sid", "sid@s.test", "SUPER MODERATOR", 2},
    {'C', "co-owner", "Cole", "cole@c.test", "COOWNER", 1},
    {'N', "owner's nick from a second host", "Boss", "boss@elsewhere.test", nullptr, 0},
    {'O', "enrolled owner", "Boss", "boss@home.test", "OWNER", 1},
};

// Who may run a command: everyone; level 1 on the stored host (the owner and the co-owners); the
// owner's nick with level 1 on the stored host (the enrolled owner alone).
constexpr const char* kEveryone = "PMSCNO";
constexpr const char* kOwners = "CO";
constexpr const char* kOwnerAlone = "O";

// Commands that name a user name Tara, a plain user who sends nothing.
constexpr const char* kTarget = "Tara";

struct Access {
  const char* command;
  const char* input;  // an input that runs the command for a sender who may
  const char* mayRun;
};

constexpr Access kAccess[] = {
    {"!HELP", "!HELP", kEveryone},
    {"!HELP 0", "!HELP 0", kEveryone},
    {"!HELP 1", "!HELP 1", kEveryone},
    {"!HELP 2", "!HELP 2", kEveryone},
    {"!HELP 3", "!HELP 3", kEveryone},
    {"!HELP 4", "!HELP 4", kEveryone},
    {"!HELP 5", "!HELP 5", kEveryone},
    {"!CONTACTS", "!CONTACTS", kEveryone},
    {"!TCOMMANDS", "!TCOMMANDS", kEveryone},
    {"!TRULES", "!TRULES", kEveryone},
    {"!CORE", "!CORE", kEveryone},
    {"!DATABASE", "!DATABASE", kEveryone},
    {"!MMAS", "!MMAS", kEveryone},
    {"!BRENHOLT", "!BRENHOLT", kEveryone},
    {"!TM INFO", "!TM INFO", kEveryone},
    {"!HELLO TELV", "!HELLO TELV", kEveryone},
    {"!SET COWNER", "!SET COWNER Tara", kOwners},
    {"!SET SMODERATOR", "!SET SMODERATOR Tara", kOwners},
    {"!SET BMODERATOR", "!SET BMODERATOR Tara", kOwners},
    {"!SET BUSER", "!SET BUSER Tara", kOwners},
    {"!SET IGNORED", "!SET IGNORED Tara", kOwners},
    {"!MY STATUS", "!MY STATUS", kEveryone},
    {"!STATUS OF", "!STATUS OF Tara", kEveryone},
    {"!WHO IS OWNER", "!WHO IS OWNER", kEveryone},
    {"!BRAIN INFO", "!BRAIN INFO", kEveryone},
    {"!PART ALL", "!PART ALL", kOwners},
    {"!BC REM", "!BC REM spam word", kOwners},
    {"!BC ADD", "!BC ADD spam word", kOwners},
    {"!INCOGNITO ADD", "!INCOGNITO ADD Tara", kOwners},
    {"!INCOGNITO REM", "!INCOGNITO REM Tara", kOwners},
    {"!PART", "!PART #room", kOwners},
    {"!JOIN", "!JOIN #room", kOwners},
    {"!QMATCHES", "!QMATCHES hello there", kEveryone},
    {"!RMATCHES", "!RMATCHES hello there", kEveryone},
    {"!TM ON", "!TM ON", kEveryone},
    {"!TM OFF", "!TM OFF", kEveryone},
    {"!LAST PHRASE", "!LAST PHRASE", kEveryone},
    {"!TEACHED", "!TEACHED", kEveryone},
    {"!ERASED", "!ERASED", kEveryone},
    {"!OVERLOAD INTERFACE", "!OVERLOAD INTERFACE 1", kOwnerAlone},
    {"!OVERLOAD SYNONYMS", "!OVERLOAD SYNONYMS 1", kOwnerAlone},
};

using ChatCommandAccessTest = ChatCommandTest;

TEST_F(ChatCommandAccessTest, EachCommandRunsForTheSendersItsAccessAllowsAndForNoOneElse) {
  // A command added to the bot needs its row here.
  QStringList listed;
  for (const Access& row : kAccess) listed << row.command;
  ASSERT_EQ(listed, ChatCommandNames());

  for (const Sender& sender : kSenders)
    if (sender.storedType && QString(sender.host) != kOwnerHost) AddUser(sender.nick, sender.host, sender.storedType);
  AddUser(kTarget, "tara@t.test", "BASIC USER");

  for (const Access& row : kAccess) {
    for (const Sender& sender : kSenders) {
      SCOPED_TRACE(std::string(row.input) + " from the " + sender.who);
      // The named user is a plain user again before each try.
      Sql("UPDATE users_privileges SET type = 'BASIC USER', incognito = 'NO' WHERE user = ?", {kTarget});
      const QStringList sent = Lines(sender.nick, sender.host, row.input);
      ASSERT_EQ(core.state.PrivilegeLevel, sender.level);
      const bool mayRun = QString(row.mayRun).contains(QChar(sender.id));
      EXPECT_EQ(core.state.CommandDone, mayRun ? 1 : 0);
      EXPECT_EQ(!sent.isEmpty(), mayRun) << Text(sent);
    }
  }
}

}  // namespace
