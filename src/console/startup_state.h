#pragma once
// The console's start-up values: its version, the update check's mode and address, the first run,
// the confirmation key "A"n"B"n"C"n with its numbers, and the view flags set at creation. Reached as
// core.Part<StartupState>().

#include <QString>

struct StartupState {
  QString VersionText;
  int SilentUpdateCheck = 0;
  QString UpdateInfoAddress;
  bool FirstRun = false;
  QString SecurityKey;
  int SecurityKeyA = 0;
  int SecurityKeyB = 0;
  int SecurityKeyC = 0;
  int OptionsPanelOpen = 0;
  int OutputScrollBars = 0;
  int UpdateFileCount = 0;
  int DownloadFinished = 0;
};
