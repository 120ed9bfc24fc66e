// Every window of the program laid out in every look (the default and each skin that ships), read
// as an owner reads it: no text wider than its box, no control on top of or touching another, no
// list shorter than the rows it must show, no scroll bar too short for its arrows, no drop-down
// that hides an entry it has room for, and no message box too narrow for its title.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <memory>
#include <optional>

#include "console/forms/additional_console.h"
#include "console/forms/lang_sel.h"
#include "console/forms/main_console.h"
#include "console/forms/pleasewait.h"
#include "console/forms/program_forms.h"
#include "console/forms/program_seams.h"
#include "core/core.h"
#include "maintenance/batch_runner.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/import_and_export.h"
#include "platform/dialogs.h"
#include "platform/ui/widget_dialogs.h"
#include "settings_test_support.h"

namespace {

// Less room than this between a text and the next control reads as the two running together.
constexpr int kMinGap = 6;

// Lists and memos that must show at least this many rows of text.
struct ListMinimum {
  const char* window;
  const char* list;
  int rows;
};
constexpr ListMinimum kListMinimums[] = {
    {"TForm5", "FileListBox1", 6},
    {"TForm5", "description", 6},
};

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QRect InWindow(const QWidget* widget, const QRect& rect) {
  return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

QString NameOf(const QWidget* widget) {
  QString name = widget->objectName();
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) name = QString::fromLatin1(widget->metaObject()->className());
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) name += " \"" + button->text() + '"';
  if (auto* label = qobject_cast<const QLabel*>(widget)) name += " \"" + label->text() + '"';
  return name;
}

// The controls an owner sees: what is drawn and read, not the containers that arrange them, nor the
// parts a control is made of (a drop-down's edit line, a memo's scroll bars).
bool IsControl(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QProgressBar*>(widget) ||
         qobject_cast<const QTabBar*>(widget) || widget->inherits("RunningText");
}

QList<QWidget*> ControlsOf(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->isWindow() || !IsControl(widget)) continue;
    bool part = false;
    for (QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
      if (IsControl(up)) part = true;
    }
    if (!part) controls << widget;
  }
  return controls;
}

QString PlainText(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// Where a control draws its text (and a check box its box), in its window, with the room its text
// needs beyond what it has, if any.
struct Drawn {
  QRect area;
  int missing = 0;
  bool framed = false;  // a push button: its frame keeps its text apart from its neighbours
};

std::optional<Drawn> TextOf(QWidget* widget) {
  const QFontMetrics metrics = widget->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty() || label->wordWrap()) return std::nullopt;
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // Without word wrap a label asks for the whole of its text, plain or rich.
    const QSize text = label->minimumSizeHint() - (label->size() - room.size());
    const int missing = std::max(0, text.width() - room.width());
    const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                            text.boundedTo(room.size()), room);
    return Drawn{InWindow(label, drawn), missing};
  }
  if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
    auto* button = static_cast<QAbstractButton*>(widget);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
    const QRect mark = button->style()->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
    const QRect room = button->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    const int text = metrics.horizontalAdvance(PlainText(button->text()));
    const int missing = std::max(0, text - room.width());
    QRect drawn = mark;
    if (!button->text().isEmpty()) drawn |= QRect(room.left(), room.top(), std::min(text, room.width()), room.height());
    return Drawn{InWindow(button, drawn & button->rect()), missing};
  }
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    if (button->text().isEmpty()) return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int missing = std::max(0, metrics.horizontalAdvance(PlainText(button->text())) - room.width());
    return Drawn{InWindow(button, button->rect()), missing, true};
  }
  return std::nullopt;
}

// What one look of one window shows wrong, one line each.
QStringList Faults(QWidget* window) {
  QStringList faults;
  const QList<QWidget*> controls = ControlsOf(window);
  QList<QRect> areas;
  QList<bool> texts;
  for (QWidget* control : controls) {
    const std::optional<Drawn> text = TextOf(control);
    if (text && text->missing > 0) {
      faults << QStringLiteral("%1: its text needs %2 px more than its box has").arg(NameOf(control)).arg(text->missing);
    }
    areas << (text ? text->area : InWindow(control, control->rect()));
    texts << (text && !text->framed);
    // Cut off by the box or page it lies on.
    const QRect whole = InWindow(control, control->rect());
    if (QWidget* parent = control->parentWidget(); parent && parent != window) {
      const QRect room = InWindow(parent, parent->rect());
      if (!room.contains(whole)) faults << NameOf(control) + ": reaches out of " + NameOf(parent);
    }
  }
  for (int a = 0; a < controls.size(); ++a) {
    for (int b = a + 1; b < controls.size(); ++b) {
      const QRect& one = areas[a];
      const QRect& other = areas[b];
      const bool rowsMeet = one.top() <= other.bottom() && other.top() <= one.bottom();
      if (!rowsMeet) continue;
      const int gap = std::max(other.left() - one.right(), one.left() - other.right()) - 1;
      if (gap < 0) {
        faults << NameOf(controls[a]) + ": lies on " + NameOf(controls[b]);
      } else if ((texts[a] || texts[b]) && gap < kMinGap) {
        faults << QStringLiteral("%1: %2 px from %3").arg(NameOf(controls[a])).arg(gap).arg(NameOf(controls[b]));
      }
    }
  }
  for (auto* area : window->findChildren<QAbstractScrollArea*>()) {
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
      if (!bar->isVisible()) continue;
      const bool upright = bar->orientation() == Qt::Vertical;
      const int length = upright ? bar->height() : bar->width();
      const int needed = upright ? bar->sizeHint().height() : bar->sizeHint().width();
      if (length < needed) faults << QStringLiteral("%1: scroll bar %2 px long, needs %3").arg(NameOf(area)).arg(length).arg(needed);
    }
  }
  for (const ListMinimum& minimum : kListMinimums) {
    if (window->objectName() != QLatin1String(minimum.window)) continue;
    auto* list = window->findChild<QAbstractScrollArea*>(QLatin1String(minimum.list));
    if (!list) {
      faults << QStringLiteral("no list %1").arg(minimum.list);
      continue;
    }
    int row = list->fontMetrics().lineSpacing();
    if (auto* files = qobject_cast<QListWidget*>(list)) {
      files->addItem(QStringLiteral("row.xpt"));
      row = files->sizeHintForRow(files->count() - 1);
      delete files->takeItem(files->count() - 1);
    }
    const int height = list->viewport()->height();
    if (height < minimum.rows * row)
      faults << QStringLiteral("%1: shows %2 rows of %3 px, needs %4").arg(minimum.list).arg(height / double(row), 0, 'f', 1).arg(row).arg(minimum.rows);
  }
  // A drop-down with room for all its entries shows them all when it opens.
  for (auto* box : window->findChildren<QComboBox*>()) {
    if (!box->isVisible() || box->count() == 0 || box->count() > box->maxVisibleItems()) continue;
    box->showPopup();
    Settle();
    QAbstractItemView* view = box->view();
    int rows = 0;
    for (int i = 0; i < box->count(); ++i) rows += view->sizeHintForRow(i);
    if (view->viewport()->height() < rows)
      faults << QStringLiteral("%1: its list is %2 px high for %3 entries of %4 px").arg(NameOf(box)).arg(view->viewport()->height()).arg(box->count()).arg(rows / box->count());
    box->hidePopup();
    Settle();
  }
  return faults;
}

struct WindowLayoutTest : SettingsFolderTest {
  Core core;
  BatchTexts texts;
  std::optional<ProgramForms> forms;
  TForm1* console = nullptr;
  TForm2* additional = nullptr;

  void SetUp() override {
    SettingsFolderTest::SetUp();
    // The skins and the list of them, as a fresh program folder has them.
    QDir().mkpath(Paths::SkinsDir());
    const QDir shipped(QStringLiteral(MERIDANE_PROGRAM_DIR "/Skins"));
    for (const QString& skin : shipped.entryList({"*.zip"}, QDir::Files)) {
      ASSERT_TRUE(QFile::copy(shipped.filePath(skin), Paths::SkinsDir() + '/' + skin));
      skins << QFileInfo(skin).completeBaseName();
    }
    ASSERT_GE(skins.size(), 2);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MERIDANE_SOURCE_DIR "/resources/program/Main/SkinContent.dat"),
                            Paths::MainDir() + "/SkinContent.dat"));
    forms.emplace(CreateProgramForms([this] { return std::make_unique<TForm1>(core, texts); },
                                     [this] { return std::make_unique<TForm2>(core); }, texts));
    console = static_cast<TForm1*>(forms->Form1.get());
    additional = static_cast<TForm2*>(forms->Form2.get());
    JoinSkinnedWindows(*forms);
    FillConsoleSeams(core, *console, *additional);
    core.timers.SoftTerminator.stop();
    forms->Form5->Timer1().stop();
    console->ShowReadyControls();
  }
  void TearDown() override {
    forms.reset();
    SettingsFolderTest::TearDown();
  }

  void Wear(const QString& skin) {
    core.settings.SetText(QStringLiteral("Skinbox"), skin);
    auto* skinbox = console->findChild<QComboBox*>(QStringLiteral("Skinbox"));
    skinbox->setEditText(skin);
    QMetaObject::invokeMethod(console, "SkinboxSelect");
    Settle();
  }

  // Each view of each window in the look worn now, with what it shows wrong.
  QStringList FaultsOfEveryWindow(const QString& look) {
    QStringList faults;
    const auto note = [&](const QString& view, QWidget* window) {
      window->show();
      Settle();
      for (const QString& fault : Faults(window)) faults << look + " / " + view + ": " + fault;
    };
    auto* panel = console->findChild<QTabWidget*>(QStringLiteral("panell"));
    auto* options = console->findChild<QPushButton*>(QStringLiteral("Button1"));
    panel->hide();
    console->ShowLogView(false);
    note("main console, idle", console);
    console->ShowLogView(true);
    note("main console, log", console);
    panel->show();
    options->setText(QStringLiteral("<-"));
    for (int page = 0; page < panel->count(); ++page) {
      panel->setCurrentIndex(page);
      note("options page \"" + panel->tabText(page) + '"', console);
    }
    panel->hide();
    console->hide();
    const QList<std::pair<QString, QWidget*>> others{{"additional console", additional},
                                                     {"please-wait window", forms->Form3.get()},
                                                     {"backup file box", forms->Form4.get()},
                                                     {"export/import manager", forms->Form5.get()},
                                                     {"language selection", forms->Form6.get()}};
    for (const auto& [view, window] : others) {
      note(view, window);
      window->hide();
    }
    return faults;
  }

  QStringList skins;
};

TEST_F(WindowLayoutTest, EveryWindowInEveryLookShowsAllItHolds) {
  QStringList faults = FaultsOfEveryWindow(QStringLiteral("Default"));
  for (const QString& skin : skins) {
    Wear(skin);
    faults << FaultsOfEveryWindow(skin);
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n  " << faults.join("\n  ").toStdString();
}

// A check box's box has corners, so that it never reads as a radio button: its top left corner is
// drawn, not left in the colour around it.
TEST_F(WindowLayoutTest, CheckBoxesAreSquareInEveryLook) {
  QStringList round;
  const auto look = [&](const QString& name) {
    console->show();
    auto* panel = console->findChild<QTabWidget*>(QStringLiteral("panell"));
    panel->show();
    panel->setCurrentIndex(0);
    Settle();
    auto* box = console->findChild<QCheckBox*>(QStringLiteral("CheckBox17"));
    ASSERT_TRUE(box && box->isVisible());
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect mark = InWindow(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
    const QImage picture = console->grab().toImage();
    const QColor corner = picture.pixelColor(mark.topLeft());
    const QColor around = picture.pixelColor(mark.left() - 2, mark.center().y());
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.02f; };
    if (near(corner.redF(), around.redF()) && near(corner.greenF(), around.greenF()) && near(corner.blueF(), around.blueF()))
      round << name;
  };
  look(QStringLiteral("Default"));
  for (const QString& skin : skins) {
    Wear(skin);
    look(skin);
  }
  EXPECT_TRUE(round.isEmpty()) << "round check boxes in: " << round.join(", ").toStdString();
}

// The window manager writes the title above the box in its own, often larger, print beside its
// buttons; a box as narrow as its text cuts a long title to its first letter.
TEST_F(WindowLayoutTest, AMessageBoxIsWideEnoughForItsTitle) {
  qunsetenv("MERIDANE_UNATTENDED");
  WidgetDialogs frontend;
  Dialogs::SetFrontend(&frontend);
  Dialogs::SetApplicationTitle(QStringLiteral("T.E.L.V™ Zodozade Meridane™"));
  int width = 0;
  int needed = 0;
  QStringList faults;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    // The title, the window's icon before it and three buttons after it.
    needed = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 4 * 32;
    width = box->width();
    faults = Faults(box);
    box->done(0);
  });
  Dialogs::Message(QStringLiteral("Restore error!"));
  Dialogs::SetFrontend(nullptr);
  Dialogs::SetApplicationTitle({});
  qputenv("MERIDANE_UNATTENDED", "1");
  ASSERT_GT(needed, 0) << "no message box came up";
  EXPECT_GE(width, needed);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n  ").toStdString();
}

}  // namespace
