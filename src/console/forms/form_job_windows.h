#pragma once
// The job windows on screen: the please-wait window and the two consoles. The tray icon joins them
// when the console has one.

#include "console/job_windows.h"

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

 private:
  QWidget& mainConsole_;
  QWidget& additionalConsole_;
  TForm3& pleaseWait_;
};
