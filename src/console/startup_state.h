#pragma once
// The console's start-up values: its version, the update check's mode and address, the first run,
// and the view flags set at creation. Reached as core.Part<StartupState>(). The cleanup's
// confirmation key is the maintenance layer's (maintenance/security_key.h).

#include <QString>

struct StartupState {
  QString VersionText;
  int SilentUpdateCheck = 0;
  QString UpdateInfoAddress;
  bool FirstRun = false;
  int OptionsPanelOpen = 0;
  int OutputScrollBars = 0;
  int UpdateFileCount = 0;
  int DownloadFinished = 0;
};
