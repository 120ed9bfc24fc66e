// The real program on a real X server (Xvfb) in a fresh program folder, driven with the mouse and
// the keyboard as its owner drives it: the export/import manager exports the ticked items under a
// typed name, and an import of a data file damaged on the way shows its error box; once that is
// answered the program runs on and the bot is still on its channel. With the brain's server killed,
// an export stops the bot, shows its error box, writes no file and gives the manager back.
//
// The places of the controls come from tools/render_windows, which lays the same windows out on the
// same display; xdotool moves the mouse and presses the keys.

#include "fixtures/fixture_support.h"
#include "fixtures/meridane_run.h"
#include "platform/process_state.h"
#include "irc/irc_link_fixture.h"
#include "tests/fixtures/ngircd_fixture.h"
#include "tests/fixtures/test_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QPoint>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kInstallWaitMs = 180000;
constexpr int kWindowWaitMs = 30000;
const QByteArray kBotNick = "TelvScreen";
// The program's boxes and input boxes are captioned with its title, "T.E.L.V™"; the please-wait
// window's longer caption is not one of them.
const QString kBoxName = QStringLiteral("^T\\.E\\.L\\.V[^ ]*$");

std::string Text(const QString& text) { return text.toStdString(); }

// A private X server on a display number that nobody else uses (the server picks it).
class XServer {
 public:
  XServer() {
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    server_.start();
    if (!server_.waitForStarted(10000)) return;
    QDeadlineTimer deadline(10000);
    while (!server_.canReadLine() && !deadline.hasExpired() && server_.state() == QProcess::Running)
      server_.waitForReadyRead(100);
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display_ = ":" + QString::fromLatin1(number);
  }
  ~XServer() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
  const QString& Display() const { return display_; }
  QString Problem() { return server_.errorString() + " " + QString::fromUtf8(server_.readAllStandardError()); }

 private:
  QProcess server_;
  QString display_;
};

class ManagerOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xserver.Display().isEmpty()) << "Xvfb did not start: " << Text(xserver.Problem());
    ASSERT_TRUE(irc.Start()) << Text(irc.Error());
    ASSERT_TRUE(watcher.Connect(irc.Host(), irc.Port(), "watcher"));
    watcher.Send("JOIN #screen");
    ASSERT_TRUE(watcher.Sync("joined"));
  }
  void TearDown() override { watcher.Send("QUIT :done"); }

  QMap<QString, QString> OnTheDisplay() const {
    return {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", xserver.Display()}};
  }

  // Runs a command against the display; its standard output, or nothing when it failed.
  QString Run(const QString& program, const QStringList& arguments, const QString& home = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", xserver.Display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    if (!home.isEmpty()) env.insert("MERIDANE_HOME", home);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }
  QStringList Xdotool(const QStringList& arguments) {
    const QString out = Run(QStringLiteral("xdotool"), arguments);
    return out.isEmpty() ? QStringList() : out.split('\n');
  }
  QStringList Visible(const QString& name) { return Xdotool({"search", "--onlyvisible", "--name", name}); }

  // The first visible window of that name, once there is one while the program runs.
  QString WaitForWindow(MeridaneProcess& program, const QString& name) {
    QString window;
    program.WaitUntil(
        [&] {
          window = Visible(name).value(0);
          return !window.isEmpty();
        },
        kWindowWaitMs);
    return window;
  }

  // A click on a control whose place the layout tool gave.
  void Click(const QString& window, const QString& control) {
    ASSERT_TRUE(places.contains(control)) << Text(control);
    const QPoint at = places.value(control);
    Xdotool({"mousemove", "--sync", "--window", window, QString::number(at.x()), QString::number(at.y())});
    Xdotool({"click", "1"});
    QThread::msleep(200);
  }

  // The next box of the program: typed into (for an input box) and answered with Enter; true once
  // it has gone. `whileShown` runs while the box is on screen.
  bool AnswerBox(MeridaneProcess& program, const QString& typed = {}, const std::function<void()>& whileShown = {}) {
    const QString box = WaitForWindow(program, kBoxName);
    if (box.isEmpty()) return false;
    answered++;
    if (whileShown) whileShown();
    Xdotool({"windowfocus", "--sync", box});
    if (!typed.isEmpty()) Xdotool({"type", "--delay", "30", typed});
    Xdotool({"key", "Return"});
    return program.WaitUntil([&] { return !Visible(kBoxName).contains(box); }, kWindowWaitMs);
  }

  // The names of the windows on screen, for a failure's message.
  std::string OnScreen() {
    QStringList names;
    for (const QString& window : Visible(QStringLiteral(".")))
      names << Run(QStringLiteral("xdotool"), {"getwindowname", window});
    return Text(xserver.Display() + " shows: " + names.join(" | ") + ". ");
  }

  // The main console's options panel, its "Maintenance" page and the manager it opens.
  void OpenManager(MeridaneProcess& program) {
    const QString console = WaitForWindow(program, QStringLiteral("Main Console$"));
    ASSERT_FALSE(console.isEmpty()) << OnScreen() << Text(program.Errors());
    program.WaitUntil([] { return false; }, 1000);  // the start-up chain's first steps
    Click(console, "Button1");
    Click(console, "panell:4");
    Click(console, "SXSkinButton24");
    manager = WaitForWindow(program, QStringLiteral("Export / Import Manager$"));
    ASSERT_FALSE(manager.isEmpty()) << OnScreen() << Text(program.Errors());
  }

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
    const QString layout = Run(QStringLiteral(MERIDANE_PROGRAM_DIR "/../tools/render_windows"),
                               QStringList{"--where"} + controls, home.Path());
    for (const QString& line : layout.split('\n')) {
      const QStringList words = line.split(' ');
      if (words.size() == 3) places.insert(words[0], QPoint(words[1].toInt(), words[2].toInt()));
    }
    ASSERT_EQ(places.size(), controls.size()) << Text(layout);
  }

  // Someone at the screen: every box is shown and waits for an answer.
  QMap<QString, QString> Attended() const {
    QMap<QString, QString> attended = OnTheDisplay();
    attended.insert("MERIDANE_UNATTENDED", {});
    return attended;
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

  XServer xserver;
  TestIrcServer irc;
  ObserverClient watcher;
  QHash<QString, QPoint> places;
  QString manager;
  int answered = 0;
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
