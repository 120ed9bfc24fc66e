#pragma once
// The first start's variant of the batch runner: no please-wait window and no table check, and
// texts and switches of its own, which the main block sets.

#include "maintenance/hidden_run.h"

#include <QString>

struct InstallRunTexts {
  QString SuccessText;
  QString FailureText;
  int ShowSuccess = 0;
  int ShowFailure = 1;
};

// Runs the script hidden, handing it the account's password, and waits. Afterwards shows the
// success text as an information message (when its switch is 1) only for a run that succeeded,
// and otherwise the failure text with the reason as an error message (when its switch is 1).
BatchOutcome RunAndWaitForInstall(const InstallRunTexts& texts, const QString& file,
                                  const QString& params, const QString& folder,
                                  const QString& password);
