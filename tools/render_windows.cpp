// Draws Meridane's windows into PNG files, as a real X server shows them:
//
//   render_windows <folder> [skin ...]   the main console (idle view, log view, each page of the
//                                        options panel) and the additional console, once with the
//                                        default look and once with each skin named
//   render_windows --grab <window id> <file.png>
//                                        any window of the display as it is on screen (0: the
//                                        whole screen)
//   render_windows --where <control> ...  where each control lies in its window as the program
//                                        lays it out on this display: one line "<control> x y" (its
//                                        centre, from the window's top left) for a control of the
//                                        main console with its options panel open, or, named
//                                        "manager/<control>", of the export/import manager and,
//                                        named "additional/<control>", of the additional console;
//                                        "panell:<n>" is the options panel's tab n,
//                                        "manager/FileListBox1:<n>" the manager's list row n
//
// The windows come from the program folder ($MERIDANE_HOME); no database server is needed. Where
// the platform has no screen to read (offscreen), the windows are drawn by Qt itself instead.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>

#include "console/forms/additional_console.h"
#include "console/forms/lang_sel.h"
#include "console/forms/main_console.h"
#include "console/forms/program_forms.h"
#include "console/forms/program_seams.h"
#include "core/core.h"
#include "maintenance/batch_runner.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/import_and_export.h"
#include "platform/time_source.h"

namespace {

void Settle(int ms) {
  QDeadlineTimer until(ms);
  while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool OnRealScreen() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool Save(QWidget* window, const QString& file) {
  window->show();
  window->raise();
  if (!QTest::qWaitForWindowExposed(window, 5000)) std::fprintf(stderr, "%s was not shown in time\n", qPrintable(file));
  Settle(300);
  const QPixmap picture = OnRealScreen() ? window->screen()->grabWindow(window->winId()) : window->grab();
  const bool saved = picture.save(file, "PNG");
  std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
  return saved;
}

bool GrabWindow(const QString& id, const QString& file) {
  bool isNumber = false;
  const WId window = id.toULongLong(&isNumber, 0);
  if (!isNumber || !QGuiApplication::primaryScreen()) return false;
  return QGuiApplication::primaryScreen()->grabWindow(window).save(file, "PNG");
}

// The windows as a running console shows them: a few log lines, a local chat and its answer.
void ShowSampleContent(Core& core) {
  core.log.Add(QStringLiteral("A.I. > Starting artificial intelect in online mode.."));
  core.log.Add(QStringLiteral("A.I. > Trying to connect IRC server.."));
  core.log.Add(QStringLiteral("A.I. > IRC server connected."));
  core.log.Add(QStringLiteral("A.I. > Channel: #home joined."));
  core.log.Add(QStringLiteral("A.I. > NLP (Natural Language Processing) preparing process: 1"));
  core.log.Add(QStringLiteral("A.I. > NLP started."));
  core.log.Add(QStringLiteral("A.I. > NLP finished."));
  core.state.NlpCount = 1;
  Seam::Call(core.seams.showCounters, QStringLiteral("NLP COUNT: 1, PROCESSES REMAINING: 0/0"));
  core.chatWindow(QStringLiteral("12:00:00 > Owner : hello"));
  core.chatWindow(QStringLiteral("12:00:01 > MeridaneBOT > Owner : Hello, how are you?"));
  core.log.AddAdditional(QStringLiteral("A.I. > Database connection check: OK"));
}

int Render(const QString& folder, QStringList skins) {
  QDir().mkpath(folder);
  Core core;
  BatchTexts texts;
  ProgramForms forms = CreateProgramForms([&] { return std::make_unique<TForm1>(core, texts); },
                                          [&] { return std::make_unique<TForm2>(core); }, texts);
  auto& console = static_cast<TForm1&>(*forms.Form1);
  auto& additional = static_cast<TForm2&>(*forms.Form2);
  console.SetSkinnedWindows({&additional, forms.Form4.get(), forms.Form5.get(), forms.Form6.get()});
  QObject::connect(&console, &TForm1::SkinChanged, &additional, &TForm2::ShowNormalView);
  FillConsoleSeams(core, console, additional);
  core.timers.SoftTerminator.stop();
  console.ShowReadyControls();
  ShowSampleContent(core);
  auto* panel = console.findChild<QTabWidget*>(QStringLiteral("panell"));
  auto* options = console.findChild<QPushButton*>(QStringLiteral("Button1"));
  auto* skinbox = console.findChild<QComboBox*>(QStringLiteral("Skinbox"));

  bool ok = true;
  skins.prepend(QStringLiteral("Default"));
  for (const QString& skin : skins) {
    core.settings.SetText(QStringLiteral("Skinbox"), skin);
    skinbox->setEditText(skin);
    QMetaObject::invokeMethod(&console, "SkinboxSelect");
    const QString prefix = folder + u'/' + QString(skin).replace(u' ', u'_') + u'-';
    panel->hide();
    options->setText(QStringLiteral("->"));
    console.ShowLogView(false);
    ok &= Save(&console, prefix + QStringLiteral("main-idle.png"));
    console.ShowLogView(true);
    ok &= Save(&console, prefix + QStringLiteral("main-log.png"));
    panel->show();
    options->setText(QStringLiteral("<-"));
    for (int page = 0; page < panel->count(); ++page) {
      panel->setCurrentIndex(page);
      ok &= Save(&console, prefix + QStringLiteral("options-%1.png").arg(page + 1));
    }
    ok &= Save(&additional, prefix + QStringLiteral("additional.png"));
    ok &= Save(forms.Form5.get(), prefix + QStringLiteral("manager.png"));
    forms.Form5->hide();
  }
  return ok ? 0 : 1;
}

// The centre of a control, or of a tab or row of it, in the coordinates of its window.
std::optional<QPoint> CentreOf(QWidget& window, const QString& control) {
  const QString name = control.section(u':', 0, 0);
  const int part = control.section(u':', 1).toInt();
  auto* widget = window.findChild<QWidget*>(name);
  if (!widget) return std::nullopt;
  // A control on a page of the options panel is laid out once its page is shown.
  if (auto* panel = window.findChild<QTabWidget*>(QStringLiteral("panell"))) {
    for (QWidget* page = widget; page; page = page->parentWidget()) {
      if (panel->indexOf(page) >= 0) {
        panel->setCurrentIndex(panel->indexOf(page));
        Settle(100);
        break;
      }
    }
  }
  QRect area = widget->rect();
  // A check box takes clicks on its box and caption only, not on the blank beyond: its box's place.
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    area = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(widget); tabs && control.contains(u':')) {
    widget = tabs->tabBar();
    area = tabs->tabBar()->tabRect(part);
  } else if (auto* list = qobject_cast<QListWidget*>(widget); list && control.contains(u':')) {
    // The rows are as high as the first one, whatever the list holds now.
    if (list->count() == 0) list->addItem(QStringLiteral("row.xpt"));
    const QRect first = list->visualItemRect(list->item(0));
    widget = list->viewport();
    area = first.translated(0, part * first.height());
  }
  return widget->mapTo(&window, area.center());
}

int Where(const QStringList& controls) {
  Core core;
  BatchTexts texts;
  ProgramForms forms = CreateProgramForms([&] { return std::make_unique<TForm1>(core, texts); },
                                          [&] { return std::make_unique<TForm2>(core); }, texts);
  auto& console = static_cast<TForm1&>(*forms.Form1);
  FillConsoleSeams(core, console, static_cast<TForm2&>(*forms.Form2));
  core.timers.SoftTerminator.stop();
  console.ShowReadyControls();
  console.show();
  // The options panel open, as its "->" button leaves it.
  console.findChild<QTabWidget*>(QStringLiteral("panell"))->show();
  console.findChild<QPushButton*>(QStringLiteral("Button1"))->setText(QStringLiteral("<-"));
  forms.Form5->show();
  forms.Form5->Timer1().stop();
  forms.Form2->show();
  (void)QTest::qWaitForWindowExposed(&console, 5000);
  (void)QTest::qWaitForWindowExposed(forms.Form5.get(), 5000);
  (void)QTest::qWaitForWindowExposed(forms.Form2.get(), 5000);
  Settle(300);
  const QHash<QString, QWidget*> windows{{QStringLiteral("manager"), forms.Form5.get()},
                                         {QStringLiteral("additional"), forms.Form2.get()}};
  int missing = 0;
  for (const QString& control : controls) {
    QWidget& window = *windows.value(control.section(u'/', 0, 0), &console);
    const std::optional<QPoint> at = CentreOf(window, control.section(u'/', -1));
    if (!at) {
      std::fprintf(stderr, "no control %s\n", qPrintable(control));
      ++missing;
      continue;
    }
    std::printf("%s %d %d\n", qPrintable(control), at->x(), at->y());
  }
  return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 3 && args.first() == QLatin1String("--grab")) return GrabWindow(args[1], args[2]) ? 0 : 1;
  if (args.size() > 1 && args.first() == QLatin1String("--where")) return Where(args.mid(1));
  if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
    std::fprintf(stderr,
                 "usage: render_windows <folder> [skin ...] | --grab <window id> <file.png> | --where <control> ...\n");
    return 2;
  }
  return Render(args.first(), args.mid(1));
}
