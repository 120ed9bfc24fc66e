#pragma once
// Job windows that record what the engine did to them, in order, and keep the state it left.

#include "maintenance/job_windows.h"

#include <QStringList>

class RecordingJobWindows : public JobWindows {
 public:
  QStringList events;
  bool consoleHidden = false;
  bool pleaseWaitOpen = false;

  void ShowPleaseWait() override {
    events << "show";
    pleaseWaitOpen = true;
    HideConsole();  // as the window's own show event does
  }
  void ClosePleaseWait() override {
    events << "close";
    pleaseWaitOpen = false;
  }
  void ShowStatus(const QString& text) override { events << "status:" + text; }
  void HideConsole() override {
    events << "hide";
    consoleHidden = true;
  }
  void RestoreConsole() override {
    events << "restore";
    consoleHidden = false;
  }
};
