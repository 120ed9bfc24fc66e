#include "console/install_runner.h"

#include "platform/dialogs.h"

BatchOutcome RunAndWaitForInstall(const InstallRunTexts& texts, const QString& file,
                                  const QString& params, const QString& folder,
                                  const QString& password) {
  const BatchOutcome outcome = RunHiddenAndWait(file, params, folder, password);
  // Cut short because the program is ending: nobody is left to tell, and nothing is known.
  if (outcome.started && !outcome.finished) return outcome;
  if (outcome.Succeeded()) {
    if (texts.ShowSuccess == 1) Dialogs::Message(texts.SuccessText, Dialogs::Icon::Information);
  } else if (texts.ShowFailure == 1) {
    Dialogs::Message(texts.FailureText + '\n' + outcome.Reason(), Dialogs::Icon::Error);
  }
  return outcome;
}
