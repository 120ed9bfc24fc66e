#include "updater_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/shared_helpers.h"
#include "platform/time_source.h"
#include "ui_updater_form.h"
#include "update_steps.h"

namespace {

constexpr int kStepMs = 5000;
constexpr int kLaunchPauseMs = 2000;
// How long the console may take to close before the update gives up, and how often it is asked.
constexpr int kOldProgramWaitMs = 30000;
constexpr int kOldProgramPollMs = 250;

const QString kManualUse =
    QStringLiteral("This is automatic T.E.L.V™ Zodozade Meridane™ updater. Do not use it manually!");

void OneShot(QTimer& timer, int nominalMs) {
  timer.setSingleShot(true);
  timer.setInterval(TimeSource::Ms(nominalMs));
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ui(new Ui::TForm1) {
  ui->setupUi(this);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  OneShot(eraser, kStepMs);
  OneShot(renamer, kStepMs);
  OneShot(launcher, kStepMs);
  OneShot(waiting, kOldProgramPollMs);
  connect(&eraser, &QTimer::timeout, this, &TForm1::eraserTimer);
  connect(&renamer, &QTimer::timeout, this, &TForm1::renamerTimer);
  connect(&launcher, &QTimer::timeout, this, &TForm1::launcherTimer);
  connect(&waiting, &QTimer::timeout, this, &TForm1::WaitForOldProgram);
  FormCreate();
}

TForm1::~TForm1() { delete ui; }

void TForm1::closeEvent(QCloseEvent* event) {
  // No border and no buttons: only the program itself closes its window.
  if (finishing_) event->accept();
  else event->ignore();
}

void TForm1::SetStatus(const QString& text) {
  ui->Label3->setText(text);
  ui->Label3->repaint();
}

void TForm1::Finish(int status) {
  finishing_ = true;
  close();
  QCoreApplication::exit(status);
}

void TForm1::FormCreate() {
  SetStatus(QStringLiteral("preparing.."));
  eraser.start();
}

void TForm1::eraserTimer() {
  eraser.stop();
  SetStatus(QStringLiteral("checking options.."));
  QString error;
  switch (UpdateSteps::ReadUpdateFlag(&error)) {
    case UpdateSteps::UpdateFlag::Unreadable:
      Dialogs::Message(QStringLiteral("Cannot read the update flag in Main/Options.ini: %1.").arg(error),
                       Dialogs::Icon::Error);
      Finish(1);
      return;
    case UpdateSteps::UpdateFlag::NotInstalling:
      // Only the console starts the updater, and only with the flag set; any other value is a start
      // by hand.
      Dialogs::Message(kManualUse);
      Finish(1);
      return;
    case UpdateSteps::UpdateFlag::Installing:
      waitedMs_ = 0;
      WaitForOldProgram();
      return;
  }
}

// The console starts the updater as it closes: its program file is replaced only once it is gone.
void TForm1::WaitForOldProgram() {
  if (!UpdateSteps::OldProgramRunning()) {
    renamer.start();
    return;
  }
  if (waitedMs_ >= kOldProgramWaitMs) {
    NotInstalled(QStringLiteral("The update was not installed: Meridane is still running."));
    return;
  }
  waitedMs_ += kOldProgramPollMs;
  waiting.start();
}

void TForm1::renamerTimer() {
  renamer.stop();
  SetStatus(QStringLiteral("updating program.."));
  QString error;
  if (!UpdateSteps::ReplaceProgram(&error)) {
    NotInstalled(QStringLiteral("The update was not installed: %1. The program was left as it was.").arg(error));
    return;
  }
  // The new program runs either way; with the old Update.dat it only names its build wrongly, and the
  // update check offers the same update again.
  if (!UpdateSteps::ReplaceUpdateDat(&error))
    Dialogs::Message(QStringLiteral("Main/Update.dat could not be updated: %1.").arg(error), Dialogs::Icon::Error);
  launcher.start();
}

// The console set the update flag and left the update's Update.dat for us: both are taken back, or
// the next start would report an update that did not happen and take the old program for the new.
void TForm1::NotInstalled(QString text) {
  QString error;
  if (!UpdateSteps::TakeBackUpdate(&error))
    text += QStringLiteral(" Line 24 of Main/Options.ini could not be set back to 0: %1.").arg(error);
  Dialogs::Message(text, Dialogs::Icon::Error);
  Finish(1);
}

void TForm1::launcherTimer() {
  launcher.stop();
  SetStatus(QStringLiteral("launching program.."));
  QTimer::singleShot(TimeSource::Ms(kLaunchPauseMs), this, [this] {
    try {
      ShellOpenHidden(Paths::MeridaneExe(), {QStringLiteral("open")}, Paths::ProgramFolder());
    } catch (const ShellOpenError& error) {
      Dialogs::Message(QString::fromUtf8(error.what()), Dialogs::Icon::Error);
      Finish(1);
      return;
    }
    Finish(0);
  });
}
