// Privilege levels on the private brain: the stored types, new users, the owner on the local
// console and on IRC with the activation code, and Test Mode's temporary moderators.

#include "core/user_key.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "teaching/privileges.h"
#include "tests/fixtures/core_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

const QString kActivated = "Your primary T.E.L.V™ online owner status is now activated!";
const QString kOwner = "Boss";

class PrivilegesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    core.settings.SetText("ownersnick", kOwner);
    core.settings.SetBox("CheckBox13", true);
    core.settings.SetBox("CheckBox17", true);
    core.seams.showBalloon = [this](const QString& title, const QString& text) {
      EXPECT_EQ(title, "T.E.L.V™");
      balloons << text;
    };
    core.seams.playSound = [this](const QString& file) { sounds << file.section('/', -1); };
  }

  // One input as the pass holds it after its reset: kind 0 local, 1 or 2 channel, 3 private.
  int Resolve(int kind, const QString& nick, const QString& address, const QString& text = "hello") {
    EngineState& s = core.state;
    static_cast<PassFlags&>(s) = PassFlags{};
    s.InputKind = kind;
    s.UserNick = nick;
    s.CurrentUserKey = EncodeUserKey(nick);
    s.UserAddress = address;
    s.OriginalText = text;
    s.PrivilegeLevel = 0;
    ResolveUserPrivileges(core);
    return s.PrivilegeLevel;
  }

  QStringList Rows() {
    return Column("SELECT CONCAT_WS('|', `index`, user, host, type, incognito) FROM users_privileges "
                  "ORDER BY `index`");
  }

  QStringList balloons;
  QStringList sounds;
};

TEST_F(PrivilegesTest, StoredTypesGiveTheirLevelsAndAreLeftAsTheyAre) {
  struct Case {
    QString type;
    int level;
  };
  const Case cases[] = {
      {"OWNER", 1},           {"COOWNER", 1},    {"SUPER MODERATOR", 2}, {"BASIC MODERATOR", 3},
      {"IGNORED", 4},         {"BASIC USER", 0}, {"SOMETHING ELSE", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.toStdString());
    Sql("TRUNCATE TABLE users_privileges");
    Sql("INSERT INTO users_privileges (user, host, type, incognito) VALUES ('al', 'al@home.test', ?, 'YES')",
        {c.type});
    // Keys and hosts are found without regard to letter case.
    EXPECT_EQ(Resolve(3, "AL", "AL@Home.Test"), c.level);
    EXPECT_EQ(core.state.PrivilegeHost, "al@home.test");
    EXPECT_FALSE(core.state.TestModeModerator);
    EXPECT_EQ(Text(Rows()), ("1|al|al@home.test|" + c.type + "|YES").toStdString());
  }
}

TEST_F(PrivilegesTest, ANewUserIsRegisteredAsABasicUserOnEachHost) {
  EXPECT_EQ(Resolve(3, "al", "al@one.test"), 0);
  EXPECT_EQ(core.state.PrivilegeHost, "");  // a row written now is no row found
  EXPECT_EQ(Resolve(1, "al", "al@one.test"), 0);
  EXPECT_EQ(core.state.PrivilegeHost, "al@one.test");
  EXPECT_EQ(Resolve(2, "al", "al@two.test"), 0);
  // A server that gives no user part: the host is still no local console.
  EXPECT_EQ(Resolve(3, "[x]", "127.0.0.1"), 0);
  EXPECT_EQ(Text(Rows()),
            "1|al|al@one.test|BASIC USER|NO\n"
            "2|al|al@two.test|BASIC USER|NO\n"
            "3|SPCLFTBRCKTxSPCRGTBRCKT|*@127.0.0.1|BASIC USER|NO");
  EXPECT_TRUE(balloons.isEmpty());
}

// The local console becomes the owner on its first input, without a word; an IRC user with the
// owner's nick on the same machine is no local console.
TEST_F(PrivilegesTest, TheLocalConsoleIsTheOwnerAndNoIrcUserSharesItsRow) {
  EXPECT_EQ(Resolve(0, kOwner, "127.0.0.1"), 1);
  EXPECT_EQ(Resolve(0, kOwner, "127.0.0.1"), 1);
  EXPECT_EQ(core.state.PrivilegeHost, "127.0.0.1");
  for (const QString& address : {QString("127.0.0.1"), QString("~boss@127.0.0.1")}) {
    SCOPED_TRACE(address.toStdString());
    EXPECT_EQ(Resolve(3, kOwner, address), 0);
  }
  EXPECT_EQ(Text(Rows()),
            "1|Boss|127.0.0.1|OWNER|NO\n"
            "2|Boss|*@127.0.0.1|BASIC USER|NO\n"
            "3|Boss|~boss@127.0.0.1|BASIC USER|NO");
  EXPECT_TRUE(balloons.isEmpty());
  EXPECT_TRUE(sounds.isEmpty());
}

// On IRC the owner's nick is a basic user until it sends the console's code in private; then its
// host is the owner's, announced, and the input goes no further. The code is spent, and no other
// host of the nick becomes the owner's.
TEST_F(PrivilegesTest, TheOwnerEnrollsAnIrcHostWithTheActivationCode) {
  EXPECT_EQ(Resolve(3, kOwner, "boss@home.test", "hi there"), 0);
  EXPECT_EQ(core.state.OwnerActivated, 0);
  const QString code = OwnerActivationCode(core);

  struct Attempt {
    const char* name;
    int kind;
    QString nick;
    QString text;
  };
  const Attempt refused[] = {
      {"in a channel", 2, kOwner, code},
      {"another nick", 3, "Mallory", code},
      {"a case variant of the nick", 3, "BOSS", code},
      {"a wrong code", 3, kOwner, "ABCDEFGHJKLM"},
  };
  for (const Attempt& a : refused) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(Resolve(a.kind, a.nick, "boss@home.test", a.text), 0);
    EXPECT_EQ(core.state.OwnerActivated, 0);
  }
  EXPECT_TRUE(balloons.isEmpty());

  EXPECT_EQ(Resolve(3, kOwner, "boss@home.test", " " + code.toLower() + " "), 1);
  EXPECT_EQ(core.state.OwnerActivated, 1);
  EXPECT_EQ(core.state.Answered, 1);
  EXPECT_EQ(balloons, QStringList({kActivated}));
  EXPECT_EQ(sounds, QStringList({"alert.wav"}));
  EXPECT_EQ(Resolve(3, kOwner, "boss@home.test", "hi again"), 1);
  EXPECT_EQ(core.state.PrivilegeHost, "boss@home.test");

  // A second host: neither the old code nor a new one enrolls it.
  EXPECT_EQ(Resolve(3, kOwner, "boss@elsewhere.test", code), 0);
  EXPECT_EQ(Resolve(3, kOwner, "boss@elsewhere.test", OwnerActivationCode(core)), 0);
  EXPECT_NE(OwnerActivationCode(core), code);
  EXPECT_EQ(Text(Rows()),
            "1|Boss|boss@home.test|OWNER|NO\n"
            "2|Mallory|boss@home.test|BASIC USER|NO\n"
            "3|Boss|boss@elsewhere.test|BASIC USER|NO");
  EXPECT_EQ(balloons.size(), 1);
}

TEST_F(PrivilegesTest, AnActivationOnANewHostInsertsTheOwnerRowAndNotificationsCanBeOff) {
  core.settings.SetBox("CheckBox13", false);
  EXPECT_EQ(Resolve(3, kOwner, "boss@new.test", OwnerActivationCode(core)), 1);
  EXPECT_EQ(Text(Rows()), "1|Boss|boss@new.test|OWNER|NO");
  EXPECT_EQ(core.state.PrivilegeHost, "");
  EXPECT_TRUE(balloons.isEmpty());
  EXPECT_TRUE(sounds.isEmpty());
}

// While the owner has no IRC host, a case variant of the nick with rows of its own takes nothing
// from the owner.
TEST_F(PrivilegesTest, ACaseVariantOfTheOwnersNickCannotBlockTheEnrolment) {
  Sql("INSERT INTO users_privileges (user, host, type) VALUES ('BOSS', 'x@y.test', 'COOWNER'), "
      "('BOSS', 'x@z.test', 'OWNER'), ('Boss', 'b@h.test', 'BASIC USER')");
  EXPECT_TRUE(OwnerAwaitsActivation(core));
  EXPECT_EQ(Resolve(3, kOwner, "b@h.test", OwnerActivationCode(core)), 1);
  EXPECT_FALSE(OwnerAwaitsActivation(core));
}

// Test Mode makes basic users temporary moderators and gives them back when it is off; the rows
// are rewritten in place and keep their incognito mark.
TEST_F(PrivilegesTest, TestModeGrantsTemporaryModeratorsAndTakesThemBack) {
  const QString granted = "A.I. > Granted temporary basic moderator status for user al.";
  core.settings.SetBox("CheckBox33", true);
  EXPECT_EQ(Resolve(3, "al", "al@home.test"), 3);
  EXPECT_TRUE(core.state.TestModeModerator);
  EXPECT_TRUE(core.log.Lines().contains(granted));
  EXPECT_EQ(Text(Rows()), "1|al|al@home.test|TEMPORARY|NO");

  Sql("UPDATE users_privileges SET incognito = 'YES'");
  EXPECT_EQ(Resolve(3, "al", "al@home.test"), 3);
  core.settings.SetBox("CheckBox33", false);
  EXPECT_EQ(Resolve(3, "al", "al@home.test"), 0);
  EXPECT_FALSE(core.state.TestModeModerator);
  EXPECT_EQ(Text(Rows()), "1|al|al@home.test|BASIC USER|YES");

  core.settings.SetBox("CheckBox33", true);
  EXPECT_EQ(Resolve(3, "al", "al@home.test"), 3);
  EXPECT_EQ(Text(Rows()), "1|al|al@home.test|TEMPORARY|YES");

  // The owner's nick as a temporary moderator stays as it is, and is a basic user.
  Sql("INSERT INTO users_privileges (user, host, type) VALUES ('Boss', 'b@h.test', 'TEMPORARY')");
  EXPECT_EQ(Resolve(3, kOwner, "b@h.test"), 0);
  EXPECT_FALSE(core.state.TestModeModerator);
  EXPECT_EQ(Column("SELECT type FROM users_privileges WHERE host = 'b@h.test'"), QStringList({"TEMPORARY"}));
}

}  // namespace
