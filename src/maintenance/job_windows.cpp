#include "maintenance/job_windows.h"

ConsoleHiddenForJob::ConsoleHiddenForJob(JobWindows& windows) : windows_(windows) {
  windows_.HideConsole();
}

ConsoleHiddenForJob::~ConsoleHiddenForJob() {
  windows_.ClosePleaseWait();
  windows_.RestoreConsole();
}
