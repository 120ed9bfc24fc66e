// The start-up chain on the real brain: the main console's creation, the link check and what
// follows it (update report, unfinished answers, first-run check), Timer2 with its update-check and
// automatic start-up rules, the offline reminder, the language selection and the confirmation key.

#include "brain_test_support.h"
#include "recording_job_windows.h"
#include "settings_test_support.h"

#include "console/forms/lang_sel.h"
#include "console/option_reactions.h"
#include "console/setup_file.h"
#include "console/startup_chain.h"
#include "console/startup_state.h"
#include "fixtures/core_fixture.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/batch_runner.h"
#include "maintenance/security_key.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = QMap<int, QString>;

// Options.ini lines by number.
constexpr int kSavedMonthLine = 20;
constexpr int kNotificationsLine = 21;
constexpr int kAutomaticUpdatesLine = 22;
constexpr int kUpdateInstalledLine = 24;
constexpr int kAutomaticStartupLine = 26;
constexpr int kAutohideLine = 48;

// The second line of the setup file decides between a first run and an ordinary start; these two
// texts differ in nothing else.
const QString kActivatedFalse = SetupFile::kServiceActivated + '\n' + SetupFile::kFirstRunFalse + '\n';
const QString kActivatedTrue = SetupFile::kServiceActivated + '\n' + SetupFile::kFirstRunTrue + '\n';

// Runs the event loop instead of sleeping, because timers and window events are delivered there.
// The last call to done() gives the result, so a condition met in the final round still counts.
bool WaitUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Drives the start-up chain step by step. A test writes the setup, options and update files first,
// then creates the console, then calls the timer handlers itself in the order the timers would.
// What the steps do is read from the recorded views, balloons, dialogs and log lines.
class StartupChainTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone; without this check the
    // rest would run on a fixture that isn't ready.
    if (HasFatalFailure()) return;
    TimeSource::SetScale(0.001);
    // The fixed day lies in May, so the current month is "05" for the cases of the offline
    // reminder. TearDown gives the real clock back.
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 5, 10), QTime(9, 30)));
    BrainTest::UseFixtureAccount();
    core.timers.Configure(false);
    // Ending the program becomes a count, so the test goes on and can check what happened before
    // and after it.
    context.link.quitProgram = [this] { ++quits; };
    context.link.hold = [](int) {};
    context.view.showReadyControls = [this] { events << "ready controls"; };
    context.view.showLanguageSelection = [this] { events << "language selection"; };
    context.view.hideMainConsole = [this] { events << "main console hidden"; };
    core.seams.showBalloon = [this](const QString&, const QString& text) { balloons << text; };
    core.seams.showLogView = [this](bool shown) { if (shown) events << "log view"; };
    core.seams.showSecurityKey = [this](const QString& caption) { keyCaptions << caption; };
    // Dialogs go into the windows' list, not into events, so their order relative to hide, show
    // and restore can be checked in one place.
    dialogs.onShow = [this](const QString& text) { windows.events << "dialog:" + text; };
  }

  void TearDown() override {
    // The timers stop first, so none of them can fire while the files, the clock and the core are
    // being taken down.
    for (QTimer* timer : {&core.timers.SoftTerminator, &core.timers.Timer2, &core.timers.Timer1,
                          &core.timers.Timer5, &core.timers.irc_connector, &core.timers.safety_checker})
      timer->stop();
    // A test that writes none of these files must find none. The missing update file, for one, is
    // the whole case of a test below.
    for (const QString& file : {Paths::OptionsIni(), Paths::UpdateDat(), Paths::SetupDat()})
      QFile::remove(file);
    TimeSource::SetNowForTests({});
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }

  static void WriteSetup(const QByteArray& bytes) {
    SettingsFolderTest::WriteBytes(Paths::SetupDat(), bytes);
  }
  // Writes a complete file of default lines with the given ones replaced, so a test names just the
  // settings it depends on.
  static void WriteOptions(const Lines& changes) {
    SettingsFolderTest::WriteLines(Paths::OptionsIni(), SettingsFolderTest::DefaultLinesWith(changes));
  }
  static QString OptionsLine(int number) {
    return SettingsFolderTest::ReadLines(Paths::OptionsIni()).value(number - 1);
  }

  // The main console's creation, then start-up steps 1 and 2 as their timers would run them.
  void Create() { MainConsoleCreate(core, texts, [this] { events << "creation view"; }); }
  void RunChain() {
    Create();
    SoftTerminatorTimer(core, context);
    // The first step lets the chain go on by enabling Timer2, so the second step runs here on that
    // condition alone.
    if (core.timers.Timer2.isActive()) Timer2Timer(core, context);
  }
  bool Logged(const QString& line) const { return core.log.Lines().contains(line); }

  TestDialogs dialogs{TestDialogs::kDefaultAnswers};
  RecordingJobWindows windows;
  BatchTexts texts;
  // Members are built in the order they are declared: the runner takes texts and windows, and the
  // context takes the runner, so this order has to stay.
  BatchRunner runner{texts, windows, core.db, core.log};
  StartupContext context{runner, windows, {}, {}};
  // Holds what the view callbacks report. Steps of the job windows and dialogs are kept in
  // windows.events.
  QStringList events;
  QStringList balloons;
  QStringList keyCaptions;
  int quits = 0;
};

TEST_F(StartupChainTest, CreationPreparesTheStartAndEnablesSoftTerminator) {
  WriteOptions({{kAutomaticUpdatesLine, "1"}, {17, "http://update.example"}});
  // Set to 0 beforehand, so the 1 expected below can come from the creation alone.
  texts.ShowSuccess = 0;
  Create();
  EXPECT_TRUE(core.log.Lines().value(0).startsWith("A.I. > Firewall authorisation is not needed"));
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(core.Part<StartupState>().VersionText).hasMatch())
      << core.Part<StartupState>().VersionText.toStdString();
  EXPECT_EQ(events, QStringList{"creation view"});
  EXPECT_EQ(texts.ShowSuccess, 1);
  EXPECT_EQ(texts.ShowFailure, 1);
  EXPECT_EQ(core.Part<StartupState>().SilentUpdateCheck, 1);
  EXPECT_EQ(core.Part<StartupState>().UpdateInfoAddress, "http://update.example/ServerFiles/Meta.dat");
  ASSERT_EQ(keyCaptions.size(), 1);
  EXPECT_EQ(keyCaptions.first(), "Security Key: " + core.Part<SecurityKeyState>().SecurityKey);
  // Creation ends with the first timer waiting and Timer2 still off; the link check has to enable
  // the next step.
  EXPECT_TRUE(core.timers.SoftTerminator.isActive());
  EXPECT_FALSE(core.timers.Timer2.isActive());
}

// Automatic updates suppress the message, not the bookkeeping: in both cases the installed flag is
// cleared in memory and in the options file.
TEST_F(StartupChainTest, AnInstalledUpdateIsReportedOnlyWithoutAutomaticUpdates) {
  struct UpdateCase {
    const char* name;
    QString automaticUpdates;
    bool reported;
  };
  const QList<UpdateCase> cases{{"automatic updates off", "0", true}, {"automatic updates on", "1", false}};
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder outlives the cases, and a report left from the first would fail the second.
    dialogs.boxes.clear();
    WriteSetup(kActivatedFalse.toUtf8());
    SettingsFolderTest::WriteLines(Paths::UpdateDat(), {"TELV3", "B17", "restart"});
    WriteOptions({{kUpdateInstalledLine, "1"}, {kAutomaticUpdatesLine, c.automaticUpdates}});
    RunChain();
    const QString report = "T.E.L.V™ successfully updated to version No. " + core.Part<StartupState>().VersionText + ".B17.";
    EXPECT_EQ(dialogs.Texts().contains(report), c.reported) << dialogs.Texts().join(" | ").toStdString();
    EXPECT_EQ(OptionsLine(kUpdateInstalledLine), "0");
    EXPECT_FALSE(core.settings.UpdateInstalled());
    // The first start after an update without automatic start-up leaves the update check off.
    EXPECT_FALSE(core.timers.Timer5.isActive());
  }
}

// The report needs the update file for its text. Without it the step throws before it enables
// Timer2, so nothing later in the chain runs.
TEST_F(StartupChainTest, AMissingUpdateFileStopsTheChainWhenTheReportIsDue) {
  WriteSetup(kActivatedFalse.toUtf8());
  WriteOptions({{kUpdateInstalledLine, "1"}, {kAutomaticUpdatesLine, "0"}});
  Create();
  EXPECT_THROW(SoftTerminatorTimer(core, context), std::runtime_error);
  EXPECT_FALSE(core.timers.Timer2.isActive());
}

TEST_F(StartupChainTest, AnswersCutOffAtTheLastEndCountAsFinished) {
  // Ann's row still has B# left of A#B# and is marked NO, like an answer interrupted halfway.
  // Bob's row is already finished and must stay as it is.
  Sql("INSERT INTO mmas (user, phrase, finished, original, channel, total, type) VALUES "
      "('Ann', 'B#', 'NO', 'A#B#', 'Ann', 2, 3), ('Bob', '', 'YES', 'C#', '#home', 1, 1)");
  WriteSetup(kActivatedFalse.toUtf8());
  Create();
  SoftTerminatorTimer(core, context);
  EXPECT_TRUE(core.DbReady);
  EXPECT_EQ(Column("SELECT finished FROM mmas ORDER BY user"), (QStringList{"YES", "YES"}));
  EXPECT_TRUE(core.timers.Timer2.isActive());
  EXPECT_FALSE(core.Part<StartupState>().FirstRun);
}

// A program that was killed could not empty the table; the start does, before the bot joins.
TEST_F(StartupChainTest, OnlineUsersOfAnEarlierRunAreGone) {
  // The bot's own row is among the leftovers and has to go with the others.
  Sql("INSERT INTO users_online (user, channel) VALUES ('Ann', '#home'), ('TelvBot', '#home')");
  WriteSetup(kActivatedFalse.toUtf8());
  Create();
  SoftTerminatorTimer(core, context);
  EXPECT_TRUE(core.DbReady);
  EXPECT_EQ(Column("SELECT user FROM users_online"), QStringList{});
}

TEST_F(StartupChainTest, WithoutTheBrainTheProgramEndsBeforeAnythingElse) {
  Sql("INSERT INTO mmas (user, phrase, finished, original, channel, total, type) VALUES "
      "('Ann', 'B#', 'NO', 'A#B#', 'Ann', 2, 3)");
  WriteSetup(kActivatedTrue.toUtf8());
  // A password that doesn't fit makes the link check fail, while the setup file asks for a first
  // run. That shows which of the two comes first.
  ASSERT_TRUE(DbAccount::SavePassword("NotThePassword1"));
  Create();
  SoftTerminatorTimer(core, context);
  // The working account is put back before the checks, the last database one of which reads the
  // table again.
  BrainTest::UseFixtureAccount();
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(core.DbReady);
  EXPECT_FALSE(dialogs.Texts().contains(kFirstRunCheckText));
  // Ann's answer is still unfinished, so the program ended before the chain changed anything in
  // the table.
  EXPECT_EQ(Column("SELECT finished FROM mmas"), QStringList{"NO"});
  EXPECT_FALSE(core.timers.Timer2.isActive());
}

TEST_F(StartupChainTest, TheFirstRunChecksTheBrainAndWaitsForTheLanguageChoice) {
  WriteSetup(kActivatedTrue.toUtf8());
  WriteOptions({});
  Create();
  SoftTerminatorTimer(core, context);

  EXPECT_TRUE(core.Part<StartupState>().FirstRun);
  EXPECT_EQ(texts.StatusText, kCheckingDatabaseStatus);
  // Hidden consoles, the please-wait window over the check and repair, the consoles back.
  EXPECT_EQ(windows.events.mid(0, 3), (QStringList{"dialog:" + kFirstRunCheckText, "hide", "show"}))
      << windows.events.join(" | ").toStdString();
  // The please-wait window and the hidden consoles are put back at the end; the two flags below
  // confirm that neither is left over.
  EXPECT_EQ(windows.events.last(), "restore");
  EXPECT_FALSE(windows.pleaseWaitOpen);
  EXPECT_FALSE(windows.consoleHidden);
  EXPECT_TRUE(QFile::exists(Paths::DbScript("dbrepair")));
  EXPECT_FALSE(dialogs.Texts().contains("Database repair failed!"));
  // The first-run line is rewritten to its FALSE text, so the next start is an ordinary one.
  EXPECT_EQ(SettingsFolderTest::ReadLines(Paths::SetupDat()),
            (QStringList{SetupFile::kServiceActivated, SetupFile::kFirstRunFalse}));
  ASSERT_TRUE(core.timers.Timer2.isActive());

  Timer2Timer(core, context);
  // The first entry is the creation view and is skipped. The language window is requested before
  // the controls are made ready.
  EXPECT_EQ(events.mid(1), (QStringList{"language selection", "ready controls"}));
  EXPECT_TRUE(core.timers.safety_checker.isActive());
  EXPECT_TRUE(core.timers.Timer1.isActive());
  // The update check stays off while the language choice is open. Choosing a mode is what starts
  // it, as the last lines show.
  EXPECT_FALSE(core.timers.Timer5.isActive());

  OptionReactions reactions(core.settings, core.seams);
  ChooseLanguageMode(core, reactions, false);
  EXPECT_TRUE(core.timers.Timer5.isActive());
}

// The first-run line has to match one of two texts, letter case included. Anything else, or no
// second line, ends the chain without a dialog and with Timer2 off. A byte-order mark, CRLF and
// trailing blanks don't count as a difference.
TEST_F(StartupChainTest, OnlyTheTwoFirstRunTextsGoOn) {
  struct SetupCase {
    const char* name;
    QByteArray bytes;
    bool goesOn;
  };
  const QList<SetupCase> cases{
      {"another text", "MySQLZD SERVICE STATUSS = ACTIVATED\nSOFTWARE FIRST RUN = MAYBE\n", false},
      {"no second line", "MySQLZD SERVICE STATUSS = ACTIVATED\n", false},
      {"another letter case", "MySQLZD SERVICE STATUSS = ACTIVATED\nsoftware first run = false\n", false},
      // As another editor may have saved it: the line still says FALSE.
      {"CRLF, byte-order mark and trailing blanks",
       "\xEF\xBB\xBFMySQLZD SERVICE STATUSS = ACTIVATED\r\nSOFTWARE FIRST RUN = FALSE \t\r\n", true},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    WriteSetup(c.bytes);
    Create();
    SoftTerminatorTimer(core, context);
    EXPECT_EQ(core.timers.Timer2.isActive(), c.goesOn);
    EXPECT_FALSE(dialogs.Texts().contains(kFirstRunCheckText));
    EXPECT_FALSE(events.contains("ready controls"));
    // A case that goes on leaves Timer2 running, and a case added after it would otherwise see
    // that as its own result.
    core.timers.Timer2.stop();
  }
}

// Without automatic start-up, either a fresh update or a first run keeps Timer5 off. With it, the
// update flag is cleared before the rule is applied, so just the first run can hold the check
// back, and automatic updates override even that.
TEST_F(StartupChainTest, Timer2EnablesTheUpdateCheckByItsRule) {
  struct Timer5Case {
    const char* name;
    bool automaticStartup;
    bool automaticUpdates;
    bool updateInstalled;
    bool firstRun;
    bool timer5;
  };
  const QList<Timer5Case> cases{
      {"every other start", false, false, false, false, true},
      {"first start after an update", false, true, true, false, false},
      {"first run: the language selection enables it", false, false, false, true, false},
      {"automatic start-up and updates: at once", true, true, false, true, true},
      {"automatic start-up and updates after an update", true, true, true, false, true},
      {"automatic start-up after an update: the flag is cleared first", true, false, true, false, true},
      {"automatic start-up on the first run", true, false, false, true, false},
  };
  // Automatic start-up tries to connect, and the loopback address keeps those attempts on this
  // machine.
  core.settings.SetText("iserver", "127.0.0.1");
  core.settings.SetText("iport", "6667");
  for (const Timer5Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stopped before each case, so an active Timer5 afterwards was enabled by this call.
    core.timers.Timer5.stop();
    core.settings.SetBox("CheckBox19", c.automaticStartup);
    core.settings.SetBox("CheckBox14", c.automaticUpdates);
    core.settings.SetUpdateInstalled(c.updateInstalled);
    core.Part<StartupState>().FirstRun = c.firstRun;
    Timer2Timer(core, context);
    EXPECT_EQ(core.timers.Timer5.isActive(), c.timer5);
    // The flag is gone after this step whether automatic start-up is on or off; it affects one
    // start.
    EXPECT_FALSE(core.settings.UpdateInstalled());
    EXPECT_TRUE(core.timers.Timer1.isActive());
  }
}

TEST_F(StartupChainTest, AutomaticStartupConnectsAndRetriesLater) {
  WriteSetup(kActivatedFalse.toUtf8());
  WriteOptions({{kAutomaticStartupLine, "1"}, {kAutohideLine, "1"}, {kUpdateInstalledLine, "1"},
                {kAutomaticUpdatesLine, "0"}, {1, "127.0.0.1"}, {4, "6667"}});
  SettingsFolderTest::WriteLines(Paths::UpdateDat(), {"TELV3", "B17", "restart"});
  RunChain();
  // No IRC client here: both attempts fail, and irc_connector tries again in 3 minutes.
  const QStringList expected{"A.I. > Enabled autostart function.",
                             "A.I. > Starting artificial intelect in online mode..",
                             "A.I. > Trying to connect IRC server..",
                             "A.I. > Will try connecting to IRC server after 3 minutes."};
  // Each line is looked up on its own, so other log lines may stand between them.
  for (const QString& line : expected) EXPECT_TRUE(Logged(line)) << line.toStdString();
  EXPECT_TRUE(events.contains("log view"));
  EXPECT_TRUE(events.contains("main console hidden"));
  // A failed connection doesn't end the chain: the retry timer, the update check and the reminder
  // all run on.
  EXPECT_TRUE(core.timers.irc_connector.isActive());
  EXPECT_TRUE(core.timers.Timer5.isActive());
  EXPECT_TRUE(core.timers.Timer1.isActive());
  EXPECT_EQ(OptionsLine(kUpdateInstalledLine), "0");
}

// The saved month is compared as two digits with the current one. Against "05", a saved "04"
// brings the reminder and a saved "05" does not.
TEST_F(StartupChainTest, TheOfflineReminderComesOncePerMonthWithNotifications) {
  struct ReminderCase {
    const char* name;
    bool notifications;
    QString savedMonth;
    bool shown;
  };
  const QList<ReminderCase> cases{
      {"saved in another month", true, "04", true},
      {"saved this month", true, "05", false},
      {"notifications off", false, "04", false},
  };
  core.settings.SetText("inickname", "MeridaneBOT");
  for (const ReminderCase& c : cases) {
    SCOPED_TRACE(c.name);
    balloons.clear();
    core.settings.SetBox("CheckBox13", c.notifications);
    core.settings.SetText("SavedMonth", c.savedMonth);
    // Started by hand, so the check below can tell that the handler stops it. That holds also when
    // no reminder is shown.
    core.timers.Timer1.start();
    Timer1Timer(core);
    EXPECT_FALSE(core.timers.Timer1.isActive());
    EXPECT_EQ(balloons, c.shown ? QStringList{OfflineReminderText("MeridaneBOT")} : QStringList{});
  }
  // The cases compare the balloon with this function's own result, so the wording itself is pinned
  // here once.
  EXPECT_EQ(OfflineReminderText("MeridaneBOT"),
            "Artificial Intelect is still offline. It means that nobody can talk with \"MeridaneBOT\". "
            "Is recommended to \"Start Artificial Intelect\".");
}

// Here the handlers are called by their timers, not by the test, which checks that each step is
// wired to the next one.
TEST_F(StartupChainTest, TheChainRunsOnItsTimers) {
  WriteSetup(kActivatedFalse.toUtf8());
  WriteOptions({{kNotificationsLine, "1"}, {kSavedMonthLine, "01"}});
  // Installed before creation, which already starts SoftTerminator.
  InstallStartupHandlers(core, context);
  Create();
  // The reminder comes at the end of the path from SoftTerminator over Timer2 to Timer1, so
  // waiting for its balloon waits for the steps before it. The saved month "01" differs from the
  // current one, so it is due.
  ASSERT_TRUE(WaitUntil([this] { return !balloons.isEmpty(); }));
  EXPECT_TRUE(events.contains("ready controls"));
  EXPECT_TRUE(core.DbReady);
  EXPECT_FALSE(core.timers.SoftTerminator.isActive());
  EXPECT_FALSE(core.timers.Timer2.isActive());
}

TEST_F(StartupChainTest, TheConfirmationKeyNumbersLieFrom10To98) {
  const QRegularExpression form("^A(\\d\\d)B(\\d\\d)C(\\d\\d)$");
  // Both start values lie outside or at the far end of the range, so the draws replace them.
  int lowest = 99;
  int highest = 0;
  // This makes 9000 numbers for 89 possible values. If they are drawn evenly, the chance of
  // missing 10 or 98 is about e to the power of -101, so the exact limits can be expected.
  for (int draw = 0; draw < 3000; ++draw) {
    MakeSecurityKey(core);
    const QRegularExpressionMatch match = form.match(core.Part<SecurityKeyState>().SecurityKey);
    ASSERT_TRUE(match.hasMatch()) << core.Part<SecurityKeyState>().SecurityKey.toStdString();
    const int numbers[] = {core.Part<SecurityKeyState>().SecurityKeyA, core.Part<SecurityKeyState>().SecurityKeyB, core.Part<SecurityKeyState>().SecurityKeyC};
    for (int i = 0; i < 3; ++i) {
      // The text and the three stored numbers must describe the same key, because they are kept
      // separately.
      ASSERT_EQ(match.captured(i + 1).toInt(), numbers[i]);
      lowest = qMin(lowest, numbers[i]);
      highest = qMax(highest, numbers[i]);
    }
  }
  EXPECT_EQ(lowest, 10);
  EXPECT_EQ(highest, 98);
  // A new key also renews the caption, which has to show the latest draw.
  EXPECT_EQ(keyCaptions.last(), "Security Key: " + core.Part<SecurityKeyState>().SecurityKey);
}

class LanguageSelectionTest : public StartupChainTest {
 protected:
  void Choose(TForm6& form, OptionReactions& reactions) {
    // The handler keeps a reference to reactions, so they have to outlive the form; the tests
    // declare them before it.
    form.SetChoiceHandler([&](bool latvian) { ChooseLanguageMode(core, reactions, latvian); });
  }
};

TEST_F(LanguageSelectionTest, LatvianLanguageModeTicksAndEnablesTheLatvianBoxes) {
  core.settings.SetBox("CheckBox9", false);
  core.settings.SetBox("CheckBox48", true);
  core.settings.SetBox("CheckBox32", true);
  // With these boxes the interlocks disable CheckBox32. The ASSERT makes sure of that, as
  // otherwise finding it enabled at the end would prove nothing.
  core.settings.ApplyLoadInterlocks();
  ASSERT_FALSE(core.settings.Enabled("CheckBox32"));
  OptionReactions reactions(core.settings, core.seams);
  TForm6 form;
  Choose(form, reactions);
  form.show();
  EXPECT_EQ(form.findChild<QRadioButton*>("RadioButton1")->text(), "English Language Mode");
  // English is ticked from the start, so accepting the window without a click on the other button
  // means English.
  ASSERT_TRUE(form.findChild<QRadioButton*>("RadioButton1")->isChecked());
  form.findChild<QRadioButton*>("RadioButton2")->click();
  EXPECT_EQ(form.findChild<QRadioButton*>("RadioButton2")->text(), "Latvian Language Mode");
  form.findChild<QPushButton*>("SXSkinButton1")->click();

  for (const char* box : {"CheckBox9", "CheckBox48", "CheckBox32"}) {
    EXPECT_TRUE(core.settings.Box(box)) << box;
    EXPECT_TRUE(core.settings.Enabled(box)) << box;
  }
  // Accepting the window takes the same path as a direct ChooseLanguageMode call and starts the
  // waiting update check.
  EXPECT_TRUE(core.timers.Timer5.isActive());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(LanguageSelectionTest, UnattendedTheWindowTakesEnglishAndCloses) {
  // Set before the window is made, so the value is there whether it is read on creation or on
  // showing.
  qputenv("MERIDANE_UNATTENDED", "1");
  // All three boxes are ticked first, so that finding them cleared shows the English choice was
  // applied and not just the window closed.
  core.settings.SetBox("CheckBox9", true);
  core.settings.SetBox("CheckBox48", true);
  core.settings.SetBox("CheckBox32", true);
  OptionReactions reactions(core.settings, core.seams);
  TForm6 form;
  Choose(form, reactions);
  form.show();
  // Nobody presses a button here, so the window can close itself only while events are processed.
  ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
  for (const char* box : {"CheckBox9", "CheckBox48", "CheckBox32"})
    EXPECT_FALSE(core.settings.Box(box)) << box;
  EXPECT_TRUE(core.timers.Timer5.isActive());
}

}  // namespace

namespace {

// After a stop the console goes back to its idle view with Start enabled, unless an update
// download has ended and the log view must stay.
TEST_F(StartupChainTest, TheIdleViewComesBackAfterAStopUnlessAnUpdateIsBeingInstalled) {
  QStringList views;
  // Replaces the recorder from SetUp, which ignores a false value; here false is the idle view
  // under test.
  core.seams.showLogView = [&](bool shown) { views << (shown ? "log view" : "idle view"); };
  core.timers.Timer4.start();
  Timer4Timer(core, context);
  EXPECT_FALSE(core.timers.Timer4.isActive());
  EXPECT_EQ(views, QStringList({"idle view"}));
  EXPECT_TRUE(events.contains("ready controls"));

  // Both lists still hold the first run's entries, which would hide whether the second run did
  // nothing.
  views.clear();
  events.clear();
  // A finished download keeps the log view: the same handler now changes no view and doesn't offer
  // Start again.
  core.Part<StartupState>().DownloadFinished = 1;
  Timer4Timer(core, context);
  EXPECT_TRUE(views.isEmpty());
  EXPECT_FALSE(events.contains("ready controls"));
}

}  // namespace
