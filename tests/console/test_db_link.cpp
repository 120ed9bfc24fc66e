// The start-up link check and the periodic probe against the real server.

#include "brain_test_support.h"

#include "console/db_link.h"
#include "core/console_log.h"
#include "fixtures/test_dialogs.h"
#include "platform/program_folder.h"
#include "platform/query_component.h"
#include "platform/time_source.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using BrainTest::Exec;
using DbLink::BrainLink;

// Runs the start-up check and the periodic probe of the database link against a real database,
// while waits, the program's end and message boxes are recorded instead of happening. Tests make
// attempts fail by renaming the table the probe reads or by killing the component's connection,
// and the hold callback lets them change things between two attempts. What the check returns is
// then compared with the recorded waits, boxes, log lines and quit count. The renamed table
// belongs to the shared database, so it has to be back before another check is expected to pass.
class DbLinkTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A fatal assertion in the base SetUp ends that function alone, so this one has to stop by
    // itself before it uses the database.
    if (HasFatalFailure()) return;
    BrainTest::UseFixtureAccount();
    BrainTest::LoadBrain(db);
    actions.quitProgram = [this] { ++quits; };
    // The length of the wait is recorded and no time passes. onHold runs after that, which places
    // a test's change between a failed attempt and the next one.
    actions.hold = [this](int ms) {
      holds << ms;
      if (onHold) onHold();
    };
  }
  void TearDown() override {
    // A test may end with the table still renamed, and later tests would then see failing probes.
    // The flag keeps the rename from being tried when the table is already in place.
    if (tableAway) Exec(db, "RENAME TABLE system_channels_away TO system_channels");
    TimeSource::SetNowForTests({});
  }

  // The probe's table goes away: every probe fails until it is back.
  void TakeProbeTableAway() {
    Exec(db, "RENAME TABLE system_channels TO system_channels_away");
    tableAway = true;
  }
  void BringProbeTableBack() {
    Exec(db, "RENAME TABLE system_channels_away TO system_channels");
    tableAway = false;
  }

  TestDialogs dialogs{TestDialogs::kDefaultAnswers};
  MySQL mysql;
  ConsoleLog log;
  DbLink::LinkActions actions;
  QList<int> holds;
  std::function<void()> onHold;
  int quits = 0;
  bool tableAway = false;
};

TEST_F(DbLinkTest, StartupProbePassesAtOnce) {
  EXPECT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
  EXPECT_TRUE(DbLink::DbReady());
  EXPECT_TRUE(holds.isEmpty());
  EXPECT_TRUE(dialogs.boxes.isEmpty());
  EXPECT_EQ(quits, 0);
  // The component is left pointing at the brain.
  EXPECT_NO_THROW(mysql.Open("SELECT * FROM system_messages LIMIT 1"));
  EXPECT_TRUE(mysql.Found());
}

TEST_F(DbLinkTest, StartupProbeFailingOnceGoesOnAfterOneWait) {
  TakeProbeTableAway();
  // Runs inside the first wait, so attempt one fails, 2000 ms are recorded and attempt two passes.
  // The flag check keeps a further wait from renaming a table that is already back.
  onHold = [this] { if (tableAway) BringProbeTableBack(); };
  EXPECT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
  EXPECT_EQ(holds, QList<int>{2000});
  EXPECT_TRUE(dialogs.boxes.isEmpty());
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(DbLink::DbReady());
}

TEST_F(DbLinkTest, FourFailedProbesEndTheProgramWithTheNoConnectionMessage) {
  ASSERT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));  // DbReady was true before
  holds.clear();
  TakeProbeTableAway();
  EXPECT_FALSE(DbLink::CheckLinkAtStartup(mysql, actions));
  // Four failed attempts give four waits: the last failure is also followed by its 2000 ms before
  // the message appears.
  EXPECT_EQ(holds, (QList<int>{2000, 2000, 2000, 2000}));
  EXPECT_EQ(dialogs.Texts(), QStringList{DbLink::kNoConnectionText});
  EXPECT_EQ(dialogs.boxes.value(0).icon, Dialogs::Icon::None);
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(DbLink::DbReady());
}

TEST_F(DbLinkTest, MissingConnectionSettingsEndTheProgramWithoutAProbe) {
  QTemporaryDir elsewhere;
  struct SettingsCase {
    const char* name;
    std::function<void()> arrange;
  };
  const QList<SettingsCase> cases{
      {"account file missing", [] { QFile::remove(Paths::DbAccountFile()); }},
      {"my.cnf missing", [&elsewhere] {
         // Moves the program to an empty folder and saves a good password there, which leaves
         // my.cnf as the missing piece. A failed assertion in this lambda leaves the lambda and
         // not the test.
         Paths::SetProgramFolder(elsewhere.path());
         QDir().mkpath(Paths::MySqlDir());
         ASSERT_TRUE(DbAccount::SavePassword(TestDb::Get().Password()));
       }},
      {"password cannot be opened", [] {
         QFile file(Paths::DbAccountFile());
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("ENC1:bm90IGEgc2VhbGVkIHZhbHVl\n");
       }},
  };
  for (const SettingsCase& c : cases) {
    // The case before has removed, moved or overwritten the settings, so each round starts from a
    // working account and then breaks one thing.
    BrainTest::UseFixtureAccount();
    c.arrange();
    dialogs.boxes.clear();
    quits = 0;
    EXPECT_FALSE(DbLink::CheckLinkAtStartup(mysql, actions)) << c.name;
    EXPECT_EQ(dialogs.Texts(), QStringList{DbLink::kMissingConfigurationText}) << c.name;
    EXPECT_EQ(quits, 1) << c.name;
    // The list is not cleared between cases, so a wait in an earlier round would show up here as
    // well.
    EXPECT_TRUE(holds.isEmpty()) << c.name;
  }
  BrainTest::UseFixtureAccount();
}

TEST_F(DbLinkTest, PeriodicProbeThatPassesLogsOneLine) {
  ASSERT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
  // A fixed clock lets the whole log line be compared, including 13:45:07. TearDown sets the clock
  // free again.
  TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7)));
  EXPECT_TRUE(DbLink::CheckLinkPeriodically(mysql, log, actions));
  EXPECT_EQ(log.AdditionalLines(), QStringList{"A.I. > Checking MySQL connectivity at 13:45:07."});
  EXPECT_TRUE(log.Lines().isEmpty());
  EXPECT_TRUE(holds.isEmpty());
  EXPECT_EQ(quits, 0);
}

TEST_F(DbLinkTest, PeriodicProbeOpensADroppedConnectionAgain) {
  ASSERT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
  // The id is asked for through the component itself, so that the KILL sent over the fixture's own
  // connection hits the one the probe will use.
  mysql.Open("SELECT CONNECTION_ID() AS id");
  const int connection = mysql.Int("id");
  // The server drops the component's connection, as after a restart of the server.
  Exec(db, "KILL " + QString::number(connection));
  EXPECT_TRUE(DbLink::CheckLinkPeriodically(mysql, log, actions));
  // The first attempt meets the dropped connection and is followed by one wait of 5000 ms; the
  // second connects again. That makes two lines and one wait.
  EXPECT_EQ(log.AdditionalLines().size(), 2);
  EXPECT_EQ(holds, QList<int>{5000});
  EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.boxes.isEmpty());
  EXPECT_EQ(quits, 0);
}

TEST_F(DbLinkTest, ThreeFailedPeriodicProbesEndTheProgramWithTheLostConnectionMessage) {
  ASSERT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
  TakeProbeTableAway();
  EXPECT_FALSE(DbLink::CheckLinkPeriodically(mysql, log, actions));
  EXPECT_EQ(log.AdditionalLines().size(), 3);
  for (const QString& line : log.AdditionalLines()) {
    // The clock runs freely here, so the time is matched by its shape and not by its value.
    EXPECT_TRUE(QRegularExpression(R"(^A\.I\. > Checking MySQL connectivity at \d\d:\d\d:\d\d\.$)")
                    .match(line).hasMatch()) << line.toStdString();
  }
  EXPECT_EQ(holds, (QList<int>{5000, 5000, 5000}));
  EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(" | ").toStdString();
  EXPECT_EQ(dialogs.Texts(), QStringList{DbLink::kLostConnectionText});
  EXPECT_EQ(quits, 1);
}

// After a failed attempt the probe looks whether the program's own server has gone, starts it
// again each time it has (a server killed again while it came back is started once more), and
// tells how it found the link; the main console says nothing of it.
TEST_F(DbLinkTest, TheProbeStartsTheProgramsOwnServerAgainWhenItHasGone) {
  struct ServerCase {
    const char* name;
    bool dropConnection;
    // Same name as the fixture's flag: c.tableAway is what the case asks for, while the plain name
    // in the loop is the table's present state.
    bool tableAway;
    bool serverGone;
    int startsToBringItBack;  // 0: no start does
    BrainLink found;
    int attempts;
    QList<int> holds;
    int starts;
  };
  const QList<ServerCase> cases{
      {"the link stands", false, false, false, 0, BrainLink::Standing, 1, {}, 0},
      {"a restarted server dropped the connection", true, false, false, 0, BrainLink::Restored, 2, {5000}, 0},
      {"the own server has gone and starts again", false, true, true, 1, BrainLink::Restored, 2, {5000}, 1},
      {"killed again while it started, it starts once more", false, true, true, 2, BrainLink::Restored, 3,
       {5000, 5000}, 2},
      {"the own server has gone for good", false, true, true, 0, BrainLink::Lost, 3, {5000, 5000, 5000}, 2},
      {"a server that is not gone is not started", false, true, false, 1, BrainLink::Lost, 3,
       {5000, 5000, 5000}, 0},
  };
  for (const ServerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A passing start-up check also ends the lost state an earlier case left behind; without that,
    // the last case would get no message of its own. It needs the table in place, hence the rename
    // at the end of the round.
    ASSERT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
    holds.clear();
    dialogs.boxes.clear();
    log.TakeLines();
    // The additional lines keep growing from case to case, so attempts are counted from this mark.
    const qsizetype checked = log.AdditionalLines().size();
    quits = 0;
    int starts = 0;
    // Both callbacks refer to variables of this round and are set anew in the next one.
    actions.ownServerGone = [&c] { return c.serverGone; };
    actions.startServer = [&] {
      ++starts;
      // With 2 the first start changes nothing and the second brings the table back, so the third
      // attempt passes. With 0 no start matches, because the counter is already 1 at the first
      // call.
      if (starts == c.startsToBringItBack) BringProbeTableBack();
    };
    if (c.dropConnection) {
      mysql.Open("SELECT CONNECTION_ID() AS id");
      Exec(db, "KILL " + QString::number(mysql.Int("id")));
    }
    if (c.tableAway) TakeProbeTableAway();
    EXPECT_EQ(DbLink::ProbeLink(mysql, log, actions), c.found);
    EXPECT_EQ(log.AdditionalLines().size() - checked, c.attempts);
    EXPECT_EQ(holds, c.holds);
    // A link lost for good has three attempts and three waits but two starts: the server is not
    // started after the last failure.
    EXPECT_EQ(starts, c.starts);
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(" | ").toStdString();
    const bool lost = c.found == BrainLink::Lost;
    EXPECT_EQ(dialogs.Texts(), lost ? QStringList{DbLink::kLostConnectionText} : QStringList{});
    EXPECT_EQ(quits, lost ? 1 : 0);
    // Once lost, the link is lost for the failures that follow while the program ends: no second
    // message.
    if (lost) EXPECT_EQ(DbLink::ProbeLink(mysql, log, actions), BrainLink::Lost);
    EXPECT_EQ(dialogs.boxes.size(), lost ? 1 : 0);
    if (tableAway) BringProbeTableBack();
  }
}

// A quit signal while the link is being checked: no further attempt, no message; the signal ends
// the program as the owner's close would.
TEST_F(DbLinkTest, AQuitSignalStopsBothChecksWithoutAMessage) {
  bool quitting = false;
  actions.quitRequested = [&quitting] { return quitting; };
  actions.ownServerGone = [] { return true; };
  int starts = 0;
  actions.startServer = [&starts] { ++starts; };
  // The signal arrives during the first wait, so each check has made one failed attempt by the
  // time it can notice it.
  onHold = [&quitting] { quitting = true; };
  TakeProbeTableAway();

  EXPECT_FALSE(DbLink::CheckLinkAtStartup(mysql, actions));
  EXPECT_EQ(holds, QList<int>{2000});
  EXPECT_TRUE(dialogs.boxes.isEmpty());
  EXPECT_EQ(quits, 0);

  // The second half repeats this for the periodic probe, with the table still away.
  quitting = false;
  holds.clear();
  EXPECT_EQ(DbLink::ProbeLink(mysql, log, actions), BrainLink::Lost);
  EXPECT_EQ(holds, QList<int>{5000});
  EXPECT_EQ(log.AdditionalLines().size(), 1);
  // The counter runs over both checks, so this is one start in total.
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(dialogs.boxes.isEmpty());
  EXPECT_EQ(quits, 0);
}

}  // namespace
