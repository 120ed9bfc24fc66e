/*
 * Clears both consoles off the screen for a job and afterwards brings back only the main one,
 * while a separate please-wait window carries the status text.
 */
#include "console/forms/form_job_windows.h"

#include "console/forms/pleasewait.h"

FormJobWindows::FormJobWindows(QWidget& mainConsole, QWidget& additionalConsole, TForm3& pleaseWait)
    : mainConsole_(mainConsole), additionalConsole_(additionalConsole), pleaseWait_(pleaseWait) {}

void FormJobWindows::ShowPleaseWait() { pleaseWait_.show(); }

void FormJobWindows::ClosePleaseWait() {
  if (pleaseWait_.isVisible()) pleaseWait_.close();
}

void FormJobWindows::ShowStatus(const QString& text) { pleaseWait_.SetStatus(text); }

void FormJobWindows::HideConsole() {
  mainConsole_.hide();
  additionalConsole_.hide();
  // An empty std::function throws std::bad_function_call when called, so a console without a tray
  // must skip it.
  if (enableTray_) enableTray_(false);
}

void FormJobWindows::RestoreConsole() {
  if (enableTray_) enableTray_(true);
  mainConsole_.show();
  mainConsole_.raise();
}
