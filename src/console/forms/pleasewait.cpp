/*
 * Shows a status line over the screen while a job runs: showing the window centres it, fills in
 * the current status text and hides the consoles, and both activating and closing it hold for a
 * moment.
 */
#include "console/forms/pleasewait.h"

#include "maintenance/batch_runner.h"
#include "platform/time_source.h"

#include "ui_pleasewait.h"

#include <QGuiApplication>
#include <QScreen>

TForm3::TForm3(const BatchTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(new Ui::TForm3),
      texts_(texts) {
  ui->setupUi(this);
}

TForm3::~TForm3() { delete ui; }

void TForm3::SetStatus(const QString& text) {
  ui->Label3->setText(text);
  ui->Label3->repaint();
}

QString TForm3::Status() const { return ui->Label3->text(); }

void TForm3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TForm3::closeEvent(QCloseEvent* event) {
  // The hold comes before the base class handles the event, while the window is still on screen.
  FormClose();
  QWidget::closeEvent(event);
}

bool TForm3::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return handled;
}

void TForm3::FormShow() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // For an available area of 1920 by 1040 at the origin and a 400 by 200 window: (959, 519) less
    // (199, 99) puts the corner at (760, 420).
    move(screen->availableGeometry().center() - rect().center());
  }
  SetStatus(texts_.StatusText);
  if (hideConsole_) hideConsole_();
  repaint();
}

void TForm3::FormActivate() {
  repaint();
  // The window stays still on screen for two seconds whenever it becomes active.
  TimeSource::Hold(2000);
}

void TForm3::FormClose() { TimeSource::Hold(1000); }
