#pragma once
// The main console's notification-area icon (`TrayIcon`) with its pop-up menu `TrayPopup`, its hint
// and its balloons. Where the desktop has no tray (offscreen, some window managers, a panel that
// went away) nothing is hidden that could not be brought back: hiding the console minimises it.

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

class ConsoleTray : public QObject {
  Q_OBJECT
 public:
  explicit ConsoleTray(QWidget& mainConsole);
  ~ConsoleTray() override;

  bool Exists() const { return icon_ != nullptr; }

  // The main console out of sight: into the tray, or minimised where there is none.
  void HideConsole();
  // The main console restored, visible and in front.
  void ShowConsole();
  // The icon shown or taken away while a job runs.
  void SetEnabled(bool enabled);
  // An information (or warning) balloon for 10 s; false where there is no tray to show it.
  bool ShowBalloon(const QString& title, const QString& text, bool warning = false);
  // The icon's picture from an icon file; nothing where there is no tray.
  void SetIcon(const QString& iconFile);
  void SetHint(const QString& hint);
  QString Hint() const { return hint_; }

  QMenu* Menu() const { return menu_; }
  // The first three items, which follow the bot's state: Start, Pause/Resume, Stop.
  QAction* StartItem() const { return start_; }
  QAction* PauseItem() const { return pause_; }
  QAction* StopItem() const { return stop_; }

 signals:
  void StartRequested();
  void PauseRequested();
  void StopRequested();
  // A click on the icon or "Show Main Console".
  void ShowConsoleRequested();
  void AdditionalConsoleRequested();
  void ExitRequested();

 private:
  bool CanHide() const;

  QWidget& mainConsole_;
  QSystemTrayIcon* icon_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* start_ = nullptr;
  QAction* pause_ = nullptr;
  QAction* stop_ = nullptr;
  QString hint_;
};
