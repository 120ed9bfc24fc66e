/*
 * Ties the hiding of the consoles to an object's lifetime: leaving its scope closes the
 * please-wait window first, then restores the main console.
 */
#include "maintenance/job_windows.h"

#include "platform/dialogs.h"

ConsoleHiddenForJob::ConsoleHiddenForJob(JobWindows& windows) : windows_(windows) {
  windows_.HideConsole();
}

ConsoleHiddenForJob::~ConsoleHiddenForJob() {
  windows_.ClosePleaseWait();
  windows_.RestoreConsole();
}

bool AskJobQuestion(const QString& text) {
  return Dialogs::Show({{}, text, Dialogs::Icon::None, {Dialogs::Answer::Yes, Dialogs::Answer::No},
                        Dialogs::Answer::Yes}) == Dialogs::Answer::Yes;
}
