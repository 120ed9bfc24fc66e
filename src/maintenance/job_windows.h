#pragma once
// The windows a database job touches, as the engine sees them: the please-wait window, the two
// consoles and the tray icon. The forms implement it; tests record the calls.

#include <QString>

class JobWindows {
 public:
  virtual ~JobWindows() = default;

  // The please-wait window. Showing it hides the consoles (its own show event does that).
  virtual void ShowPleaseWait() = 0;
  virtual void ClosePleaseWait() = 0;
  // Sets the please-wait window's status line and shows it at once.
  virtual void ShowStatus(const QString& text) = 0;

  // Hides the main console (window and task-bar button) and the additional console, and disables
  // the tray icon, while a job runs.
  virtual void HideConsole() = 0;
  // Enables the tray icon and shows the main console with its task-bar button again.
  virtual void RestoreConsole() = 0;
};

// Hides the consoles for the life of a job and gives them back however the job ends, an error
// included: the owner is never left without a console or a tray icon.
class ConsoleHiddenForJob {
 public:
  explicit ConsoleHiddenForJob(JobWindows& windows);
  ~ConsoleHiddenForJob();
  ConsoleHiddenForJob(const ConsoleHiddenForJob&) = delete;
  ConsoleHiddenForJob& operator=(const ConsoleHiddenForJob&) = delete;

 private:
  JobWindows& windows_;
};

// A job's question: a plain Yes/No box without an icon; true for Yes.
bool AskJobQuestion(const QString& text);
