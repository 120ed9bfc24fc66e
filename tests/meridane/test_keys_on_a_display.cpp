// The owner's keys reaching the real program on a real X server: a line typed into the additional
// console's input line is sent as typed, also when it begins a line of the input history; and Down
// in the export/import manager's file list reads the description of the file it moves to.

#include "program_on_a_display.h"

#include "fixtures/fixture_support.h"
#include "tests/fixtures/data_file_maker.h"
#include "tests/fixtures/test_files.h"

#include "dialogue/dialogue_logs.h"
#include "platform/program_folder.h"

namespace {

const QString kOwner = QStringLiteral("Boss");

class KeysOnADisplay : public ProgramOnADisplay {
 protected:
  // One program folder for the suite, offline: its first start installs the database server.
  static void SetUpTestSuite() {
    home = new ProgramHome;
    dbPort = FixtureSupport::FreeLoopbackPort();
    // No sounds, no update question, no dialogue intro; the owner's nick for the local chat.
    if (!ProgramRun::SetOptions(home->Path(), {{5, kOwner}, {22, "1"}, {23, "0"}, {40, "0"}})) {
      installError = "Options.ini cannot be set";
      return;
    }
    MeridaneProcess first(*home, dbPort);
    if (!first.WaitUntil([&] { return first.Said("DIALOG: Select Language Mode"); }, kInstallWaitMs) ||
        !first.Terminate())
      installError = "the first start: " + first.Errors();
  }
  static void TearDownTestSuite() {
    delete home;
    home = nullptr;
  }
  void SetUp() override {
    ProgramOnADisplay::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(installError.isEmpty()) << Text(installError);
    Paths::SetProgramFolder(home->Path());
  }
  void TearDown() override { Paths::SetProgramFolder({}); }

  // What the owner's local inputs were, as the chat log of his conversation keeps them.
  static QStringList LocalInputs() {
    QStringList inputs;
    const QString mark = " | " + kOwner + " > ";
    for (const QString& line : ProgramRun::ReadLines(ChatLogPath(kOwner)))
      if (line.contains(mark) && line.contains(" (LOCAL) > ")) inputs << line.section(" (LOCAL) > ", 1);
    return inputs;
  }

  static ProgramHome* home;
  static int dbPort;
  static QString installError;
};

ProgramHome* KeysOnADisplay::home = nullptr;
int KeysOnADisplay::dbPort = 0;
QString KeysOnADisplay::installError;

TEST_F(KeysOnADisplay, APrefixOfAHistoryLineIsSentAsTyped) {
  const QStringList history{"how old are you?", "howdy=hello"};
  ASSERT_TRUE(ProgramRun::WriteLines(Paths::LihDat(), history));
  ASSERT_TRUE(TakePlaces(home->Path(), {"SXSkinButton1", "additional/ComboBox1"}))
      << Text(QStringList(places.keys()).join(' '));

  MeridaneProcess program(*home, dbPort, QStringLiteral("0.01"), Attended());
  const QString console = WaitForWindow(program, QStringLiteral("Main Console$"));
  ASSERT_FALSE(console.isEmpty()) << OnScreen() << Text(program.Errors());
  program.WaitUntil([] { return false; }, 1000);  // the start-up chain's first steps
  Click(console, "SXSkinButton1");
  const QString additional = WaitForWindow(program, QStringLiteral("Additional Console$"));
  ASSERT_FALSE(additional.isEmpty()) << OnScreen() << Text(program.Errors());
  Click(additional, "additional/ComboBox1");

  QStringList sent;
  for (const QString typed : {"how", "howdy"}) {
    Xdotool({"type", "--delay", "30", typed});
    Xdotool({"key", "Return"});
    sent << typed;
    // One input of the owner waits at a time: the next is typed once this one is taken.
    EXPECT_TRUE(program.WaitUntil([&] { return LocalInputs() == sent; }, kWindowWaitMs))
        << Text(LocalInputs().join(" | ")) << Text(program.Errors());
  }
  EXPECT_TRUE(program.Terminate()) << Text(program.Errors());
  // The history keeps its lines, and has the typed ones as well.
  for (const QString& line : history) EXPECT_TRUE(ProgramRun::ReadLines(Paths::LihDat()).contains(line));
}

// A file whose description cannot be read says so in a box: the box shows that the move of the
// keys, and not the click before it, chose the file whose description is read.
TEST_F(KeysOnADisplay, DownInTheManagersListReadsTheNextFilesDescription) {
  ASSERT_TRUE(QDir().mkpath(Paths::ExchangeDir()));
  MakeDataFile("first", "-- rows\n", "the first file\n");
  MakeDataFile("second", QByteArray("INSERT INTO `words_positive` (`positive`) VALUES ('good');\n").repeated(50),
               "the second file\n");
  const QString second = DataFiles::PathOf("second.xpt");
  QByteArray damaged = ReadAll(second);
  damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x01);
  WriteFile(second, damaged);
  ASSERT_TRUE(TakePlaces(home->Path(), {"Button1", "panell:4", "SXSkinButton24", "manager/FileListBox1:0"}))
      << Text(QStringList(places.keys()).join(' '));

  MeridaneProcess program(*home, dbPort, QStringLiteral("0.01"), Attended());
  OpenManager(program);
  if (HasFatalFailure()) return;
  Click(manager, "manager/FileListBox1:0");
  program.WaitUntil([] { return false; }, 1000);
  EXPECT_TRUE(Boxes().isEmpty()) << "the first file's description is read without a word; " << OnScreen();

  Xdotool({"key", "Down"});
  EXPECT_TRUE(AnswerBox(program)) << "the second file's description; " << OnScreen() << Text(program.Errors());
  Xdotool({"windowfocus", "--sync", manager});
  Xdotool({"key", "Up"});
  program.WaitUntil([] { return false; }, 1000);
  EXPECT_TRUE(Boxes().isEmpty()) << "back on the first file; " << OnScreen();
  EXPECT_EQ(answered, 1);
  EXPECT_TRUE(program.Terminate()) << Text(program.Errors());
}

}  // namespace
