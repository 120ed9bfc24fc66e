#include "console/forms/console_tray.h"

#include "platform/program_folder.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {
constexpr int kBalloonMs = 10000;
}

ConsoleTray::ConsoleTray(QWidget& mainConsole) : QObject(&mainConsole), mainConsole_(mainConsole) {
  menu_ = new QMenu(&mainConsole);
  menu_->setObjectName(QStringLiteral("TrayPopup"));
  start_ = menu_->addAction(QStringLiteral("Start Artificial Intelect"), this, &ConsoleTray::StartRequested);
  pause_ = menu_->addAction(QStringLiteral("Pause Artificial Intelect"), this, &ConsoleTray::PauseRequested);
  stop_ = menu_->addAction(QStringLiteral("Stop Artificial Intelect"), this, &ConsoleTray::StopRequested);
  for (QAction* item : {start_, pause_, stop_}) item->setEnabled(false);
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("Show Main Console"), this, &ConsoleTray::ShowConsole);
  menu_->addAction(QStringLiteral("Show Additional Console"), this, &ConsoleTray::AdditionalConsoleRequested);
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("EXIT"), this, &ConsoleTray::ExitRequested);

  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  icon_ = new QSystemTrayIcon(QIcon(Paths::Icon(QStringLiteral("original.ico"))), this);
  icon_->setContextMenu(menu_);
  icon_->setToolTip(QStringLiteral("T.E.L.V™"));
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) ShowConsole();
  });
  icon_->show();
}

ConsoleTray::~ConsoleTray() = default;

void ConsoleTray::HideConsole() {
  if (icon_ && icon_->isVisible())
    mainConsole_.hide();
  else
    mainConsole_.showMinimized();
}

void ConsoleTray::ShowConsole() {
  mainConsole_.showNormal();
  mainConsole_.raise();
  mainConsole_.activateWindow();
}

void ConsoleTray::SetEnabled(bool enabled) {
  if (icon_) icon_->setVisible(enabled);
}

bool ConsoleTray::ShowBalloon(const QString& title, const QString& text) {
  if (!icon_ || !icon_->isVisible() || !QSystemTrayIcon::supportsMessages()) return false;
  icon_->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMs);
  return true;
}

void ConsoleTray::SetIcon(const QString& iconFile) {
  if (icon_) icon_->setIcon(QIcon(iconFile));
}
