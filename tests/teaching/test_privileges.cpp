// Privilege levels on the private brain: the stored types, new users, the owner on the local
// console and on IRC with the activation code, and Test Mode's temporary moderators.

#include "core/user_key.h"
#include "dialogue/stages.h"
#include "platform/time_source.h"
#include "teaching/teaching_stages.h"
#include "teaching/privileges.h"
#include "tests/fixtures/core_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

const QString kActivated = "Your primary T.E.L.V™ online owner status is now activated!";
const QString kReminder =
    "Please activate your T.E.L.V™ online owner status as soon as possible! To do this, send the "
    "program a private message from your nick that says only your activation code: ";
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

  // One input as the pass holds it after its reset.
  int Resolve(InputFrom kind, const QString& nick, const QString& address, const QString& text = "hello") {
    EngineState& s = core.state;
    static_cast<PassFlags&>(s) = PassFlags{};
    s.Input.InputKind = kind;
    s.Input.UserNick = nick;
    s.CurrentUserKey = EncodeUserKey(nick);
    s.Input.UserAddress = address;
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
    EXPECT_EQ(Resolve(InputFrom::Private, "AL", "AL@Home.Test"), c.level);
    EXPECT_EQ(core.state.PrivilegeHost, "al@home.test");
    EXPECT_FALSE(core.state.TestModeModerator);
    EXPECT_EQ(Text(Rows()), ("1|al|al@home.test|" + c.type + "|YES").toStdString());
  }
}

TEST_F(PrivilegesTest, ANewUserIsRegisteredAsABasicUserOnEachHost) {
  EXPECT_EQ(Resolve(InputFrom::Private, "al", "al@one.test"), 0);
  EXPECT_EQ(core.state.PrivilegeHost, "");  // a row written now is no row found
  EXPECT_EQ(Resolve(InputFrom::Channel, "al", "al@one.test"), 0);
  EXPECT_EQ(core.state.PrivilegeHost, "al@one.test");
  EXPECT_EQ(Resolve(InputFrom::ChannelNamingBot, "al", "al@two.test"), 0);
  // A server that gives no user part: the host is still no local console.
  EXPECT_EQ(Resolve(InputFrom::Private, "[x]", "127.0.0.1"), 0);
  EXPECT_EQ(Text(Rows()),
            "1|al|al@one.test|BASIC USER|NO\n"
            "2|al|al@two.test|BASIC USER|NO\n"
            "3|SPCLFTBRCKTxSPCRGTBRCKT|*@127.0.0.1|BASIC USER|NO");
  EXPECT_TRUE(balloons.isEmpty());
}

// The local console becomes the owner on its first input, without a word; an IRC user with the
// owner's nick on the same machine is no local console (his talk brings the console the code).
TEST_F(PrivilegesTest, TheLocalConsoleIsTheOwnerAndNoIrcUserSharesItsRow) {
  EXPECT_EQ(Resolve(InputFrom::Local, kOwner, "127.0.0.1"), 1);
  EXPECT_EQ(Resolve(InputFrom::Local, kOwner, "127.0.0.1"), 1);
  EXPECT_EQ(core.state.PrivilegeHost, "127.0.0.1");
  for (const QString& address : {QString("127.0.0.1"), QString("~boss@127.0.0.1")}) {
    SCOPED_TRACE(address.toStdString());
    EXPECT_EQ(Resolve(InputFrom::Private, kOwner, address), 0);
  }
  EXPECT_EQ(Text(Rows()),
            "1|Boss|127.0.0.1|OWNER|NO\n"
            "2|Boss|*@127.0.0.1|BASIC USER|NO\n"
            "3|Boss|~boss@127.0.0.1|BASIC USER|NO");
  EXPECT_EQ(balloons, QStringList({kReminder + OwnerActivationCode(core)}));
}

// On IRC the owner's nick is a basic user until it sends the console's code in private; then its
// host is the owner's, announced, and the input goes no further. The code is spent, and no other
// host of the nick becomes the owner's.
TEST_F(PrivilegesTest, TheOwnerEnrollsAnIrcHostWithTheActivationCode) {
  EXPECT_EQ(Resolve(InputFrom::Private, kOwner, "boss@home.test", "hi there"), 0);
  EXPECT_EQ(core.state.OwnerActivated, 0);
  const QString code = OwnerActivationCode(core);

  struct Attempt {
    const char* name;
    InputFrom kind;
    QString nick;
    QString text;
  };
  const Attempt refused[] = {
      {"in a channel", InputFrom::ChannelNamingBot, kOwner, code},
      {"another nick", InputFrom::Private, "Mallory", code},
      {"a wrong code", InputFrom::Private, kOwner, "ABCDEFGHJKLM"},
  };
  for (const Attempt& a : refused) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(Resolve(a.kind, a.nick, "boss@home.test", a.text), 0);
    EXPECT_EQ(core.state.OwnerActivated, 0);
  }
  // The first talk brought the code to the console; the others came within the minute.
  EXPECT_EQ(balloons, QStringList({kReminder + code}));

  // The nick as the server folds letter case is the owner's nick.
  EXPECT_EQ(Resolve(InputFrom::Private, "BOSS", "boss@home.test", " " + code.toLower() + " "), 1);
  EXPECT_EQ(core.state.OwnerActivated, 1);
  EXPECT_EQ(core.state.Answered, 1);
  EXPECT_EQ(balloons, QStringList({kReminder + code, kActivated}));
  EXPECT_EQ(sounds, QStringList({"alert.wav", "alert.wav"}));
  EXPECT_EQ(Resolve(InputFrom::Private, kOwner, "boss@home.test", "hi again"), 1);
  EXPECT_EQ(core.state.PrivilegeHost, "boss@home.test");

  // A second host: neither the old code nor a new one enrolls it, and no code is shown any more.
  EXPECT_EQ(Resolve(InputFrom::Private, kOwner, "boss@elsewhere.test", code), 0);
  EXPECT_EQ(Resolve(InputFrom::Private, kOwner, "boss@elsewhere.test", OwnerActivationCode(core)), 0);
  EXPECT_NE(OwnerActivationCode(core), code);
  EXPECT_EQ(Text(Rows()),
            "1|Boss|boss@home.test|OWNER|NO\n"
            "2|Mallory|boss@home.test|BASIC USER|NO\n"
            "3|Boss|boss@elsewhere.test|BASIC USER|NO");
  EXPECT_EQ(balloons.size(), 2);
}

// While no IRC host is enrolled, the owner's nick talking from IRC shows the console the code (in
// the log when notifications are off), at most once a minute; local input and other nicks never do.
TEST_F(PrivilegesTest, TheOwnersTalkShowsTheCodeAtMostOnceAMinute) {
  core.settings.SetBox("CheckBox13", false);
  QDateTime now(QDate(2024, 5, 17), QTime(12, 0));
  struct Step {
    const char* name;
    int secondsLater;
    InputFrom kind;
    QString nick;
    bool shown;
  };
  const Step steps[] = {
      {"local input", 0, InputFrom::Local, kOwner, false},
      {"another nick", 0, InputFrom::Private, "Mallory", false},
      {"private", 0, InputFrom::Private, kOwner, true},
      {"again at once", 1, InputFrom::Private, kOwner, false},
      {"in a channel", 58, InputFrom::Channel, kOwner, false},
      {"a minute after", 1, InputFrom::Channel, kOwner, true},
      {"a case variant", 61, InputFrom::Private, "bOSS", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    now = now.addSecs(step.secondsLater);
    TimeSource::SetNowForTests(now);
    core.log.TakeLines();
    Resolve(step.kind, step.nick, step.kind == InputFrom::Local ? "127.0.0.1" : "boss@home.test");
    EXPECT_EQ(core.log.Lines().filter(kReminder),
              step.shown ? QStringList({"A.I. > " + kReminder + OwnerActivationCode(core)}) : QStringList());
  }
  TimeSource::SetNowForTests({});
  EXPECT_TRUE(balloons.isEmpty());
  EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(PrivilegesTest, AnActivationOnANewHostInsertsTheOwnerRowAndNotificationsCanBeOff) {
  core.settings.SetBox("CheckBox13", false);
  EXPECT_EQ(Resolve(InputFrom::Private, kOwner, "boss@new.test", OwnerActivationCode(core)), 1);
  EXPECT_EQ(Text(Rows()), "1|Boss|boss@new.test|OWNER|NO");
  EXPECT_EQ(core.state.PrivilegeHost, "");
  EXPECT_TRUE(balloons.isEmpty());
  EXPECT_TRUE(sounds.isEmpty());
}

// Nicks that the IRC server folds to one are one user: a case variant of the owner's nick (letters,
// and "[" for "{" as rfc1459 folds them) is the owner on the enrolled host, under the owner's rows.
TEST_F(PrivilegesTest, ACaseVariantOfTheOwnersNickIsTheOwner) {
  core.settings.SetText("ownersnick", "Boss[1]");
  Sql("INSERT INTO users_privileges (user, host, type) VALUES ('BOSSSPCLFTBRCKT1SPCRGTBRCKT', 'b@h.test', 'OWNER')");
  EXPECT_FALSE(OwnerAwaitsActivation(core));
  for (const QString& nick : {QString("Boss[1]"), QString("bOSS[1]"), QString("boss{1}")}) {
    SCOPED_TRACE(nick.toStdString());
    EXPECT_EQ(Resolve(InputFrom::Private, nick, "b@h.test"), 1);
    EXPECT_EQ(core.state.PrivilegeHost, "b@h.test");
    EXPECT_EQ(Resolve(InputFrom::Private, nick, "b@elsewhere.test"), 0);
  }
  // Another nick is no variant.
  EXPECT_EQ(Resolve(InputFrom::Private, "Boss{1", "b@h.test"), 0);
  EXPECT_EQ(Text(Rows()),
            "1|BOSSSPCLFTBRCKT1SPCRGTBRCKT|b@h.test|OWNER|NO\n"
            "2|BossSPCLFTBRCKT1SPCRGTBRCKT|b@elsewhere.test|BASIC USER|NO\n"
            "3|Boss{1|b@h.test|BASIC USER|NO");
  EXPECT_TRUE(balloons.isEmpty());
}

// Test Mode makes basic users temporary moderators and gives them back when it is off; the rows
// are rewritten in place and keep their incognito mark.
TEST_F(PrivilegesTest, TestModeGrantsTemporaryModeratorsAndTakesThemBack) {
  const QString granted = "A.I. > Granted temporary basic moderator status for user al.";
  core.settings.SetBox("CheckBox33", true);
  EXPECT_EQ(Resolve(InputFrom::Private, "al", "al@home.test"), 3);
  EXPECT_TRUE(core.state.TestModeModerator);
  EXPECT_TRUE(core.log.Lines().contains(granted));
  EXPECT_EQ(Text(Rows()), "1|al|al@home.test|TEMPORARY|NO");

  Sql("UPDATE users_privileges SET incognito = 'YES'");
  EXPECT_EQ(Resolve(InputFrom::Private, "al", "al@home.test"), 3);
  core.settings.SetBox("CheckBox33", false);
  EXPECT_EQ(Resolve(InputFrom::Private, "al", "al@home.test"), 0);
  EXPECT_FALSE(core.state.TestModeModerator);
  EXPECT_EQ(Text(Rows()), "1|al|al@home.test|BASIC USER|YES");

  core.settings.SetBox("CheckBox33", true);
  EXPECT_EQ(Resolve(InputFrom::Private, "al", "al@home.test"), 3);
  EXPECT_EQ(Text(Rows()), "1|al|al@home.test|TEMPORARY|YES");

  // The owner's nick as a temporary moderator stays as it is, and is a basic user.
  Sql("INSERT INTO users_privileges (user, host, type) VALUES ('Boss', 'b@h.test', 'TEMPORARY')");
  EXPECT_EQ(Resolve(InputFrom::Private, kOwner, "b@h.test"), 0);
  EXPECT_FALSE(core.state.TestModeModerator);
  EXPECT_EQ(Column("SELECT type FROM users_privileges WHERE host = 'b@h.test'"), QStringList({"TEMPORARY"}));
}

}  // namespace
