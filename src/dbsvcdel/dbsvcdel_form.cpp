/*
 * Runs the uninstall script once the timer fires, then ends the program with the script's outcome
 * as its exit status. Until Timer1Timer sets finishing_, closeEvent refuses every request to
 * close, so the window stays while the work is pending.
 */
#include "dbsvcdel_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/dialogs.h"
#include "platform/log_sink.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "service_remover.h"
#include "ui_dbsvcdel_form.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint), ui(new Ui::TForm1) {
  ui->setupUi(this);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Timer1.setSingleShot(true);
  Timer1.setInterval(TimeSource::Ms(1000));
  connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  FormCreate();
  Timer1.start();
}

TForm1::~TForm1() { delete ui; }

void TForm1::closeEvent(QCloseEvent* event) {
  if (finishing_) event->accept();
  else event->ignore();
}

void TForm1::FormCreate() {
  failureText_ = QStringLiteral("Failed to uninstall MySQLZD service.");
  showFailure_ = true;
  successText_ = QStringLiteral("Service uninstallation success.");
  showSuccess_ = false;
}

void TForm1::Timer1Timer() {
  Timer1.stop();
  const int status = RunAndWaitThenClose(Paths::DbScript(QStringLiteral("uninstallshield")),
                                         {QStringLiteral("open")}, Paths::MySqlBinDir());
  // Must come before close(), or closeEvent would refuse this request too.
  finishing_ = true;
  close();
  QCoreApplication::exit(status);
}

int TForm1::RunAndWaitThenClose(const QString& file, const QStringList& parameters, const QString& folder) {
  QString error;
  if (ServiceRemover::RunAndWait(file, parameters, folder, &error)) {
    // FormCreate leaves this switch off, so a success ends without a message; a failure is logged
    // whatever the switches say.
    if (showSuccess_) Dialogs::Message(successText_);
    return 0;
  }
  // A script that ran but failed is a failure too: the service may still be there.
  LogSink::Write(error);
  if (showFailure_) Dialogs::Message(failureText_);
  return 1;
}
