/*
 * Connects the main window's widgets, tray menu and timers to engine functions that work on the
 * shared Core, and shows what the engine reports back. The constructor sets up the tray, the
 * seams, the log sinks and the signal connections first, and then lets FormCreate run the creation
 * steps against them. After that a click goes to an engine function, and results return through
 * the Show... methods, SetRunningControls, the seams and the log sinks. Core holds lambdas that
 * capture this window, so it must outlive the window, and the destructor takes them back.
 */
#include "console/forms/main_console.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "console/bot_nicknames.h"
#include "console/console_close.h"
#include "console/console_pause.h"
#include "console/forms/console_tray.h"
#include "console/forms/help_line_binding.h"
#include "console/forms/log_memo_feed.h"
#include "console/forms/memo_look.h"
#include "console/forms/option_binding.h"
#include "platform/ui/running_text.h"
#include "console/startup_chain.h"
#include "console/startup_state.h"
#include "core/core.h"
#include "irc/irc_connection.h"
#include "platform/error_guard.h"
#include "platform/irc/irc_client.h"
#include "platform/program_folder.h"
#include "ui_main_console.h"

namespace {

constexpr int kLogFontSize = 8;
const QString kPauseCaption = QStringLiteral("Pause Artificial Intelect");
const QString kResumeCaption = QStringLiteral("Resume Artificial Intelect");

// Lime leaves the switch and shares the final return with any value outside the enumerators, so
// every path yields a colour. Without a default label, a compiler can still warn when a new
// enumerator is not handled.
QColor ColourOf(LogColour colour) {
  switch (colour) {
    case LogColour::Red:
      return {255, 0, 0};
    case LogColour::Green:
      return {0, 128, 0};
    case LogColour::Blue:
      return {0, 0, 255};
    case LogColour::Lime:
      break;
  }
  return {0, 255, 0};
}

}  // namespace

TForm1::TForm1(Core& core, BatchTexts& batchTexts, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1), core_(core), reactions_(core.settings, core.seams), update_(core) {
  ui->setupUi(this);
  // The window is as high as what it shows: the options panel makes it grow and shrink.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  const QIcon icon(Paths::Icon(QStringLiteral("original.ico")));
  setWindowIcon(icon);
  ui->Image1->setPixmap(icon.pixmap(32, 32));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // The name selector keeps the black background to Shape1 itself, while the QLabel rule reaches
  // the labels inside it.
  ui->Shape1->setStyleSheet(
      QStringLiteral("QFrame#Shape1 { background-color: black; } QLabel { color: #00ff00; font-weight: bold; }"));
  SetMemoLook(ui->output, ColourOf(LogColour::Lime), kLogFontSize);
  QPalette strip = ui->RunningText1->palette();
  strip.setColor(QPalette::Window, Qt::white);
  strip.setColor(QPalette::WindowText, Qt::black);
  ui->RunningText1->setPalette(strip);

  // The tray must exist before the connections below and before FormCreate: ShowReadyControls,
  // ShowPauseState and SetRunningControls use tray_ without testing it for null.
  tray_ = new ConsoleTray(*this);
  BindOptionControls(this, core_.settings, false);
  core_.seams.isMainConsoleActive = [this] { return isActiveWindow(); };
  core_.seams.showSecurityKey = [this](const QString& caption) { ShowSecurityKey(caption); };
  core_.seams.showCounters = [this](const QString& caption) { ui->Label9->setText(caption); };
  // The feed is a child of the memo and is destroyed with it. The sinks keep its bare pointer, so
  // they have to be emptied before the memo goes.
  LogMemoFeed* log = LogMemoFeed::Of(ui->output);
  core_.log.SetOutputSink([log](const QString& line) { log->Append(line); });
  core_.log.SetClearSink([log] { log->Clear(); });
  core_.log.SetColourSink([this](LogColour colour) { SetLogColour(colour); });

  const std::pair<const char*, void (TForm1::*)()> clickHandlers[] = {
      {OptionKey(Option::ProcessPublic), &TForm1::CheckBox6Click},   {OptionKey(Option::AnswerPublic), &TForm1::CheckBox5Click},
      {OptionKey(Option::LatvianMode), &TForm1::CheckBox9Click},   {OptionKey(Option::ProtectContextualData), &TForm1::CheckBox25Click},
      {OptionKey(Option::AllowLonelyTalking), &TForm1::CheckBox10Click}, {OptionKey(Option::TestMode), &TForm1::CheckBox33Click},
      {OptionKey(Option::IgnoreAdminRepetitions), &TForm1::CheckBox49Click}, {OptionKey(Option::AutomaticStartup), &TForm1::CheckBox19Click},
  };
  // An option's key is also the object name of its check box. The clicked signal comes from a
  // click, not from setChecked, so a value set by code does not run these handlers.
  for (const auto& [box, handler] : clickHandlers) {
    connect(findChild<QCheckBox*>(QLatin1String(box)), &QCheckBox::clicked, this, handler);
  }
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(ui->SXSkinButton1, &QPushButton::clicked, this, &TForm1::SXSkinButton1Click);
  // A text edit receives its mouse events on its viewport, so a filter on the memo itself would
  // miss the double click.
  ui->output->viewport()->installEventFilter(this);

  // The activated signal reports the user's choice, even when the same entry is picked again.
  // Changing the index from code does not emit it.
  auto* skinbox = findChild<QComboBox*>(OptionKey(Option::ConsoleSkin));
  connect(skinbox, &QComboBox::activated, this, &TForm1::SkinboxSelect);
  auto* inickname = findChild<QComboBox*>(OptionKey(Option::Nickname));
  nickPopup_ = new QMenu(this);
  nickPopup_->setObjectName(QStringLiteral("NickPopup"));
  nickPopup_->addAction(QStringLiteral("Add Entry"), this, &TForm1::AddEntry1Click)->setObjectName("AddEntry1");
  nickPopup_->addAction(QStringLiteral("Remove Entry"), this, &TForm1::RemoveEntry1Click)->setObjectName("RemoveEntry1");
  inickname->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(inickname, &QWidget::customContextMenuRequested, this,
          [this, inickname](const QPoint& at) { nickPopup_->popup(inickname->mapToGlobal(at)); });
  // lineEdit() is null unless the box is editable, so the nickname box has to stay editable for
  // this line to work.
  inickname->lineEdit()->installEventFilter(this);
  connect(inickname, &QComboBox::activated, this, &TForm1::inicknameClick);

  // Start shares the button's slot. Stop and Pause do not: the tray's Stop also ends a timer, and
  // its Pause passes true to PauseOrResume where Button3Click leaves the default.
  connect(tray_, &ConsoleTray::StartRequested, this, &TForm1::BitBtn1Click);
  connect(tray_, &ConsoleTray::StopRequested, this, &TForm1::StopArtificialIntelect1Click);
  connect(tray_, &ConsoleTray::PauseRequested, this, [this] {
    Platform::Guarded("PauseArtificialIntelect1Click", [this] { PauseOrResume(core_, true); });
  });
  connect(tray_, &ConsoleTray::ShowConsoleRequested, this, &TForm1::ShowFromTray);
  connect(tray_, &ConsoleTray::AdditionalConsoleRequested, this, &TForm1::SXSkinButton1Click);
  // Going through close() brings the tray's Exit to closeEvent, so FormClose runs as it does for
  // the window's own close button.
  connect(tray_, &ConsoleTray::ExitRequested, this, &TForm1::close);

  // The timers belong to Core and can go on after this window is gone. Naming the window as
  // context object makes Qt drop these connections when it is destroyed.
  ConsoleTimers& timers = core_.timers;
  connect(&timers.Iconic, &QTimer::timeout, this, [this] { Platform::Guarded("IconicTimer", [this] { IconicTimer(core_); }); });
  connect(&timers.UptimeOnline, &QTimer::timeout, this, [this] {
    Platform::Guarded("UptimeOnlineTimer", [this] { ui->Label12->setText(UptimeOnlineTimer(core_, clock_)); });
  });
  // The binding makes the window its parent, so Qt deletes it with the window and no pointer is
  // kept.
  new HelpLineBinding(*this, HelpLine::Window::MainConsole, *ui->RunningText1, timers.scroolhelp,
                      [this] { return core_.Part<StartupState>().OptionsPanelOpen; });

  // The tray's hint follows the link and the server it names.
  if (core_.irc) {
    connect(core_.irc, &IrcClient::Connected, this, &TForm1::ShowTrayHint);
    connect(core_.irc, &IrcClient::Disconnected, this, &TForm1::ShowTrayHint);
  }
  connect(&core_.settings, &Settings::Changed, this, [this](const QString& name) {
    if (name == OptionKey(Option::IrcServer)) ShowTrayHint();
    if (name == OptionKey(Option::BrenholtAddress)) update_.serverlinkChange();
  });

  update_.view.showProgressBar = [this](bool shown) { ui->ProgressBar->setVisible(shown); };
  update_.view.setProgress = [this](qint64 maximum, qint64 position) {
    // An update is far below the bar's int range; an unknown size shows the busy bar.
    ui->ProgressBar->setMaximum(int(std::clamp<qint64>(maximum, 0, std::numeric_limits<int>::max())));
    // The maximum has to be set first, because the position is limited to what the bar now holds.
    // With maximum 5000 and position 6000 the bar shows 5000; with maximum -1 and position 700
    // both become 0.
    ui->ProgressBar->setValue(int(std::clamp<qint64>(position, 0, ui->ProgressBar->maximum())));
  };
  update_.view.hideOptionsPanel = [this] { ui->panell->hide(); };
  update_.view.closeMainConsole = [this] { close(); };
  connect(findChild<QPushButton*>(QStringLiteral("SXSkinButton19")), &QPushButton::clicked, this,
          &TForm1::SXSkinButton19Click);
  InstallUpdateHandlers(core_, update_);

  // Creation runs once the seams, sinks and option bindings are in place, so what it logs or
  // changes can already reach the widgets.
  FormCreate(batchTexts);
  // Only the owner's change of page plays the sound, not the page the settings brought along.
  connect(ui->panell, &QTabWidget::currentChanged, this, &TForm1::panellChange);
  ShowTrayHint();
  FocusA();
}

// These lambdas refer to this window or its memo, and Core would call into freed memory if it used
// them later. They are emptied while the widgets still exist; delete ui frees just the struct of
// pointers, and the widgets follow in the base destructor.
TForm1::~TForm1() {
  core_.seams.isMainConsoleActive = nullptr;
  core_.seams.showSecurityKey = nullptr;
  core_.seams.showCounters = nullptr;
  core_.log.SetOutputSink({});
  core_.log.SetClearSink({});
  core_.log.SetColourSink({});
  delete ui;
}

// Makes Start available again, which SetRunningControls(false) does not do. Pause and Stop are
// left as they are.
void TForm1::ShowReadyControls() {
  ui->BitBtn1->setEnabled(true);
  ui->Button3->setText(kPauseCaption);
  tray_->PauseItem()->setText(kPauseCaption);
  tray_->StartItem()->setEnabled(true);
  // The casts give the list one element type; three different widget classes would not deduce one.
  for (QWidget* shown : {static_cast<QWidget*>(ui->Label9), static_cast<QWidget*>(ui->Label12),
                         static_cast<QWidget*>(ui->RunningText1)})
    shown->setVisible(true);
  // repaint() draws at once, where update() would wait for the event loop. The change is therefore
  // seen even if the caller keeps the GUI thread busy afterwards.
  repaint();
}

// The log and the help line take turns: showing one view hides the other.
void TForm1::ShowLogView(bool shown) {
  ui->Shape1->setVisible(shown);
  ui->output->setVisible(shown);
  ui->RunningText1->setVisible(!shown);
  repaint();
}

// The caption names what the next click does, so a paused bot offers Resume. The button and the
// tray item are changed together to stay in step.
void TForm1::ShowPauseState(bool paused) {
  ui->Button3->setText(paused ? kResumeCaption : kPauseCaption);
  tray_->PauseItem()->setText(paused ? kResumeCaption : kPauseCaption);
  core_.log.SetColour(paused ? LogColour::Blue : LogColour::Lime);
  repaint();
}

// The two directions are not mirror images. Running disables Start and enables Pause and Stop;
// stopping disables Pause and Stop but leaves Start disabled until ShowReadyControls is called.
void TForm1::SetRunningControls(bool running) {
  if (running) {
    ui->BitBtn1->setEnabled(false);
    tray_->StartItem()->setEnabled(false);
  } else {
    core_.log.SetColour(LogColour::Lime);
  }
  for (QPushButton* button : {ui->Button3, ui->Button2}) button->setEnabled(running);
  for (QAction* item : {tray_->PauseItem(), tray_->StopItem()}) item->setEnabled(running);
}

void TForm1::ShowSecurityKey(const QString& caption) {
  if (auto* label = findChild<QLabel*>(QStringLiteral("Label10"))) label->setText(caption);
  // What was typed for the previous key is dropped, so it cannot be left standing beside the new
  // caption.
  if (auto* field = findChild<QLineEdit*>(QStringLiteral("Edit1"))) field->clear();
}

void TForm1::ShowFromTray() {
  tray_->ShowConsole();
  FocusA();
  // Activation is a request that the window system may refuse or carry out later, so the window
  // can still be inactive here even though it was just shown.
  if (!isActiveWindow()) PlayConsoleSound(core_, QStringLiteral("tray.wav"));
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, such as a return from the tray, leave the window where the user moved it.
  if (placed_) return;
  placed_ = true;
  // Subtracting the window's own centre turns the screen's centre into a top-left corner. For a
  // 1920 by 1040 area at the origin and a 600 by 400 window, (959, 519) minus (299, 199) gives
  // (660, 320).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Button4, the tray's Exit and the updater's closeMainConsole all call close() and arrive here,
  // so the closing work has one place and runs before the program is told to quit.
  Platform::Guarded("FormClose", [this] { FormClose(); });
  event->accept();
  // Closing the main console ends the program, also while the console is hidden in the tray or
  // behind a job: Qt's own last-window rule counts only windows that are shown.
  QCoreApplication::quit();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == ui->output->viewport()) outputDblClick();
    if (auto* inickname = findChild<QComboBox*>(OptionKey(Option::Nickname)); inickname && watched == inickname->lineEdit())
      inicknameDblClick();
  }
  // The double click is not consumed: the base filter lets it pass, so the memo and the line edit
  // still react to it in their own way.
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormCreate(BatchTexts& texts) {
  MainConsoleCreate(core_, texts, [this] { ShowCreationView(); }, [this] { LoadSkin(); });
}

void TForm1::ShowCreationView() {
  ui->Shape1->hide();
  ui->output->hide();
  ui->panell->hide();
  ui->RunningText1->hide();
  ui->ProgressBar->hide();
  ui->output->clear();
  ui->Label9->setText(QStringLiteral("NLP COUNT: 0, PROCESSES REMAINING: 0/0"));
  repaint();
}

// A skin that cannot be read is reported and the console keeps the default look; its creation goes
// on, so the start-up chain still runs.
void TForm1::LoadSkin() {
  try {
    skin_.Load(core_.settings.Text(Option::ConsoleSkin));
  } catch (const std::exception& error) {
    Platform::ReportHandlerError("FormCreate", QString::fromUtf8(error.what()));
  }
  // The catch surrounds just the loading, so this line also runs after a failure.
  setStyleSheet(skin_.StyleSheet());
}

void TForm1::FormClose() {
  CloseMainConsole(core_.settings, core_.seams, [this] { repaint(); });
}

void TForm1::SetLogColour(LogColour colour) { SetMemoColour(ui->output, ColourOf(colour)); }

void TForm1::FocusA() { ui->SXSkinButton1->setFocus(); }

void TForm1::ShowNicknames() {
  auto* inickname = findChild<QComboBox*>(OptionKey(Option::Nickname));
  // Clearing and refilling changes the edit text several times. Blocked signals keep listeners on
  // the box from taking those passing texts for a new nickname.
  const QSignalBlocker quiet(inickname);
  inickname->clear();
  inickname->addItems(nicknames_);
  // Refilling an empty box selects its first entry, so the nickname from the settings is put back
  // last. With the list A, B and the setting C, the text goes from empty to A and ends as C,
  // though C is not in the list.
  inickname->setEditText(core_.settings.Text(Option::Nickname));
}

void TForm1::ShowTrayHint() { tray_->SetHint(TrayHintText(core_)); }

void TForm1::CheckBox6Click() { reactions_.CheckBox6Click(); }
void TForm1::CheckBox5Click() { reactions_.CheckBox5Click(); }
void TForm1::CheckBox9Click() { reactions_.CheckBox9Click(); }
void TForm1::CheckBox25Click() { reactions_.CheckBox25Click(); }
void TForm1::CheckBox10Click() { reactions_.CheckBox10Click(); }
void TForm1::CheckBox33Click() { reactions_.CheckBox33Click(); }
void TForm1::CheckBox49Click() { reactions_.CheckBox49Click(); }
void TForm1::CheckBox19Click() { reactions_.CheckBox19Click(); }

void TForm1::BitBtn1Click() { Platform::Guarded("BitBtn1Click", [this] { StartAI(core_); }); }
void TForm1::Button2Click() { Platform::Guarded("Button2Click", [this] { StopAI(core_); }); }

void TForm1::StopArtificialIntelect1Click() {
  Platform::Guarded("StopArtificialIntelect1Click", [this] {
    StopAI(core_);
    core_.timers.irc_ccheck.stop();
  });
}

void TForm1::SXSkinButton19Click() {
  Platform::Guarded("SXSkinButton19Click", [this] { update_.SXSkinButton19Click(); });
}

void TForm1::Button3Click() {
  FocusA();
  Platform::Guarded("Button3Click", [this] { PauseOrResume(core_); });
}

void TForm1::Button1Click() {
  FocusA();
  Platform::Guarded("Button1Click", [this] {
    // The open state is kept in Core, where the help line reads it too, and not taken from the
    // panel's visibility. Zero opens the panel and turns the button to "<-"; any other value
    // closes it and turns the button to "->".
    if (core_.Part<StartupState>().OptionsPanelOpen == 0) {
      QStringList items = nicknames_;
      OpenOptionsPanel(core_, items);
      // The engine works on a copy, which is taken over only after it returns. If it throws, the
      // list, the panel and the button stay unchanged.
      nicknames_ = items;
      ShowNicknames();
      ui->panell->show();
      ui->Button1->setText(QStringLiteral("<-"));
    } else {
      ui->panell->hide();
      ui->Button1->setText(QStringLiteral("->"));
      CloseOptionsPanel(core_);
    }
  });
}

void TForm1::Button4Click() { close(); }

void TForm1::Button5Click() {
  tray_->HideConsole();
  PlayConsoleSound(core_, QStringLiteral("tray.wav"));
}

void TForm1::SXSkinButton1Click() {
  PlayConsoleSound(core_, QStringLiteral("tray.wav"));
  emit AdditionalConsoleRequested();
}

void TForm1::panellChange() {
  PlayConsoleSound(core_, QStringLiteral("tray.wav"));
  FocusA();
}

void TForm1::outputDblClick() {
  FocusA();
  // The leading :: is needed because inside the class this method hides the engine function of the
  // same name. The nickname handlers below use it for the same reason.
  const bool shown = ::outputDblClick(core_);
  ui->output->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Every skinned window wears the chosen skin, this one first; a skin that cannot be read changes
// none of them.
void TForm1::SkinboxSelect() {
  Platform::Guarded("SkinboxSelect", [this] {
    // The name comes from the settings, not from the box, so the new choice must already be stored
    // there. Loading comes before the first style sheet is set, which is why a failure leaves the
    // windows alone.
    skin_.Load(core_.settings.Text(Option::ConsoleSkin));
    setStyleSheet(skin_.StyleSheet());
    // A QPointer turns null when its window is destroyed, so a window that has gone is skipped.
    // The signal follows the loop, and its listeners find the new skin already applied.
    for (const QPointer<QWidget>& window : skinned_)
      if (window) window->setStyleSheet(skin_.StyleSheet());
    emit SkinChanged();
  });
}

void TForm1::AddEntry1Click() {
  Platform::Guarded("AddEntry1Click", [this] {
    // A failing statement leaves the box's list as it was.
    QStringList items = nicknames_;
    ::AddEntry1Click(core_, items);
    nicknames_ = items;
    // The box is rebuilt from nicknames_, so the new list has to be stored first.
    ShowNicknames();
  });
}

void TForm1::RemoveEntry1Click() {
  Platform::Guarded("RemoveEntry1Click", [this] {
    // A failing statement leaves the box's list as it was.
    QStringList items = nicknames_;
    ::RemoveEntry1Click(core_, items);
    nicknames_ = items;
    ShowNicknames();
  });
}

void TForm1::inicknameDblClick() {
  Platform::Guarded("inicknameDblClick", [this] { ::inicknameDblClick(core_); });
}

void TForm1::inicknameClick() {
  Platform::Guarded("inicknameClick", [this] { ::inicknameClick(core_); });
}
