// The real program on a real X server (Xvfb) in a fresh program folder, driven with the mouse and
// the keyboard as its owner drives it: the export/import manager exports the ticked items under a
// typed name, and an import of a data file damaged on the way shows its error box; once that is
// answered the program runs on and the bot is still on its channel.

#include "program_on_a_display.h"

#include "fixtures/fixture_support.h"
#include "irc/irc_link_fixture.h"
#include "tests/fixtures/ngircd_fixture.h"
#include "tests/fixtures/test_files.h"

#include <QDir>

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

  bool BotOnTheChannel() {
    watcher.Send("NAMES #screen");
    const auto names = watcher.WaitFor([](const QByteArray& line) { return line.contains(" 353 "); });
    return names && names->contains(kBotNick);
  }

  TestIrcServer irc;
  ObserverClient watcher;
};

TEST_F(ManagerOnADisplay, AnExportIsWrittenAndADamagedImportLeavesTheBotOnline) {
  ProgramHome home;
  const QString exchange = home.Path() + "/MySQL/Exchange";
  ASSERT_FALSE(QFileInfo::exists(exchange)) << "a fresh program folder has no data files' folder";
  // Online on the test's ngircd when started; no sounds, no update question, no dialogue intro.
  ASSERT_TRUE(ProgramRun::SetOptions(home.Path(), {{1, "127.0.0.1"}, {2, kBotNick}, {3, "#screen"},
                                                   {4, QString::number(irc.Port())}, {22, "1"}, {23, "0"},
                                                   {40, "0"}}));
  const int dbPort = FixtureSupport::FreeLoopbackPort();
  {
    // The first start installs the brain's server; its dialogs take their default answers.
    MeridaneProcess first(home, dbPort, QStringLiteral("0.01"), OnTheDisplay());
    ASSERT_TRUE(first.WaitUntil([&] { return first.Said("DIALOG: Select Language Mode"); }, kInstallWaitMs))
        << Text(first.Errors());
    ASSERT_TRUE(first.Terminate()) << Text(first.Errors());
  }

  const QStringList controls{"Button1", "panell:4", "SXSkinButton24", "manager/CheckBox10",
                             "manager/SXSkinButton1", "manager/SXSkinButton2", "manager/SXSkinButton3",
                             "manager/FileListBox1:0"};
  ASSERT_TRUE(TakePlaces(home.Path(), controls)) << Text(QStringList(places.keys()).join(' '));

  // Someone at the screen: every box is shown and waits for an answer.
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
  ASSERT_TRUE(watcher.WaitFor([](const QByteArray& line) {
    return line.startsWith(":" + kBotNick + "!") && line.contains(" JOIN ");
  })) << Text(program.Errors());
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
