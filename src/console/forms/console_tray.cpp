/*
 * Builds the tray menu and icon and turns the owner's choices into signals, leaving the work to
 * whoever connects to them. The other methods show or hide the main console and update the icon.
 * The icon exists only if a system tray was there at construction, so they test it before use.
 */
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
  // The main console owns the menu as its parent; setContextMenu below does not take ownership.
  menu_ = new QMenu(&mainConsole);
  menu_->setObjectName(QStringLiteral("TrayPopup"));
  // Adds an entry that emits the given signal when chosen, and returns it so that its enabled
  // state can be changed.
  const auto item = [this](const char* name, const QString& caption, void (ConsoleTray::*signal)()) {
    QAction* action = menu_->addAction(caption, this, signal);
    action->setObjectName(QLatin1String(name));
    return action;
  };
  start_ = item("StartArtificialIntelect1", QStringLiteral("Start Artificial Intelect"), &ConsoleTray::StartRequested);
  pause_ = item("PauseArtificialIntelect1", QStringLiteral("Pause Artificial Intelect"), &ConsoleTray::PauseRequested);
  stop_ = item("StopArtificialIntelect1", QStringLiteral("Stop Artificial Intelect"), &ConsoleTray::StopRequested);
  for (QAction* action : {start_, pause_, stop_}) action->setEnabled(false);
  menu_->addSeparator();
  item("OpenMainConsole1", QStringLiteral("Show Main Console"), &ConsoleTray::ShowConsoleRequested);
  item("OpenAdditionalConsole1", QStringLiteral("Show Additional Console"), &ConsoleTray::AdditionalConsoleRequested);
  menu_->addSeparator();
  item("EXIT1", QStringLiteral("EXIT"), &ConsoleTray::ExitRequested);

  // Leaving here keeps the menu but creates no icon.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  icon_ = new QSystemTrayIcon(QIcon(Paths::Icon(QStringLiteral("original.ico"))), this);
  icon_->setContextMenu(menu_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Only a plain click shows the console; a right click is left to the context menu.
    if (reason == QSystemTrayIcon::Trigger) emit ShowConsoleRequested();
  });
  icon_->show();
}

ConsoleTray::~ConsoleTray() = default;

// Asked at the moment of hiding: a tray that was there at start may have gone since.
bool ConsoleTray::CanHide() const {
  return icon_ && icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void ConsoleTray::HideConsole() {
  // Without a visible icon a hidden window would offer no way back, so it is minimised instead and
  // stays reachable.
  if (CanHide())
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
  // Hiding the icon also makes CanHide false, so HideConsole then minimises.
  if (icon_) icon_->setVisible(enabled);
}

bool ConsoleTray::ShowBalloon(const QString& title, const QString& text, bool warning) {
  // False tells the caller that no balloon was requested.
  if (!icon_ || !icon_->isVisible() || !QSystemTrayIcon::supportsMessages()) return false;
  icon_->showMessage(title, text, warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information, kBalloonMs);
  return true;
}

void ConsoleTray::SetIcon(const QString& iconFile) {
  if (icon_) icon_->setIcon(QIcon(iconFile));
}

void ConsoleTray::SetHint(const QString& hint) {
  // The hint is kept even when there is no icon to show it.
  hint_ = hint;
  if (icon_) icon_->setToolTip(hint);
}
