#pragma once
// The batch runner: every long database job runs one script of the server's tools hidden and
// waits for it while the window stays responsive, then tells the owner how it went.

#include "maintenance/hidden_run.h"

#include <QString>

class ConsoleLog;
class JobWindows;
class MySQL;

// Set by the callers before each run and kept until set again (console state for the whole run).
struct BatchTexts {
  QString SuccessText;   // shown after a run that succeeded, e.g. "Backup success."
  QString FailureText;   // shown after a run that did not, e.g. "Database repair failed!"
  int ShowSuccess = 1;   // 0/1
  int ShowFailure = 1;   // 0/1
  QString StatusText;    // the please-wait window's status line, e.g. "checking database.."
};

inline const QString kRestoreSuccessText = QStringLiteral("Restore success.");

class BatchRunner {
 public:
  BatchRunner(BatchTexts& texts, JobWindows& windows, MySQL& mysql, ConsoleLog& log);

  // Runs file with params in folder, hidden, and waits. A run that did not succeed (not started,
  // a non-zero exit status, cut short) closes the please-wait window and shows FailureText when
  // ShowFailure is 1, and never the success text. After a success with ShowSuccess 1 it closes
  // the window and shows SuccessText; after a restore it first checks the tables (RepairTables).
  // With ShowSuccess 0 the window stays open for the caller to close. Should the table check
  // fail, the window is closed and the consoles are given back before the error goes on.
  BatchOutcome RunAndWait(const QString& file, const QString& params, const QString& folder);
  // The same for one run of a client tool, started directly with its argument list. A run that
  // did not succeed also leaves its reason in the console log.
  BatchOutcome RunToolAndWait(const ToolRun& run);

  // Tells the owner how a run went, as the two calls above do after their run: for a caller that
  // ran with both messages off because it had steps of its own to finish first.
  BatchOutcome Report(const BatchOutcome& outcome);

  BatchTexts& Texts() { return texts_; }
  // Sets StatusText and shows it in the please-wait window at once.
  void ShowStatus(const QString& text);

 private:
  void CheckRestoredTables();

  BatchTexts& texts_;
  JobWindows& windows_;
  MySQL& mysql_;
  ConsoleLog& log_;
};
