// The options panel of the main console and the additional console's two boxes: every option of
// the file layout has its control, and the controls and the settings follow each other.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>

#include "console/forms/additional_console.h"
#include "console/forms/main_console.h"
#include "core/core.h"
#include "core/options_layout.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/batch_runner.h"
#include "platform/time_source.h"
#include "settings_test_support.h"

namespace {

// Real console windows are built over one Core, and tests change either a setting or a control and
// read the other side. The windows are declared after core, so they are destroyed before the
// settings they work on. Open is separate from SetUp so that a test can first fix the time, write
// data files or put dialogs in place.
struct OptionsPanelTest : SettingsFolderTest {
  Core core;
  // These references are shorthand for members of core, which must therefore be declared above
  // them.
  Settings& settings = core.settings;
  ConsoleSeams& seams = core.seams;
  BatchTexts batchTexts;
  std::unique_ptr<TForm1> console;
  std::unique_ptr<TForm2> additional;
  QStringList calls;

  // The recorders are installed before the windows are built, so a registration asked for during
  // construction would also show up in calls.
  void Open() {
    seams.registerAutostart = [this] { calls += "register"; };
    seams.unregisterAutostart = [this] { calls += "unregister"; };
    console = std::make_unique<TForm1>(core, batchTexts);
    additional = std::make_unique<TForm2>(core);
  }
  // The cast gives both branches a common type, since TForm1 and TForm2 pointers do not convert to
  // each other.
  QWidget* FormOf(const OptionLine& row) {
    return OnAdditionalConsole(row) ? static_cast<QWidget*>(additional.get()) : console.get();
  }
  // Finds a child by object name and type; without a form it searches the main console. The form
  // matters because both windows have controls with the same name, CheckBox1 and ComboBox1 among
  // them. A miss records a failure with the name and returns null.
  template <typename T>
  T* Control(const char* name, QWidget* form = nullptr) {
    T* control = (form ? form : console.get())->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // A caption belongs to a control through the label's buddy, not through its position. Without
  // such a label the result is an empty string.
  QString LabelOf(QWidget* form, QWidget* control) {
    for (QLabel* label : form->findChildren<QLabel*>()) {
      if (label->buddy() == control) return label->text();
    }
    return {};
  }
};

TEST_F(OptionsPanelTest, TheCleanupYearsRunFrom2005ToThisYear) {
  // The test time is needed only while Open fills the list, so it is withdrawn right afterwards
  // and the list keeps its 2031 end.
  TimeSource::SetNowForTests(QDateTime(QDate(2031, 2, 3), QTime(4, 5)));
  Open();
  TimeSource::SetNowForTests({});
  auto* years = Control<QComboBox>("ComboBox1");
  // One blank entry plus the years 2005 to 2031, both included: 1 + 27 = 28 entries, the last at
  // index 27.
  ASSERT_EQ(years->count(), 1 + 2031 - 2005 + 1);
  EXPECT_EQ(years->itemText(0), "____");
  EXPECT_EQ(years->itemText(1), "2005");
  EXPECT_EQ(years->itemText(years->count() - 1), "2031");
}

TEST_F(OptionsPanelTest, EveryOptionHasItsControl) {
  Open();
  auto* panel = Control<QTabWidget>("panell");
  ASSERT_NE(panel, nullptr);
  // The count is asserted before pages are addressed by index, both in the loop below and in the
  // page check for each control.
  ASSERT_EQ(panel->count(), kOptionPageCount);
  for (int page = 0; page < kOptionPageCount; ++page) {
    EXPECT_EQ(panel->tabText(page), QString::fromUtf8(OptionPageTitle(page)));
  }

  int controls = 0;
  for (const OptionLine& row : OptionsFileLayout()) {
    // Values without a control are passed over, and so is the tab widget itself, which was checked
    // above and is not part of the total.
    if (!HasControl(row) || row.kind == OptionKind::Page) continue;
    SCOPED_TRACE(row.name);
    QWidget* form = FormOf(row);
    QWidget* control = form->findChild<QWidget*>(ControlName(row));
    ASSERT_NE(control, nullptr);
    ++controls;
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.kind) {
      case OptionKind::Box:
      case OptionKind::AdditionalBox: {
        auto* box = qobject_cast<QCheckBox*>(control);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), caption);
        break;
      }
      case OptionKind::Text:
      case OptionKind::Password: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        ASSERT_NE(edit, nullptr);
        // Comparing two truths checks both directions: a password field must hide its text and an
        // ordinary field must not.
        EXPECT_EQ(edit->echoMode() == QLineEdit::Password, row.kind == OptionKind::Password);
        EXPECT_EQ(LabelOf(form, control), caption);
        break;
      }
      case OptionKind::Choice: {
        auto* combo = qobject_cast<QComboBox*>(control);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(LabelOf(form, control), caption);
        break;
      }
      // A row of a kind not listed above must not claim a control. FAIL also leaves the test, so a
      // new kind with a control needs its own case here.
      default:
        FAIL() << "a value without control has a control";
    }
    // Only main console rows have a page. The index must not be negative, because the tab widget
    // returns null for such a page and the next line dereferences it.
    if (!OnAdditionalConsole(row)) {
      ASSERT_GE(row.page, 0);
      EXPECT_TRUE(panel->widget(row.page)->isAncestorOf(control)) << "on page " << row.page;
    }
    // The console applies the interlocks while it is created, so a dependent box may be disabled
    // by its master; a control the layout disables stays disabled.
    if (row.disabled) {
      EXPECT_FALSE(control->isEnabled());
    }
    // isEnabled is also false when a parent widget is disabled, so this holds only if the whole
    // page is enabled as well.
    EXPECT_EQ(control->isEnabled(), settings.Enabled(QString::fromLatin1(row.name)));
  }
  // The total covers both windows and shows that the loop did not skip rows unnoticed. Adding or
  // removing an option with a control changes this number.
  EXPECT_EQ(controls, 94);
}

TEST_F(OptionsPanelTest, SettingsReachTheControls) {
  // The windows exist before any setting changes, so each value has to travel to a control that is
  // already built.
  Open();
  settings.SetBox("CheckBox19", true);
  settings.SetText("FloodMs", "1234");
  settings.SetText("Skinbox", "Night");
  settings.SetNumber("panell", 2);
  settings.SetEnabled("CheckBox52", false);
  settings.SetHint("CheckBox33", "online notice is enabled");
  // The prefix selects the additional console's box. The last check makes sure that the main
  // console's box of the same name did not move with it.
  settings.SetBox("TForm2.CheckBox1", true);

  EXPECT_TRUE(Control<QCheckBox>("CheckBox19")->isChecked());
  EXPECT_EQ(Control<QLineEdit>("FloodMs")->text(), "1234");
  EXPECT_EQ(Control<QComboBox>("Skinbox")->currentText(), "Night");
  EXPECT_EQ(Control<QTabWidget>("panell")->currentIndex(), 2);
  EXPECT_FALSE(Control<QCheckBox>("CheckBox52")->isEnabled());
  EXPECT_EQ(Control<QCheckBox>("CheckBox33")->toolTip(), "online notice is enabled");
  EXPECT_TRUE(Control<QCheckBox>("CheckBox1", additional.get())->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("CheckBox1")->isChecked()) << "the main console's own CheckBox1";
}

TEST_F(OptionsPanelTest, ControlsReachTheSettingsAndTheFile) {
  Open();
  Control<QCheckBox>("CheckBox3")->click();
  Control<QLineEdit>("iserver")->setText("irc.example.test");
  Control<QLineEdit>("nsidentify")->setText("pass word");
  Control<QComboBox>("ComboBox1")->setEditText("2012");
  Control<QTabWidget>("panell")->setCurrentIndex(4);
  // A click toggles, so the old value is read first and the file must hold its opposite: a box
  // that was ticked is saved as "0".
  const bool localHistory = settings.Box("TForm2.CheckBox2");
  Control<QCheckBox>("CheckBox2", additional.get())->click();

  EXPECT_TRUE(settings.Box("CheckBox3"));
  EXPECT_EQ(settings.Text("iserver"), "irc.example.test");
  EXPECT_EQ(settings.Text("nsidentify"), "pass word");
  ASSERT_TRUE(settings.SaveOptionsFile());
  const QStringList lines = ReadLines(Paths::OptionsIni());
  EXPECT_EQ(lines.value(0), "irc.example.test");
  EXPECT_EQ(lines.value(6), "1");
  EXPECT_EQ(lines.value(30), "2012");
  EXPECT_EQ(lines.value(59), "4");
  EXPECT_EQ(lines.value(53), localHistory ? "0" : "1");
  EXPECT_NE(lines.value(5), "pass word");
}

TEST_F(OptionsPanelTest, ClickingAMasterMovesItsDependents) {
  Open();
  auto* processPublic = Control<QCheckBox>("CheckBox6");
  auto* answerPublic = Control<QCheckBox>("CheckBox5");
  auto* intelligent = Control<QCheckBox>("CheckBox52");
  // The first click must be the one that unticks, so the starting tick is asserted. The second
  // click has to tick both dependents again, not merely enable them.
  ASSERT_TRUE(processPublic->isChecked());

  processPublic->click();
  EXPECT_FALSE(answerPublic->isChecked());
  EXPECT_FALSE(answerPublic->isEnabled());
  EXPECT_FALSE(intelligent->isChecked());
  EXPECT_FALSE(intelligent->isEnabled());

  processPublic->click();
  EXPECT_TRUE(answerPublic->isChecked());
  EXPECT_TRUE(answerPublic->isEnabled());
  EXPECT_TRUE(intelligent->isChecked());
  EXPECT_TRUE(intelligent->isEnabled());
}

TEST_F(OptionsPanelTest, LoadingAsksNothingAndLeavesTheAutostartEntryAlone) {
  // The dialogs are in place before Open, so the empty lists at the end cover building the windows
  // as well as loading the file.
  TestDialogs dialogs;
  Open();
  WriteLines(Paths::OptionsIni(), DefaultLinesWith({{26, "1"}, {14, "0"}, {49, "1"}, {50, "1"}}));
  // Loading ticks CheckBox19 and CheckBox33, which would each ask a question if clicked. The
  // interlocks still apply, as the disabled CheckBox32 shows.
  settings.LoadMainConsoleSettings();

  EXPECT_TRUE(Control<QCheckBox>("CheckBox19")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("CheckBox33")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("CheckBox32")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("CheckBox32")->isEnabled());
  EXPECT_EQ(calls, QStringList{});
  EXPECT_EQ(dialogs.shown, QStringList{});
}

TEST_F(OptionsPanelTest, SkinNamesAndInputHistoryFillTheirLists) {
  WriteLines(Paths::SkinContentDat(), {"Default", "Night"});
  WriteLines(Paths::LihDat(), {"hello", "what is your name?"});
  Open();
  settings.LoadSkinContent();

  auto* skins = Control<QComboBox>("Skinbox");
  ASSERT_EQ(skins->count(), 2);
  EXPECT_EQ(skins->itemText(1), "Night");
  // Filling the list must not change the chosen skin: the control still shows the text held in the
  // settings.
  EXPECT_EQ(skins->currentText(), settings.Text("Skinbox"));

  auto* input = Control<QComboBox>("ComboBox1", additional.get());
  ASSERT_EQ(input->count(), 2);
  EXPECT_EQ(input->itemText(0), "hello");
  // This goes the other way: a line added to the control has to appear at the end of the history
  // in the settings.
  input->addItem("a new line");
  EXPECT_EQ(settings.LocalInputHistory(), (QStringList{"hello", "what is your name?", "a new line"}));
}

}  // namespace
