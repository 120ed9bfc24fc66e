// What the bot's join of a channel tells the owner: the owner-status reminder, the autostart
// balloon and the test-mode notice queued into the channel.

#include "irc/irc_connection.h"
#include "irc/irc_state.h"
#include "platform/time_source.h"
#include "teaching/privileges.h"
#include "teaching/teaching_state.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/input_from_print.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The text stops right before the code, so the full reminder is this string followed by
// OwnerActivationCode.
const QString kOwnerReminder =
    "Please activate your T.E.L.V™ online owner status as soon as possible! To do this, send the "
    "program a private message from your nick that says only your activation code: ";
const QString kNoOwnerToEnrol =
    "There is no owner's nick to enrol: set \"Owner's Nick\" in the options to activate your T.E.L.V™ "
    "online owner status.";
const QString kAutostart =
    "Autostart function succeeded and T.E.L.V™ console is hidden now. Whenever you need to restore "
    "console click on this tray icon.";

// Calls the IRC event functions directly on the core, with no server, and records the balloons and
// sounds they ask for through the seams.
class JoinedTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function; without this check the
    // lines below would run on a core that was not fully set up.
    if (HasFatalFailure()) return;
    core.seams.showBalloon = [this](const QString& title, const QString& text) {
      EXPECT_EQ(title, "T.E.L.V™");
      balloons << text;
    };
    // Only the file name after the last slash is kept, so the checks do not depend on the sound
    // folder.
    core.seams.playSound = [this](const QString& file) { sounds << file.section('/', -1); };
    core.settings.SetText("inickname", "MeridaneBOT");
    core.settings.SetText("ichannel", "#home");
    // The tests rely on this moment: its month is the "05" of the autostart test, and its time the
    // 12:00:00 in the pong line.
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 5, 17), QTime(12, 0)));
  }
  void TearDown() override {
    // The fixed time is set through a static call and does not belong to the core, so it is taken
    // back here and not left for later tests.
    TimeSource::SetNowForTests(QDateTime());
    core.timers.irc_ccheck.stop();
    core.timers.UptimeOnline.stop();
    CoreTest::TearDown();
  }

  QStringList balloons;
  QStringList sounds;
};

// The reminder carries the one-time code that enrolls the owner's IRC host: in the balloon with
// notifications on, in the console's log otherwise. With no owner's nick set there is nobody to
// enrol: the same place says so, and no code is made.
TEST_F(JoinedTest, TheOwnerIsRemindedUntilAnIrcHostIsRecorded) {
  struct Case {
    const char* name;
    QString ownersNick;
    QStringList rows;  // user key, host, type
    bool notifications;
    // True for either text, the reminder with a code or the one saying that no owner's nick is
    // set.
    bool reminded;
  };
  // The cases without an owner's nick have to come first: they check that no code exists, and a
  // code made for "Boss" stays for the rest of the loop. In the key form the brackets and the
  // underscore of "[Bo_ss]" are spelled out as words while the letters stay. A row counts only if
  // it is of type OWNER and its host is not 127.0.0.1.
  const QList<Case> cases = {
      {"no owner's nick", "", {}, true, true},
      {"no owner's nick, notifications off", "", {}, false, true},
      {"an owner's nick of blanks", "  ", {}, true, true},
      {"no row", "Boss", {}, true, true},
      {"local row only", "Boss", {"Boss", "127.0.0.1", "OWNER"}, true, true},
      {"IRC host recorded", "Boss", {"Boss", "boss@home.test", "OWNER"}, true, false},
      {"a basic user row is no owner host", "Boss", {"Boss", "boss@home.test", "BASIC USER"}, true, true},
      {"the nick in another letter case", "Boss", {"BOSS", "boss@home.test", "OWNER"}, true, false},
      {"nick in key form", "[Bo_ss]", {"SPCLFTBRCKTBoSPCUNDRSMBLssSPCRGTBRCKT", "b@h.test", "OWNER"}, true,
       false},
      {"notifications off", "Boss", {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("TRUNCATE TABLE users_privileges");
    if (!c.rows.isEmpty())
      Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, ?, ?)",
          {c.rows[0], c.rows[1], c.rows[2]});
    core.settings.SetText("ownersnick", c.ownersNick);
    core.settings.SetBox("CheckBox13", c.notifications);
    balloons.clear();
    sounds.clear();
    core.log.TakeLines();
    ircJoined(core, "#home");
    const bool noOwner = c.ownersNick.trimmed().isEmpty();
    // Reads the stored field and does not call OwnerActivationCode, which could itself make the
    // code whose absence is checked.
    if (noOwner) EXPECT_TRUE(core.Part<TeachingState>().OwnerActivationCode.isEmpty());
    const QString reminder = noOwner ? kNoOwnerToEnrol : kOwnerReminder + OwnerActivationCode(core);
    // The filter keeps only lines holding the expected text, so other lines logged by the join do
    // not matter.
    const QStringList logged = core.log.Lines().filter(noOwner ? kNoOwnerToEnrol : kOwnerReminder);
    EXPECT_EQ(balloons, c.reminded && c.notifications ? QStringList({reminder}) : QStringList());
    EXPECT_EQ(logged, c.reminded && !c.notifications ? QStringList({"A.I. > " + reminder}) : QStringList());
    EXPECT_EQ(sounds.contains("alert.wav"), c.reminded && c.notifications);
  }
  // One code until it is used, of letters and digits that read unmistakably.
  const QString code = OwnerActivationCode(core);
  // The ranges leave out I, O, 0 and 1, which are easily taken for one another.
  EXPECT_TRUE(QRegularExpression("^[A-HJ-NP-Z2-9]{12}$").match(code).hasMatch()) << code.toStdString();
  // Joining again repeats the reminder but must not change the code, or one the owner has already
  // noted would stop working.
  ircJoined(core, "#home");
  EXPECT_EQ(OwnerActivationCode(core), code);
}

TEST_F(JoinedTest, TheAutostartBalloonShowsOncePerMonthOfSaving) {
  // With an IRC host on record the owner reminder stays silent, so the autostart text is the only
  // balloon to expect.
  Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, ?, ?)", {"Boss", "b@h.test", "OWNER"});
  core.settings.SetText("ownersnick", "Boss");
  core.settings.SetBox("CheckBox19", true);
  // The clock stands in May: a saved "04" differs from the current month and shows the balloon, a
  // saved "05" equals it and does not.
  for (const auto& [savedMonth, shown] : {std::pair{"04", true}, std::pair{"05", false}}) {
    SCOPED_TRACE(savedMonth);
    core.settings.SetText("SavedMonth", savedMonth);
    balloons.clear();
    ircJoined(core, "#home");
    EXPECT_EQ(balloons, shown ? QStringList({kAutostart}) : QStringList());
  }
}

TEST_F(JoinedTest, TheTestModeNoticeIsQueuedForTheChannel) {
  // Neither the box nor the flag is enough alone. These rounds run before the one with both,
  // because a queued notice would leave its event name and channel in the state.
  for (const auto& [box, flag] : {std::pair{true, false}, std::pair{false, true}}) {
    core.settings.SetBox("CheckBox33", box);
    core.settings.SetFlag("TestModeNotice", flag);
    ircJoined(core, "#lab");
    EXPECT_TRUE(core.state.EventName.isEmpty());
    EXPECT_EQ(core.state.Input.InputKind, InputFrom::Local);
  }
  core.settings.SetBox("CheckBox33", true);
  core.settings.SetFlag("TestModeNotice", true);
  ircJoined(core, "#lab");
  EXPECT_EQ(core.state.Input.InputKind, InputFrom::Channel);
  EXPECT_EQ(core.state.EventName, "On Test Mode - Notice");
  EXPECT_EQ(core.state.Input.ReplyTarget, "#lab");
  // The channel stands in for the user as well, since nobody's message caused this notice.
  EXPECT_EQ(core.state.CurrentUserKey, "#lab");
}

TEST_F(JoinedTest, ThePingIsAnsweredInTheLogOnlyWithDetails) {
  core.settings.SetText("iserver", "irc.example.test");
  core.settings.SetBox("CheckBox17", true);
  for (const bool details : {false, true}) {
    core.settings.SetBox("CheckBox18", details);
    core.log.TakeLines();
    sounds.clear();
    ircPingPong(core);
    // The sound is played in both rounds; the details box decides only about the log line.
    EXPECT_EQ(sounds, QStringList({"ping.wav"}));
    EXPECT_EQ(core.log.Lines(),
              details ? QStringList({"A.I. > Pong: irc.example.test at 12:00:00"}) : QStringList());
  }
}

TEST_F(JoinedTest, LosingTheLinkClearsTheBotsStatusAndTheOnlineUsers) {
  // A channel status, a running timer and an online user are put in place first, so that finding
  // them gone afterwards is the work of ircDisconnected.
  core.Part<IrcState>().ChannelStatusList.append(TIsOp{"#home", 1, 1});
  core.timers.UptimeOnline.start(1000);
  Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {"someone", "#home"});
  ircDisconnected(core);
  EXPECT_TRUE(core.Part<IrcState>().ChannelStatusList.isEmpty());
  EXPECT_FALSE(core.timers.UptimeOnline.isActive());
  EXPECT_EQ(core.log.Lines(), QStringList({"A.I. > IRC server disconnected."}));
  EXPECT_TRUE(Column("SELECT user FROM users_online").isEmpty());
}

}  // namespace
