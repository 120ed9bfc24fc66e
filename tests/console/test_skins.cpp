// Skins: Skins/<name>.zip holding a style sheet and its pictures, worn by every skinned window; the
// default look without a file; names that would leave the skins folder and archives too large or
// damaged refused with the windows unchanged; the skins that ship load as they are.

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <optional>

#include "console/forms/additional_console.h"
#include "console/forms/lang_sel.h"
#include "console/forms/main_console.h"
#include "console/forms/pleasewait.h"
#include "console/forms/program_forms.h"
#include "console/forms/program_seams.h"
#include "console/skins.h"
#include "core/core.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/batch_runner.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/import_and_export.h"
#include "maintenance/security_key.h"
#include "settings_test_support.h"
#include "tests/fixtures/zip_writer.h"

namespace {

// The picture is named through the skin: prefix, so the sheet works only if loading a skin makes
// its pictures reachable under that prefix.
const QByteArray kSheet = "QPushButton { background-image: url(skin:knob.png); }";

struct SkinsTest : SettingsFolderTest {
  // The skins folder may not exist yet in a fresh settings folder. A failed ASSERT here leaves
  // this helper, not the test that called it.
  void WriteSkin(const QString& name, const ZipWriter& zip) {
    QDir().mkpath(Paths::SkinsDir());
    ASSERT_TRUE(zip.WriteTo(Paths::SkinsDir() + "/" + name + ".zip"));
  }
  // Encodes the same small image on each call, so a test can compare the bytes a skin delivers
  // with a new call's result.
  static QByteArray Picture() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
  }
  static ZipWriter GoodSkin() {
    ZipWriter zip;
    zip.Add("skin.qss", kSheet).Add("knob.png", Picture(), false).Add("notes/readme.txt", "x");
    return zip;
  }
};

TEST_F(SkinsTest, ASkinIsItsStyleSheetWithItsPicturesWhereTheSheetFindsThem) {
  WriteSkin("Steel Blue", GoodSkin());
  SkinLibrary library;
  library.Load("Steel Blue");
  EXPECT_EQ(library.Name(), "Steel Blue");
  EXPECT_EQ(library.StyleSheet(), QString::fromUtf8(kSheet));
  QFile picture("skin:knob.png");
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  EXPECT_EQ(picture.readAll(), Picture());
  // The archive holds this text as notes/readme.txt, and its bare name finds nothing among the
  // skin's pictures.
  EXPECT_FALSE(QFile::exists("skin:readme.txt"));

  library.Load("Default");
  EXPECT_TRUE(library.StyleSheet().isEmpty()) << "a name without a file is the default look";
}

// A load either succeeds whole or throws and keeps the previous name and sheet. One library goes
// through all the cases, so a refusal that left something behind would also show in the cases
// after it.
TEST_F(SkinsTest, RefusedSkinsLeaveTheSkinThatWasWorn) {
  WriteSkin("Good", GoodSkin());
  ZipWriter noSheet;
  noSheet.Add("other.qss", "QWidget {}");
  WriteSkin("NoSheet", noSheet);
  ZipWriter damaged = GoodSkin();
  damaged.badChecksum = true;
  WriteSkin("Damaged", damaged);
  ZipWriter huge;
  // Five MiB of blanks is still valid style sheet text, so size is the one reason to refuse it.
  huge.Add("skin.qss", QByteArray(5 * 1024 * 1024, ' '));
  WriteSkin("Huge", huge);
  QDir().mkpath(dir.path() + "/elsewhere");
  ASSERT_TRUE(GoodSkin().WriteTo(dir.path() + "/elsewhere/Outside.zip"));
  // The link has a plain name and lies in the skins folder, so checking the name can't catch it.
  // Its target has to be resolved to see that it leads outside.
  QFile::link(dir.path() + "/elsewhere/Outside.zip", Paths::SkinsDir() + "/Linked.zip");

  struct Case {
    const char* name;
    const char* reason;
  };
  // The backslash is refused as well as the slash, although on Linux it is an ordinary character
  // in a file name.
  const Case cases[] = {
      {"../elsewhere/Outside", "plain file name"}, {"sub/Good", "plain file name"}, {"..\\Good", "plain file name"},
      {".hidden", "plain file name"},              {"", "plain file name"},         {"Linked", "outside the skins folder"},
      {"NoSheet", "no skin.qss"},                   {"Damaged", "checksum"},         {"Huge", "larger than allowed"},
  };
  SkinLibrary library;
  library.Load("Good");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      library.Load(QString::fromUtf8(c.name));
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String(c.reason))) << error.what();
    }
    EXPECT_EQ(library.Name(), "Good");
    EXPECT_EQ(library.StyleSheet(), QString::fromUtf8(kSheet));
  }
}

TEST_F(SkinsTest, TheShippedSkinsLoad) {
  Paths::SetProgramFolder(MERIDANE_PROGRAM_DIR);
  const QStringList shipped = QDir(Paths::SkinsDir()).entryList({"*.zip"}, QDir::Files);
  EXPECT_GE(shipped.size(), 2);
  for (const QString& file : shipped) {
    SCOPED_TRACE(file.toStdString());
    SkinLibrary library;
    // The base name loses just the last suffix, so a skin called "a.b.zip" would load as "a.b".
    library.Load(QFileInfo(file).completeBaseName());
    EXPECT_FALSE(library.StyleSheet().isEmpty());
    // Checked while the library that loaded the skin is still alive, since the prefix belongs to
    // the loaded skin.
    EXPECT_TRUE(QFile::exists("skin:panel.png"));
  }
}

// The five skinned windows of the program, as the program makes them.
struct SkinnedWindowsTest : SkinsTest {
  Core core;
  BatchTexts texts;
  // Empty until Create(), so a test can first write the skins and the Options.ini that the windows
  // read while they are made.
  std::optional<ProgramForms> forms;
  TForm1* console = nullptr;
  TForm2* additional = nullptr;

  void Create() {
    forms.emplace(CreateProgramForms([this] { return std::make_unique<TForm1>(core, texts); },
                                     [this] { return std::make_unique<TForm2>(core); }, texts));
    console = static_cast<TForm1*>(forms->Form1.get());
    additional = static_cast<TForm2*>(forms->Form2.get());
    JoinSkinnedWindows(*forms);
    FillConsoleSeams(core, *console, *additional);
  }
  void TearDown() override {
    // The windows hold references to core and texts, so they go before the base class takes the
    // settings folder down.
    forms.reset();
    SkinsTest::TearDown();
  }
  // Form3, the please-wait window, is left out because it wears no skin.
  QList<QWidget*> Skinned() {
    return {forms->Form1.get(), forms->Form2.get(), forms->Form4.get(), forms->Form5.get(), forms->Form6.get()};
  }
  // Setting the text doesn't emit activated, so the signal is sent by hand. The index is 0 for any
  // name, which means the reaction has to go by the text in the box.
  void Choose(const QString& name) {
    auto* skinbox = console->findChild<QComboBox*>("Skinbox");
    skinbox->setEditText(name);
    emit skinbox->activated(0);
  }
};

TEST_F(SkinnedWindowsTest, EveryWindowWearsTheSkinOfTheSettingsFromTheStart) {
  WriteSkin("Steel Blue", GoodSkin());
  WriteLines(Paths::OptionsIni(), DefaultLinesWith({{18, "Steel Blue"}}));
  Create();
  for (QWidget* window : Skinned()) EXPECT_EQ(window->styleSheet(), QString::fromUtf8(kSheet)) << window->objectName().toStdString();
  EXPECT_TRUE(forms->Form3->styleSheet().isEmpty()) << "the please-wait window wears none";
}

// Full screen is entered first so that its end can be seen: the flag, the window state, the
// button's caption and the chat font all have to return to the normal view.
TEST_F(SkinnedWindowsTest, ChoosingASkinDressesEveryWindowAndEndsTheFullScreenView) {
  WriteSkin("Steel Blue", GoodSkin());
  Create();
  for (QWidget* window : Skinned()) EXPECT_TRUE(window->styleSheet().isEmpty());
  additional->show();
  additional->findChild<QPushButton*>("SXSkinButton4")->click();
  ASSERT_EQ(additional->AdditionalFullScreen, 1);

  Choose("Steel Blue");
  for (QWidget* window : Skinned()) EXPECT_EQ(window->styleSheet(), QString::fromUtf8(kSheet));
  EXPECT_EQ(additional->AdditionalFullScreen, 0);
  EXPECT_FALSE(additional->isMaximized());
  EXPECT_EQ(additional->findChild<QPushButton*>("SXSkinButton4")->text(), "VIEW FULLSCREEN");
  EXPECT_EQ(additional->findChild<QPlainTextEdit*>("chat_window")->font().pointSize(), 7);
  EXPECT_EQ(core.settings.Text("Skinbox"), "Steel Blue") << "saved with the options (line 18)";

  // The memos keep their own colours under any skin.
  Seam::Call(core.seams.showPauseState, true);
  EXPECT_EQ(additional->findChild<QPlainTextEdit*>("chat_window")->palette().color(QPalette::Text), QColor(0, 0, 255));
}

// A skin that colours every memo and every widget: the consoles' memos keep their own colours,
// those of the pause state and of a pass, through the skin and through a change of it.
TEST_F(SkinnedWindowsTest, TheMemosKeepTheirColoursUnderASkinThatColoursMemos) {
  ZipWriter loud;
  // Both a general and a memo rule set colours, so the memos would turn magenta on white if the
  // skin won.
  loud.Add("skin.qss", "QWidget { color: yellow; } QPlainTextEdit { color: magenta; background-color: white; }");
  WriteSkin("Loud", loud);
  WriteSkin("Steel Blue", GoodSkin());
  Create();
  auto* output = console->findChild<QPlainTextEdit*>("output");
  auto* chat = additional->findChild<QPlainTextEdit*>("chat_window");
  auto* log = additional->findChild<QPlainTextEdit*>("output");
  Choose("Loud");
  for (QPlainTextEdit* memo : {output, chat, log})
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(0, 255, 0)) << memo->objectName().toStdString();
  // Red is overtaken by the blue of the pause, which comes later. Changing the skin twice
  // afterwards must bring back the latest colour, not red or the green of the start.
  core.log.SetColour(LogColour::Red);
  Seam::Call(core.seams.showPauseState, true);
  Choose("Steel Blue");
  Choose("Loud");
  EXPECT_EQ(chat->palette().color(QPalette::Text), QColor(0, 0, 255));
  EXPECT_EQ(log->palette().color(QPalette::Text), QColor(0, 0, 255));
  EXPECT_EQ(output->palette().color(QPalette::Text), QColor(0, 0, 255)) << "the pause's blue came last";
  // In Qt a widget's own style sheet outranks one inherited from its window, so the black
  // background is looked for on the memo itself.
  for (QPlainTextEdit* memo : {output, chat, log}) EXPECT_TRUE(memo->styleSheet().contains("background-color: black"));
}

TEST_F(SkinnedWindowsTest, ASkinThatCannotBeReadChangesNoWindow) {
  WriteSkin("Steel Blue", GoodSkin());
  ZipWriter damaged = GoodSkin();
  damaged.badChecksum = true;
  WriteSkin("Broken", damaged);
  Create();
  Choose("Steel Blue");
  // Made after the good skin was chosen, so the single recorded dialog belongs to the broken one.
  TestDialogs dialogs;
  Choose("Broken");
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.first().contains("Broken"));
  for (QWidget* window : Skinned()) EXPECT_EQ(window->styleSheet(), QString::fromUtf8(kSheet));
}

TEST_F(SkinnedWindowsTest, AnUnreadableSkinAtTheStartIsReportedAndTheConsoleStillComesUp) {
  ZipWriter damaged = GoodSkin();
  damaged.badChecksum = true;
  WriteSkin("Broken", damaged);
  WriteLines(Paths::OptionsIni(), DefaultLinesWith({{18, "Broken"}}));
  // The dialogs must be caught before Create(), because the skin from the settings is loaded and
  // refused during creation.
  TestDialogs dialogs;
  Create();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.first().contains("checksum"));
  // No earlier skin was worn here, so the fallback is the default look, whereas a failed choice
  // later keeps the current skin.
  EXPECT_TRUE(console->styleSheet().isEmpty());
  EXPECT_TRUE(core.timers.SoftTerminator.isActive()) << "the start-up chain still begins";
  EXPECT_FALSE(core.Part<SecurityKeyState>().SecurityKey.isEmpty());
}

}  // namespace
