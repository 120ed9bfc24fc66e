/*
 * Runs a script or a client tool to its end with the database password and turns the outcome into
 * what the owner sees. Both run calls end in Report, which reads the texts and flags left in the
 * shared BatchTexts, so a caller sets them before the run. A success text equal to the restore
 * text also starts the table check.
 */
#include "maintenance/batch_runner.h"

#include "core/db_account.h"
#include "core/console_log.h"
#include "maintenance/job_windows.h"
#include "maintenance/table_check.h"
#include "platform/dialogs.h"
#include "platform/time_source.h"

BatchRunner::BatchRunner(BatchTexts& texts, JobWindows& windows, MySQL& mysql, ConsoleLog& log)
    : texts_(texts), windows_(windows), mysql_(mysql), log_(log) {}

BatchOutcome BatchRunner::RunAndWait(const QString& file, const QString& params,
                                     const QString& folder) {
  return Report(RunHiddenAndWait(file, params, folder, DbAccount::Password()));
}

BatchOutcome BatchRunner::RunToolAndWait(const ToolRun& run) {
  const BatchOutcome outcome = RunToolHiddenAndWait(run, DbAccount::Password());
  // A run cut short (started but not finished) is left out of the log. Line breaks in the reason
  // become blanks, which keeps it to one log line.
  if (!outcome.Succeeded() && (!outcome.started || outcome.finished)) {
    log_.Add("A.I. > " + run.tool + ": " + outcome.Reason().replace('\n', ' '));
  }
  return Report(outcome);
}

void BatchRunner::ShowStatus(const QString& text) {
  texts_.StatusText = text;
  windows_.ShowStatus(text);
}

BatchOutcome BatchRunner::Report(const BatchOutcome& outcome) {
  if (!outcome.Succeeded()) {
    // Cut short because the program is ending: nobody is left to tell, and nothing is known.
    if (outcome.started && !outcome.finished) return outcome;
    if (texts_.ShowFailure == 1) {
      windows_.ClosePleaseWait();
      TimeSource::Hold(1200);
      Dialogs::Message(texts_.FailureText);
    }
    return outcome;
  }
  if (texts_.ShowSuccess != 1) return outcome;
  if (texts_.SuccessText == kRestoreSuccessText) CheckRestoredTables();
  windows_.ClosePleaseWait();
  TimeSource::Hold(1200);
  Dialogs::Message(texts_.SuccessText);
  return outcome;
}

void BatchRunner::CheckRestoredTables() {
  TimeSource::Hold(1000);
  ShowStatus(QStringLiteral("checking database.."));
  try {
    RepairTables(mysql_, log_);
  } catch (...) {
    // Report closes the please-wait window only after this check, so an error leaving here must
    // close it first.
    windows_.ClosePleaseWait();
    windows_.RestoreConsole();
    throw;
  }
  TimeSource::Hold(1200);
}
