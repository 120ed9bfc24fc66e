#include "console/forms/main_console.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

#include "console/console_close.h"
#include "console/console_pause.h"
#include "console/forms/console_tray.h"
#include "console/forms/option_binding.h"
#include "console/startup_chain.h"
#include "console/startup_state.h"
#include "core/core.h"
#include "irc/irc_connection.h"
#include "platform/error_guard.h"
#include "ui_main_console.h"

namespace {

const QColor kRunningColour(0, 255, 0);
const QColor kPausedColour(0, 0, 255);
const QString kPauseCaption = QStringLiteral("Pause Artificial Intelect");
const QString kResumeCaption = QStringLiteral("Resume Artificial Intelect");

}  // namespace

TForm1::TForm1(Core& core, BatchTexts& batchTexts, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1), core_(core), reactions_(core.settings, core.seams) {
  ui->setupUi(this);
  tray_ = new ConsoleTray(*this);
  BindOptionControls(this, core_.settings, false);
  core_.seams.isMainConsoleActive = [this] { return isActiveWindow(); };
  core_.seams.showSecurityKey = [this](const QString& caption) { ShowSecurityKey(caption); };
  core_.log.SetOutputSink([this](const QString& line) { ui->output->appendPlainText(line); });
  core_.log.SetClearSink([this] { ui->output->clear(); });

  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  ui->output->setFont(font);
  QPalette colours = ui->output->palette();
  colours.setColor(QPalette::Base, Qt::black);
  ui->output->setPalette(colours);
  SetLogColour(kRunningColour);

  const std::pair<const char*, void (TForm1::*)()> clickHandlers[] = {
      {"CheckBox6", &TForm1::CheckBox6Click},   {"CheckBox5", &TForm1::CheckBox5Click},
      {"CheckBox9", &TForm1::CheckBox9Click},   {"CheckBox25", &TForm1::CheckBox25Click},
      {"CheckBox10", &TForm1::CheckBox10Click}, {"CheckBox33", &TForm1::CheckBox33Click},
      {"CheckBox49", &TForm1::CheckBox49Click}, {"CheckBox19", &TForm1::CheckBox19Click},
  };
  for (const auto& [box, handler] : clickHandlers) {
    connect(findChild<QCheckBox*>(QLatin1String(box)), &QCheckBox::clicked, this, handler);
  }
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ui->SXSkinButton1, &QPushButton::clicked, this, &TForm1::AdditionalConsoleRequested);
  connect(tray_, &ConsoleTray::StartRequested, this, &TForm1::BitBtn1Click);
  connect(tray_, &ConsoleTray::StopRequested, this, &TForm1::Button2Click);
  connect(tray_, &ConsoleTray::PauseRequested, this, [this] {
    Platform::Guarded("PauseArtificialIntelect1Click", [this] { PauseOrResume(core_, true); });
  });
  connect(tray_, &ConsoleTray::AdditionalConsoleRequested, this, &TForm1::AdditionalConsoleRequested);
  connect(tray_, &ConsoleTray::ExitRequested, this, &TForm1::close);

  FormCreate(batchTexts);
}

TForm1::~TForm1() {
  core_.seams.isMainConsoleActive = nullptr;
  core_.seams.showSecurityKey = nullptr;
  core_.log.SetOutputSink({});
  core_.log.SetClearSink({});
  delete ui;
}

void TForm1::ShowReadyControls() {
  ui->BitBtn1->setEnabled(true);
  ui->Button3->setText(kPauseCaption);
  tray_->PauseItem()->setText(kPauseCaption);
  tray_->StartItem()->setEnabled(true);
  for (QWidget* shown : {static_cast<QWidget*>(ui->Label9), static_cast<QWidget*>(ui->Label12),
                         static_cast<QWidget*>(ui->RunningText1)})
    shown->setVisible(true);
  repaint();
}

void TForm1::ShowLogView(bool shown) {
  ui->Shape1->setVisible(shown);
  ui->output->setVisible(shown);
  ui->RunningText1->setVisible(!shown);
  repaint();
}

void TForm1::ShowPauseState(bool paused) {
  ui->Button3->setText(paused ? kResumeCaption : kPauseCaption);
  tray_->PauseItem()->setText(paused ? kResumeCaption : kPauseCaption);
  SetLogColour(paused ? kPausedColour : kRunningColour);
  repaint();
}

void TForm1::SetRunningControls(bool running) {
  if (running) {
    ui->BitBtn1->setEnabled(false);
    tray_->StartItem()->setEnabled(false);
  } else {
    SetLogColour(kRunningColour);
  }
  for (QPushButton* button : {ui->Button3, ui->Button2}) button->setEnabled(running);
  for (QAction* item : {tray_->PauseItem(), tray_->StopItem()}) item->setEnabled(running);
}

void TForm1::ShowSecurityKey(const QString& caption) {
  if (auto* label = findChild<QLabel*>(QStringLiteral("Label10"))) label->setText(caption);
  if (auto* field = findChild<QLineEdit*>(QStringLiteral("Edit1"))) field->clear();
}

void TForm1::closeEvent(QCloseEvent* event) {
  Platform::Guarded("FormClose", [this] { FormClose(); });
  event->accept();
}

void TForm1::FormCreate(BatchTexts& texts) {
  MainConsoleCreate(core_, texts, [this] { ShowCreationView(); });
}

void TForm1::ShowCreationView() {
  ui->Shape1->hide();
  ui->output->hide();
  ui->panell->hide();
  ui->RunningText1->hide();
  ui->output->clear();
  ui->Label9->setText(QStringLiteral("NLP COUNT: 0, PROCESSES REMAINING: 0/0"));
  repaint();
}

void TForm1::FormClose() {
  CloseMainConsole(core_.settings, core_.seams, [this] { repaint(); });
}

void TForm1::SetLogColour(const QColor& colour) {
  QPalette colours = ui->output->palette();
  colours.setColor(QPalette::Text, colour);
  ui->output->setPalette(colours);
}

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
void TForm1::Button3Click() { Platform::Guarded("Button3Click", [this] { PauseOrResume(core_); }); }

// The options panel opens under the console and closes again.
void TForm1::Button1Click() {
  const bool open = core_.Part<StartupState>().OptionsPanelOpen == 0;
  ui->panell->setVisible(open);
  ui->Button1->setText(open ? QStringLiteral("<-") : QStringLiteral("->"));
  core_.Part<StartupState>().OptionsPanelOpen = open ? 1 : 0;
}
