// The cleanup and the maintenance jobs while the bot is connected to a real ngircd: each stops the
// bot before it touches the brain, and a job the owner declines leaves the bot talking.

#include "maintenance/answering_dialogs.h"

#include "console/brain_test_support.h"
#include "console/recording_job_windows.h"
#include "irc/irc_link_fixture.h"
#include "maintenance/backup_files.h"
#include "maintenance/batch_runner.h"
#include "maintenance/cleanup.h"
#include "maintenance/maintenance_jobs.h"

#include <gtest/gtest.h>

namespace {

class LinkedMaintenanceTest : public IrcLinkTest {
 protected:
  void SetUp() override {
    IrcLinkTest::SetUp();
    if (HasFatalFailure()) return;
    BrainTest::UseFixtureAccount();
    StartServer();
    StartAI(core);
    ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
    Sql("INSERT INTO interface_s (question, answer, owner) VALUES ('%HI%', ' HELLO ! ', 'x')");
  }

  bool Disconnected() { return ProcessEventsUntil([&] { return !client.IsConnected(); }); }
  int Taught() { return Column("SELECT COUNT(*) FROM interface_s").value(0).toInt(); }

  AnsweringDialogs dialogs;
  RecordingJobWindows windows;
  BatchTexts texts;
  BatchRunner runner{texts, windows, core.db, core.log};
  MaintenanceContext context{runner, windows, {}};
};

TEST_F(LinkedMaintenanceTest, DecliningTheDisconnectQuestionLeavesTheBotTalkingAndTheBrainAsItWas) {
  for (const QString& button : {QString("SXSkinButton17"), QString("SXSkinButton20"), QString("SXSkinButton25")}) {
    dialogs.shown.clear();
    dialogs.answers = {Dialogs::Answer::Yes, Dialogs::Answer::No};
    RunMaintenanceJob(core, context, button);
    ASSERT_EQ(dialogs.shown.size(), 2) << button.toStdString();
    EXPECT_EQ(dialogs.shown.last(), kDisconnectQuestion);
    EXPECT_TRUE(windows.events.isEmpty()) << button.toStdString();
  }
  dialogs.answers = {Dialogs::Answer::No};
  EXPECT_FALSE(ConfirmRestore(core, "ZD3_20100131_2359.sql"));
  EXPECT_TRUE(SettleBot());
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(BackupFileNames().isEmpty());
  EXPECT_EQ(Taught(), 1);
}

TEST_F(LinkedMaintenanceTest, AJobTheOwnerWantsStopsTheBotFirst) {
  RunMaintenanceJob(core, context, "SXSkinButton17");
  EXPECT_EQ(dialogs.shown, (QStringList{"Do you want to check and repair database now? It can take some time to "
                                        "complete!",
                                        kDisconnectQuestion, "Database checked and repaired."}));
  EXPECT_TRUE(Disconnected());
  EXPECT_EQ(Column("SELECT COUNT(*) FROM users_online"), QStringList{"0"});
}

TEST_F(LinkedMaintenanceTest, ACleanupButtonStopsTheBotEvenWhenTheKeyIsWrong) {
  core.settings.SetBox("CheckBox15", false);
  const CleanupResult result = RunCleanup(core, "SXSkinButton3", "A10B10C10", "A11B11C11");
  EXPECT_FALSE(result.cleared);
  EXPECT_EQ(dialogs.shown, QStringList{"Wrong security key!"});
  EXPECT_TRUE(Disconnected());
  EXPECT_EQ(Taught(), 1);
}

}  // namespace
