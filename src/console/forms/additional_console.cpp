#include "console/forms/additional_console.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include "console/forms/log_memo_feed.h"
#include "console/forms/memo_look.h"
#include "console/forms/option_binding.h"
#include "console/local_input.h"
#include "core/core.h"
#include "platform/error_guard.h"
#include "ui_additional_console.h"

namespace {

constexpr int kNormalFontSize = 7;
constexpr int kFullScreenFontSize = 14;
const QColor kRunningColour(0, 255, 0);
const QColor kPausedColour(0, 0, 255);

// Qt's combo box has no simple style of its own: the simple style is the input line without its
// drop-down button.
const QString kSimpleStyle = QStringLiteral(
    "QComboBox::drop-down { width: 0px; border: none; } QComboBox::down-arrow { image: none; }");

}  // namespace

TForm2::TForm2(Core& core, QWidget* parent) : QWidget(parent), ui(new Ui::TForm2), core_(core) {
  ui->setupUi(this);
  // Closing only hides this window; the program ends with the main console.
  setAttribute(Qt::WA_QuitOnClose, false);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, kRunningColour);
  setPalette(colours);
  setAutoFillBackground(true);
  SetMemoLook(ui->output, kRunningColour, kNormalFontSize);
  SetMemoLook(ui->chat_window, kRunningColour, kNormalFontSize);
  ui->ComboBox1->setStyleSheet(kSimpleStyle);
  // The history is a list to pick from: Qt's editable combo box would complete the typed text from
  // it, and Enter would then send a line the owner never typed.
  ui->ComboBox1->setCompleter(nullptr);

  // The window opens on the chat memo.
  ui->output->clear();
  ui->chat_window->clear();
  ShowChat(true);

  core_.settings.LoadAdditionalConsoleOptions();
  core_.settings.LoadLocalInputHistory();
  BindOptionControls(this, core_.settings, true);
  ShowHistory();
  ui->ComboBox1->setEditText(QString());
  connect(&core_.settings, &Settings::ListChanged, this, [this](const QString& name) {
    if (name == QLatin1String("TForm2.ComboBox1")) ShowHistory();
  });
  QAbstractItemModel* entries = ui->ComboBox1->model();
  connect(entries, &QAbstractItemModel::rowsInserted, this, &TForm2::TakeHistory);
  connect(entries, &QAbstractItemModel::rowsRemoved, this, &TForm2::TakeHistory);
  connect(entries, &QAbstractItemModel::dataChanged, this, &TForm2::TakeHistory);

  LogMemoFeed* chat = LogMemoFeed::Of(ui->chat_window);
  LogMemoFeed* log = LogMemoFeed::Of(ui->output);
  core_.chatWindow = [chat](const QString& line) { chat->Append(line); };
  core_.log.SetAdditionalSink([log](const QString& line) { log->Append(line); });

  // The combo box is its line's focus proxy: a key the owner presses goes to the combo box, which
  // hands it to the line by a direct call that passes no event filter. So Enter is caught on the
  // combo box; the line's own filter still serves events sent to the line itself.
  ui->ComboBox1->installEventFilter(this);
  ui->ComboBox1->lineEdit()->installEventFilter(this);
  ui->output->viewport()->installEventFilter(this);
  ui->chat_window->viewport()->installEventFilter(this);
  connect(ui->SXSkinButton1, &QPushButton::clicked, this, &TForm2::SXSkinButton1Click);
  connect(ui->SXSkinButton2, &QPushButton::clicked, this, &TForm2::SXSkinButton2Click);
  connect(ui->SXSkinButton3, &QPushButton::clicked, this, &TForm2::SXSkinButton3Click);
  connect(ui->SXSkinButton4, &QPushButton::clicked, this, &TForm2::SXSkinButton4Click);
  connect(ui->CheckBox1, &QCheckBox::clicked, this, &TForm2::CheckBox1Click);
  connect(ui->CheckBox2, &QCheckBox::clicked, this, &TForm2::CheckBox2Click);
}

TForm2::~TForm2() {
  core_.chatWindow = nullptr;
  core_.log.SetAdditionalSink({});
  delete ui;
}

void TForm2::ShowPauseState(bool paused) {
  for (QPlainTextEdit* memo : {ui->output, ui->chat_window})
    SetMemoColour(memo, paused ? kPausedColour : kRunningColour);
}

void TForm2::ShowNormalView() {
  showNormal();
  ShowFullScreenView(false);
}

void TForm2::ShowLocalChat() {
  ShowChat(true);
  show();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->ComboBox1 || watched == ui->ComboBox1->lineEdit()) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ComboBox1KeyPress();
        return true;
      }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched != ui->ComboBox1) {
      ComboBox1DblClick();
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == ui->output->viewport()) outputDblClick();
    if (watched == ui->chat_window->viewport()) chat_windowDblClick();
  }
  return QWidget::eventFilter(watched, event);
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TForm2::closeEvent(QCloseEvent* event) {
  Platform::Guarded("FormClose", [this] { CloseAdditionalConsole(core_); });
  event->accept();
}

void TForm2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) LocalChatTraySound(core_);
}

// Maximising or restoring the window, by the button or otherwise, switches the view with it.
void TForm2::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) ShowFullScreenView(windowState() & Qt::WindowMaximized);
}

void TForm2::SXSkinButton1Click() {
  LocalChatTraySound(core_);
  close();
}

void TForm2::SXSkinButton2Click() {
  FocusInput();
  LocalChatTraySound(core_);
  ShowChat(false);
}

void TForm2::SXSkinButton3Click() {
  FocusInput();
  LocalChatTraySound(core_);
  ShowChat(true);
}

void TForm2::SXSkinButton4Click() {
  FocusInput();
  const bool full = AdditionalFullScreen == 0;
  if (full)
    showMaximized();
  else
    showNormal();
  ShowFullScreenView(full);
}

void TForm2::CheckBox1Click() { FocusInput(); }

void TForm2::CheckBox2Click() {
  FocusInput();
  if (!isActiveWindow() || ui->CheckBox2->isChecked()) return;
  if (ConfirmLocalHistoryOff(core_)) ui->ComboBox1->setEditText(QString());
}

void TForm2::ComboBox1KeyPress() {
  const QString text = ui->ComboBox1->currentText();
  if (text.isEmpty()) return;
  ShowChat(true);
  const bool wasPaused = core_.state.Paused == 1;
  Platform::Guarded("ComboBox1KeyPress", [&] { SubmitLocalInput(core_, text); });
  if (wasPaused && core_.state.Paused == 0) ShowPauseState(false);
  ui->ComboBox1->setEditText(QString());
}

void TForm2::ComboBox1DblClick() {
  AdditionalInputDropDown = AdditionalInputDropDown == 0 ? 1 : 0;
  ui->ComboBox1->setStyleSheet(AdditionalInputDropDown ? QString() : kSimpleStyle);
}

void TForm2::outputDblClick() {
  FocusInput();
  ToggleScrollBar(ui->output, AdditionalOutputScroll);
}

void TForm2::chat_windowDblClick() {
  FocusInput();
  ToggleScrollBar(ui->chat_window, AdditionalChatScroll);
}

void TForm2::ShowHistory() {
  showingHistory_ = true;
  const QString typed = ui->ComboBox1->currentText();
  ui->ComboBox1->clear();
  ui->ComboBox1->addItems(core_.settings.LocalInputHistory());
  ui->ComboBox1->setEditText(typed);
  showingHistory_ = false;
}

// The input line's entries are the history the main console saves when it closes.
void TForm2::TakeHistory() {
  if (showingHistory_) return;
  QStringList items;
  for (int i = 0; i < ui->ComboBox1->count(); ++i) items += ui->ComboBox1->itemText(i);
  core_.settings.SetLocalInputHistory(items);
}

void TForm2::ShowChat(bool chat) {
  ui->output->setVisible(!chat);
  ui->chat_window->setVisible(chat);
}

void TForm2::ToggleScrollBar(QPlainTextEdit* memo, int& flag) {
  if (flag == 0) {
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    flag = 1;
  } else {
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flag = 0;
    LogMemoFeed::Of(memo)->Append(QStringLiteral(" "));
  }
}

void TForm2::ShowFullScreenView(bool full) {
  AdditionalFullScreen = full ? 1 : 0;
  for (QPlainTextEdit* memo : {ui->output, ui->chat_window})
    SetMemoFontSize(memo, full ? kFullScreenFontSize : kNormalFontSize);
  ui->SXSkinButton4->setText(full ? QStringLiteral("VIEW NORMAL") : QStringLiteral("VIEW FULLSCREEN"));
}

void TForm2::FocusInput() { ui->ComboBox1->setFocus(); }
