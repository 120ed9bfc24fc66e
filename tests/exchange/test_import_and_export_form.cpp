// TForm5 on screen (offscreen): its boxes and the selection file, its list, its pop-up menu, files
// dropped on it, and the main console's button that opens it.

#include "exchange_test_support.h"
#include "fixtures/event_wait.h"

#include "maintenance/data_files.h"
#include "tests/fixtures/data_file_maker.h"
#include "tests/fixtures/test_files.h"
#include "maintenance/forms/import_and_export.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Drives a real TForm5 and looks at its effects on controls, files and recorded dialogs. Each test
// gets its own program folder, set up before the form is created because the form reads its
// selection and file list on creation. Controls are found by object name, so renaming one in the
// form breaks these tests. Timer1 runs from creation; several tests stop it so that its tick does
// not interfere. The last test attaches the form to a core and follows the way from the console's
// button to the manager and back.
class ImportAndExportFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must be set first, as both paths below are derived from it.
    Paths::SetProgramFolder(folder.path());
    ASSERT_TRUE(QDir().mkpath(Paths::ExchangeDir()));
    ASSERT_TRUE(QDir().mkpath(Paths::MainDir()));
  }
  // The program folder is shared by the whole test program, and the temporary one disappears with
  // the fixture.
  void TearDown() override { Paths::SetProgramFolder({}); }

  // n counts from 1, as in the object names; a number without a box gives null.
  QCheckBox* Box(TForm5& form, int n) { return form.findChild<QCheckBox*>(QString("CheckBox%1").arg(n)); }
  // Names are returned in row order, so comparing them also checks the sorting.
  QStringList Listed(TForm5& form) {
    QStringList names;
    auto* list = form.findChild<QListWidget*>("FileListBox1");
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }

  QTemporaryDir folder;
};

TEST_F(ImportAndExportFormTest, CreationReadsTheSelectionAndClosingWritesIt) {
  // The third line is empty and gives no value, so box 3 keeps its initial unticked state. On
  // closing it is written as a plain 0.
  WriteFile(Paths::IemanagerIni(), "0\n1\n\n1\n0\n0\n0\n0\n1\n1\n");
  WriteFile(DataFiles::PathOf("b.xpt"), "x");
  WriteFile(DataFiles::PathOf("A.XPT"), "x");
  WriteFile(DataFiles::PathOf("notes.txt"), "x");
  TForm5 form;
  EXPECT_EQ(form.windowTitle(), "Export / Import Manager");
  QList<bool> ticked;
  for (int n = 1; n <= kExportItemCount; ++n) {
    EXPECT_EQ(Box(form, n)->text(), ExportItems()[n - 1].caption);
    ticked << Box(form, n)->isChecked();
  }
  EXPECT_EQ(ticked, QList<bool>({false, true, false, true, false, false, false, false, true, true}));
  // The extension matches in either letter case, notes.txt is left out, and sorting ignores case:
  // by character code "b.xpt" would also follow "A.XPT", but the names are shown with their own
  // case kept.
  EXPECT_EQ(Listed(form), QStringList({"A.XPT", "b.xpt"}));
  EXPECT_TRUE(form.Timer1().isActive()) << "enabled with the window";

  // Ticking a box empties the description memo.
  auto* memo = form.findChild<QPlainTextEdit*>("description");
  memo->setPlainText("typed");
  // The click also flips box 1 from 0 to 1, which is why the file written at the end starts with 1
  // although it was read with 0.
  Box(form, 1)->click();
  EXPECT_TRUE(memo->toPlainText().isEmpty());

  // Stopped here so that the check after closing proves that closing starts it again.
  form.Timer1().stop();
  form.show();
  form.findChild<QPushButton*>("SXSkinButton1")->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.Timer1().isActive());
  QFile ini(Paths::IemanagerIni());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), "1\n1\n0\n1\n0\n0\n0\n0\n1\n1\n");
}

// The manager is as small as its contents, in the shape of its 434 x 247 (at least that big): every
// control shows whole, no row cut.
TEST_F(ImportAndExportFormTest, EveryControlFitsTheManagersSize) {
  TForm5 form;
  form.Timer1().stop();
  form.show();
  EXPECT_GE(form.width(), 434);
  // The shape is compared as a ratio, about 1.757, because the form may grow with its contents: a
  // width of 500 calls for a height of about 285. The tolerance leaves room for rounding to whole
  // pixels.
  EXPECT_NEAR(form.width() / double(form.height()), 434.0 / 247.0, 0.01);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
  for (QWidget* control : form.findChildren<QWidget*>()) {
    // Hidden controls and separate windows such as menus have no place to check. Deeper children
    // are skipped because their geometry is relative to their own parent, not to the form.
    if (!control->isVisible() || control->isWindow() || control->parentWidget() != &form) continue;
    const QRect place = control->geometry();
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_TRUE(form.rect().contains(place));
    EXPECT_GE(place.height(), control->minimumSizeHint().height());
  }
}

// The description is the current file's, whether the mouse or the keyboard made it current; a key
// that leaves the file where it was leaves the description alone.
TEST_F(ImportAndExportFormTest, TheDescriptionFollowsTheCurrentFile) {
  MakeDataFile("first", "-- rows\n", "the first file\n");
  MakeDataFile("second", "-- rows\n", "the second file\n");
  TestDialogs dialogs;
  TForm5 form;
  form.Timer1().stop();
  form.show();
  QApplication::setActiveWindow(&form);
  auto* list = form.findChild<QListWidget*>("FileListBox1");
  auto* memo = form.findChild<QPlainTextEdit*>("description");
  ASSERT_EQ(Listed(form), QStringList({"first.xpt", "second.xpt"}));
  // The description may arrive only after further events, so the memo is polled for up to five
  // seconds instead of being read at once.
  const auto shows = [&](const QString& text) {
    return ProcessEventsUntil([&] { return memo->toPlainText() == text; }, 5000);
  };

  // The click goes to the viewport because visualItemRect gives its coordinates in the viewport,
  // not in the list widget.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_TRUE(shows("the first file")) << memo->toPlainText().toStdString();
  struct Step {
    Qt::Key key;
    QString shown;
  };
  // The steps build on each other, starting from the first file selected by the mouse. End leaves
  // the last file current, which the Down key after the loop needs: it then has nowhere to go.
  const QList<Step> steps{{Qt::Key_Down, "the second file"}, {Qt::Key_Up, "the first file"},
                          {Qt::Key_End, "the second file"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shown.toStdString());
    QTest::keyClick(list, step.key);
    EXPECT_TRUE(shows(step.shown)) << memo->toPlainText().toStdString();
    EXPECT_EQ(form.SelectedDataFile(), list->currentItem()->text());
  }
  memo->setPlainText("typed for the next export");
  QTest::keyClick(list, Qt::Key_Down);
  // Lets a description that was wrongly queued arrive before the memo is checked; without it the
  // check could pass too early.
  QCoreApplication::processEvents();
  EXPECT_EQ(memo->toPlainText(), "typed for the next export");
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
}

TEST_F(ImportAndExportFormTest, ThePopUpMenuAndTheButtons) {
  TForm5 form;
  QStringList items;
  // Object name and caption are joined so that one comparison covers both, along with the order of
  // the menu.
  for (QAction* action : form.FileMenu().actions()) items << action->objectName() + ": " + action->text();
  EXPECT_EQ(items, QStringList({"ImportData1: Import Data From Selected Data File",
                                "ModifyDescription1: Modify Description For Selected Data File",
                                "EraseDataFile1: Erase Selected Data File", "RenameDataFile1: Rename Selected Data File"}));
  for (const char* name : {"SXSkinButton1", "SXSkinButton2", "SXSkinButton3", "SXSkinButton4"}) {
    auto* button = form.findChild<QPushButton*>(name);
    ASSERT_TRUE(button) << name;
    EXPECT_TRUE(button->isEnabled()) << name;
  }
  EXPECT_EQ(form.findChild<QPushButton*>("SXSkinButton2")->text(), "Export Data");
  EXPECT_EQ(form.findChild<QPushButton*>("SXSkinButton3")->text(), "Import Data");
  EXPECT_EQ(form.findChild<QPushButton*>("SXSkinButton4")->text(), "Modify Description");
}

TEST_F(ImportAndExportFormTest, FilesDroppedOnTheWindowAreTakenIn) {
  QTemporaryDir elsewhere;
  WriteFile(elsewhere.filePath("Brain.Xpt"), "data file");
  WriteFile(elsewhere.filePath("readme.txt"), "text");
  TestDialogs dialogs;
  TForm5 form;
  form.show();
  ASSERT_TRUE(form.acceptDrops());

  QMimeData mime;
  // One good and one bad file in the same drop show that each is judged by itself: Brain.Xpt is
  // taken although readme.txt is refused. Both events hold only a pointer to the MIME data, so it
  // must outlive them.
  mime.setUrls({QUrl::fromLocalFile(elsewhere.filePath("Brain.Xpt")), QUrl::fromLocalFile(elsewhere.filePath("readme.txt"))});
  // As a drag from the desktop arrives: entering first, then the drop.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns after the form has handled the drop, so the dialogs and the list can be
  // checked directly.
  QCoreApplication::sendEvent(&form, &drop);
  EXPECT_EQ(dialogs.shown, QStringList{"File: \"readme.txt\" rejected, because it is an invalid T.E.L.V™ data file."});
  EXPECT_EQ(Listed(form), QStringList{"Brain.Xpt"});

  form.hide();
  EXPECT_FALSE(form.acceptDrops()) << "a hidden manager takes no drops";
}

TEST_F(ImportAndExportFormTest, TheMainConsolesButtonOpensTheManager) {
  Core core;
  RecordingJobWindows windows;
  BatchTexts texts;
  BatchRunner runner(texts, windows, core.db, core.log);
  QPushButton button("Export / Import Manager");
  // Disabled beforehand, so that the check after Attach shows that attaching enables it.
  button.setEnabled(false);
  // A small scale keeps timed steps short without making them zero. It is shared by the whole
  // program and set to 0 at the end, after the inner block has destroyed the form.
  TimeSource::SetScale(0.001);
  {
    TForm5 form;
    form.Attach(core, runner, windows, &button);
    EXPECT_TRUE(button.isEnabled());
    button.click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(windows.events.mid(0, 2), QStringList({"hide", "hide"})) << "the consoles go, and stay away while it is shown";

    // Closed: Timer1 gives the console back.
    windows.events.clear();
    // Closing starts Timer1, so the interval is shortened only afterwards; setting it on a running
    // timer restarts it with the new 1 ms. The events were cleared before, so what is waited for
    // can only come from closing.
    form.close();
    form.Timer1().setInterval(1);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !windows.events.isEmpty(); }, 5000));
    EXPECT_EQ(windows.events, QStringList{"restore"});
    // The expected interval goes through TimeSource::Ms as well, because the scale set above
    // applies to it.
    EXPECT_EQ(core.timers.DB_Export.interval(), TimeSource::Ms(100));
    EXPECT_TRUE(core.timers.DB_Import.isSingleShot());
  }
  TimeSource::SetScale(0);
}

}  // namespace
