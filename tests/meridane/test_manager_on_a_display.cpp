// The real program on a real X server (Xvfb) in a fresh program folder, driven with the mouse and
// the keyboard as its owner drives it: the export/import manager exports the ticked items under a
// typed name, and an import of a data file damaged on the way shows its error box; once that is
// answered the program runs on and the bot is still on its channel. With the brain's server killed,
// an export stops the bot, shows its error box, writes no file and gives the manager back.

#include "program_on_a_display.h"

#include "fixtures/fixture_support.h"
#include "irc/irc_link_fixture.h"
#include "platform/process_state.h"
#include "tests/fixtures/ngircd_fixture.h"
#include "tests/fixtures/test_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <csignal>

namespace {

const QByteArray kBotNick = "TelvScreen";

class ManagerOnADisplay : public ProgramOnADisplay {
 protected:
  void SetUp() override {
    ProgramOnADisplay::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(irc.Start()) << Text(irc.Error());
    ASSERT_TRUE(watcher.Connect(irc.Host(), irc.Port(), "watcher"));
    watcher.Send("JOIN #screen");
    ASSERT_TRUE(watcher.Sync("joined"));
  }
  void TearDown() override { watcher.Send("QUIT :done"); }

  // The program installed in the folder by a first start whose dialogs take their default answers,
  // with the options changed first; then the places of the controls on the display.
  void Install(const ProgramHome& home, const QMap<int, QString>& options, const QStringList& controls) {
    // Online on the test's ngircd when started; no sounds, no update question, no dialogue intro.
    QMap<int, QString> changes{{1, "127.0.0.1"}, {2, kBotNick},  {3, "#screen"}, {4, QString::number(irc.Port())},
                               {22, "1"},        {23, "0"},      {40, "0"}};
    changes.insert(options);
    ASSERT_TRUE(ProgramRun::SetOptions(home.Path(), changes));
    {
      MeridaneProcess first(home, dbPort, QStringLiteral("0.01"), OnTheDisplay());
      ASSERT_TRUE(first.WaitUntil([&] { return first.Said("DIALOG: Select Language Mode"); }, kInstallWaitMs))
          << Text(first.Errors());
      ASSERT_TRUE(first.Terminate()) << Text(first.Errors());
    }
    ASSERT_TRUE(TakePlaces(home.Path(), controls)) << Text(QStringList(places.keys()).join(' '));
  }

  bool BotJoined() {
    return watcher
        .WaitFor([](const QByteArray& line) { return line.startsWith(":" + kBotNick + "!") && line.contains(" JOIN "); })
        .has_value();
  }

  bool BotOnTheChannel() {
    watcher.Send("NAMES #screen");
    const auto names = watcher.WaitFor([](const QByteArray& line) { return line.contains(" 353 "); });
    return names && names->contains(kBotNick);
  }

  TestIrcServer irc;
  ObserverClient watcher;
  const int dbPort = FixtureSupport::FreeLoopbackPort();
};

// Kills the program's database server outright, as a crash would; true once it has gone.
bool KillBrainServer(const ProgramHome& home) {
  const qint64 pid = ReadAll(home.Path() + "/MySQL/mariadb.pid").trimmed().toLongLong();
  if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return false;
  QDeadlineTimer deadline(10000);
  while (Platform::ProcessRunning(pid) && !deadline.hasExpired()) QThread::msleep(20);
  return !Platform::ProcessRunning(pid);
}

TEST_F(ManagerOnADisplay, WithTheBrainServerKilledAnExportSaysSoAndWritesNoFile) {
  ProgramHome home;
  const QStringList controls{"Button1", "panell:4", "SXSkinButton24", "manager/CheckBox10", "manager/SXSkinButton2"};
  // Online by itself when started.
  Install(home, {{26, "1"}}, controls);
  if (HasFatalFailure()) return;
  // Time runs at a fifth, so that the periodic probe of the link does not bring the server back
  // before the export meets it.
  MeridaneProcess program(home, dbPort, QStringLiteral("0.2"), Attended());
  ASSERT_TRUE(BotJoined()) << Text(program.Errors());
  OpenManager(program);
  if (HasFatalFailure()) return;
  Click(manager, "manager/CheckBox10");
  Click(manager, "manager/SXSkinButton2");
  ASSERT_TRUE(AnswerBox(program)) << "the export's question; " << Text(program.Errors());
  ASSERT_TRUE(AnswerBox(program)) << "the disconnect question; " << Text(program.Errors());
  bool killed = false;
  ASSERT_TRUE(AnswerBox(program, "server gone", [&] { killed = KillBrainServer(home); }))
      << "the name; " << Text(program.Errors());
  ASSERT_TRUE(killed);
  ASSERT_TRUE(AnswerBox(program)) << "the export's error; " << OnScreen() << Text(program.Errors());
  // The bot was stopped before the job, and the manager is back as before.
  EXPECT_TRUE(watcher.WaitFor([](const QByteArray& line) {
    return line.startsWith(":" + kBotNick + "!") && line.contains(" QUIT");
  })) << Text(program.Errors());
  EXPECT_FALSE(WaitForWindow(program, QStringLiteral("Export / Import Manager$")).isEmpty()) << OnScreen();
  const QDir exchange(home.Path() + "/MySQL/Exchange");
  EXPECT_TRUE(exchange.entryList(QDir::Files | QDir::Hidden).isEmpty()) << Text(exchange.entryList().join(' '));

  program.WaitUntil([] { return false; }, 2000);
  EXPECT_TRUE(program.Running()) << "the program ended with status " << program.ExitCode();
  EXPECT_TRUE(program.Terminate()) << Text(program.Errors());
}

TEST_F(ManagerOnADisplay, AnExportIsWrittenAndADamagedImportLeavesTheBotOnline) {
  ProgramHome home;
  const QString exchange = home.Path() + "/MySQL/Exchange";
  ASSERT_FALSE(QFileInfo::exists(exchange)) << "a fresh program folder has no data files' folder";
  Install(home, {},
          {"Button1", "panell:4", "SXSkinButton24", "manager/CheckBox10", "manager/SXSkinButton1",
           "manager/SXSkinButton2", "manager/SXSkinButton3", "manager/FileListBox1:0"});
  if (HasFatalFailure()) return;

  const QMap<QString, QString> attended = Attended();
  const QString written = exchange + "/screen_test.xpt";
  {
    MeridaneProcess program(home, dbPort, QStringLiteral("0.01"), attended);
    OpenManager(program);
    if (HasFatalFailure()) return;
    // "Event System Msg." ticked and exported under a typed name.
    Click(manager, "manager/CheckBox10");
    Click(manager, "manager/SXSkinButton2");
    ASSERT_TRUE(AnswerBox(program)) << "the export's question; " << Text(program.Errors());
    ASSERT_TRUE(AnswerBox(program, "screen test")) << "the name; " << Text(program.Errors());
    ASSERT_TRUE(AnswerBox(program)) << "the export's end; " << Text(program.Errors());
    EXPECT_TRUE(program.Terminate()) << Text(program.Errors());
  }
  const QByteArray exported = ReadAll(written);
  ASSERT_GT(exported.size(), 100);
  EXPECT_EQ(QFileInfo(exchange).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A copy of it with one byte flipped on the way.
  QByteArray damaged = exported;
  damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x01);
  WriteFile(exchange + "/damaged.xpt", damaged);

  // Started again, online by itself: the damaged data file picked and imported.
  ASSERT_TRUE(ProgramRun::SetOptions(home.Path(), {{26, "1"}}));
  MeridaneProcess program(home, dbPort, QStringLiteral("0.01"), attended);
  ASSERT_TRUE(BotJoined()) << Text(program.Errors());
  OpenManager(program);
  if (HasFatalFailure()) return;
  Click(manager, "manager/FileListBox1:0");
  ASSERT_TRUE(AnswerBox(program)) << "the damaged file's description; " << Text(program.Errors());
  Click(manager, "manager/SXSkinButton3");
  ASSERT_TRUE(AnswerBox(program)) << "the import's question; " << Text(program.Errors());
  ASSERT_TRUE(AnswerBox(program)) << "the disconnect question; " << Text(program.Errors());
  ASSERT_TRUE(AnswerBox(program)) << "the import's error; " << Text(program.Errors());
  // The manager is back for the next file.
  EXPECT_FALSE(WaitForWindow(program, QStringLiteral("Export / Import Manager$")).isEmpty());

  program.WaitUntil([] { return false; }, 2000);
  EXPECT_TRUE(program.Running()) << "the program ended with status " << program.ExitCode();
  EXPECT_TRUE(BotOnTheChannel());
  EXPECT_TRUE(program.Terminate()) << Text(program.Errors());
}

}  // namespace
