// The bot's nickname list on the options panel, on the private brain: opening the panel, the pop-up
// menu's "Add Entry" and "Remove Entry", the random pick, and closing the panel, which saves the
// options at once. Names are stored in their user-key form.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTabWidget>

#include <memory>

#include "console/forms/main_console.h"
#include "console/startup_state.h"
#include "core/user_key.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/batch_runner.h"
#include "platform/line_file.h"
#include "platform/program_folder.h"
#include "tests/fixtures/core_fixture.h"

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The tests work the real window through its widgets and compare three places: the box, the rows
// in words_ainicknames and the messages collected in dialogs.shown. The dialogs member exists
// before SetUp builds the window, so it is in place for whatever the window shows.
struct BotNicknamesTest : CoreTest {
  BatchTexts texts;
  std::unique_ptr<TForm1> console;
  TestDialogs dialogs;

  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    console = std::make_unique<TForm1>(core, texts);
    // Qt reports a child as visible only when its window is shown too, so the isVisible checks on
    // the panel depend on this call.
    console->show();
  }
  void TearDown() override {
    // The window is built on core, so it has to be gone before the base class takes core down.
    console.reset();
    CoreTest::TearDown();
  }

  // The widget is looked up by its object name. findChild gives null for an unknown name and the
  // helpers use the result directly, so renaming a widget in the form means changing it here too.
  QComboBox* Box() { return console->findChild<QComboBox*>("inickname"); }
  // Reads the entries of the drop-down list, not the text in the edit line; the two can differ, as
  // after the last name has been removed.
  QStringList Items() {
    QStringList items;
    for (int i = 0; i < Box()->count(); ++i) items += Box()->itemText(i);
    return items;
  }
  QAbstractButton* OptionsButton() { return console->findChild<QAbstractButton*>("Button1"); }
  // Triggers the action without opening the menu, so the test does not block in a pop-up.
  void Menu(const char* item) { console->findChild<QMenu*>("NickPopup")->findChild<QAction*>(item)->trigger(); }
  // Changes the edit line only and adds no entry to the list.
  void Type(const QString& nick) { Box()->setEditText(nick); }
  // The auto-increment index gives the order in which rows were added. The backticks are needed
  // because index is a reserved word in SQL.
  QStringList StoredKeys() { return Column("SELECT name FROM words_ainicknames ORDER BY `index`"); }
};

TEST_F(BotNicknamesTest, OpeningWithAnEmptyListKeepsTheBoxAndShowsTheSavedNickname) {
  struct Case {
    const char* name;
    const char* saved;
    const char* shown;
  };
  for (const Case& c : {Case{"a saved nickname", "SavedBot", "SavedBot"}, Case{"none saved", "", "MeridaneBOT"}}) {
    SCOPED_TRACE(c.name);
    core.settings.SetSavedNickname(c.saved);
    // Puts another text in the box first, so the name seen after opening must have been set by the
    // opening itself.
    Type("typed");
    OptionsButton()->click();
    EXPECT_TRUE(console->findChild<QTabWidget*>("panell")->isVisible());
    EXPECT_EQ(OptionsButton()->text(), "<-");
    EXPECT_EQ(core.Part<StartupState>().OptionsPanelOpen, 1);
    EXPECT_EQ(Box()->currentText(), c.shown);
    // The name shown also reaches the settings, including the default that stands in when none was
    // saved.
    EXPECT_EQ(core.settings.Text("inickname"), c.shown);
    // The same button closes the panel again, so the next round starts from a closed one.
    OptionsButton()->click();
    EXPECT_EQ(OptionsButton()->text(), "->");
  }
}

TEST_F(BotNicknamesTest, OpeningShowsTheStoredNamesDecodedAndSorted) {
  // The rows go in unsorted and in key form, so the expected list proves both the decoding and the
  // sorting: "zeta" is stored first and shown last.
  for (const char* nick : {"zeta", "[Alpha]", "beta_bot"}) Sql("INSERT INTO words_ainicknames (name) VALUES (?)", {EncodeUserKey(nick)});
  core.settings.SetSavedNickname("beta_bot");
  OptionsButton()->click();
  EXPECT_EQ(Items(), (QStringList{"[Alpha]", "beta_bot", "zeta"}));
  EXPECT_EQ(Box()->currentText(), "beta_bot");
}

TEST_F(BotNicknamesTest, AddingAndRemovingEntriesTellTheOwnerAndKeepTheRows) {
  OptionsButton()->click();
  // The steps build on each other, so their order matters: rows and items are the full state after
  // each step, not the change it made.
  struct Step {
    const char* menu;
    const char* typed;
    const char* message;
    QStringList rows;
    QStringList items;
  };
  const QString key = EncodeUserKey("[Bot]-1");
  // Adding a name twice leaves one row. Removing "ANOTHER" deletes "another", so case is ignored,
  // while the message repeats the name as it was typed.
  const QList<Step> steps{
      {"AddEntry1", "[Bot]-1", "Entry \"[Bot]-1\" added.", {key}, {"[Bot]-1"}},
      {"AddEntry1", "[Bot]-1", "Entry \"[Bot]-1\" already exist!", {key}, {"[Bot]-1"}},
      {"AddEntry1", "another", "Entry \"another\" added.", {key, "another"}, {"[Bot]-1", "another"}},
      {"RemoveEntry1", "ANOTHER", "Entry \"ANOTHER\" removed.", {key}, {"[Bot]-1"}},
      {"RemoveEntry1", "missing", "Entry \"missing\" does not exist!", {key}, {"[Bot]-1"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.message);
    Type(step.typed);
    Menu(step.menu);
    EXPECT_TRUE(dialogs.shown.contains(QString::fromUtf8(step.message)));
    EXPECT_EQ(StoredKeys(), step.rows);
    EXPECT_EQ(Items(), step.items);
    // Without this a message from an earlier step could satisfy the next check.
    dialogs.shown.clear();
  }
}

// The pick is random, so the test leaves just one name to choose from and the result is certain.
TEST_F(BotNicknamesTest, RemovingPicksAnotherNameOrSaysTheListIsEmpty) {
  OptionsButton()->click();
  for (const char* nick : {"first", "second"}) {
    Type(nick);
    Menu("AddEntry1");
  }
  dialogs.shown.clear();
  Type("first");
  Menu("RemoveEntry1");
  EXPECT_EQ(dialogs.shown, QStringList{"Entry \"first\" removed."});
  EXPECT_EQ(Box()->currentText(), "second") << "the only name left is picked";

  dialogs.shown.clear();
  // Nothing is typed here: the box already holds "second" from the pick, and that is the entry
  // removed.
  Menu("RemoveEntry1");
  EXPECT_EQ(dialogs.shown, (QStringList{"Entry \"second\" removed.", QString::fromUtf8("T.E.L.V™ Nickname list is empty!")}));
  EXPECT_EQ(Box()->currentText(), "second") << "an empty list changes nothing";
  EXPECT_TRUE(Items().isEmpty());
}

// With no text in the box both menu items do nothing at all, not even show a message.
TEST_F(BotNicknamesTest, AnEmptyBoxAddsAndRemovesNothing) {
  OptionsButton()->click();
  Type("");
  Menu("AddEntry1");
  Menu("RemoveEntry1");
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_TRUE(StoredKeys().isEmpty());
}

TEST_F(BotNicknamesTest, ClosingThePanelSavesTheOptionsAtOnce) {
  core.settings.SetBox("CheckBox18", true);
  OptionsButton()->click();
  Type("ClosedBot");
  // The file is removed while the panel is open, so the lines read below can only come from the
  // closing click.
  QFile::remove(Paths::OptionsIni());
  OptionsButton()->click();
  EXPECT_FALSE(console->findChild<QTabWidget*>("panell")->isVisible());
  EXPECT_EQ(core.Part<StartupState>().OptionsPanelOpen, 0);
  EXPECT_EQ(core.settings.SavedNickname(), "ClosedBot");
  // An unreadable file becomes an empty list, which then fails the size check; that check in turn
  // protects the access to the second line, where the nickname is kept.
  const QStringList lines = LineFile::Read(Paths::OptionsIni()).value_or(QStringList());
  ASSERT_EQ(lines.size(), 100);
  EXPECT_EQ(lines.at(1), "ClosedBot");
  EXPECT_EQ(core.log.Lines().last(), "A.I. > Configuration saved.");
}

}  // namespace
