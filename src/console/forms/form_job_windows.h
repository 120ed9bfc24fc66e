#pragma once
// The job windows on screen: the please-wait window and the two consoles. The tray icon joins them
// when the console has one.

#include "maintenance/job_windows.h"

#include <functional>

class QWidget;
class TForm3;

class FormJobWindows : public JobWindows {
 public:
  FormJobWindows(QWidget& mainConsole, QWidget& additionalConsole, TForm3& pleaseWait);

  void ShowPleaseWait() override;
  void ClosePleaseWait() override;
  void ShowStatus(const QString& text) override;
  void HideConsole() override;
  void RestoreConsole() override;

  // The tray icon taken away while a job runs and given back after it (where the console has one).
  void SetTrayEnabler(std::function<void(bool enabled)> enable) { enableTray_ = std::move(enable); }

 private:
  QWidget& mainConsole_;
  QWidget& additionalConsole_;
  TForm3& pleaseWait_;
  std::function<void(bool enabled)> enableTray_;
};
