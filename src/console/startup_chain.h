#pragma once
// The console coming to life once its windows exist. Each step is a timer tick that switches its own
// timer off, does its work and switches on the next: the main console's creation enables
// SoftTerminator; SoftTerminator checks the brain link, reports an installed update, finishes the
// answers cut off at the last end, runs the first-run check and reads the brain's tables that the
// dialogue passes keep in memory, then enables Timer2; Timer2 shows
// the language selection on the first run, starts the bot at automatic start-up and arms the update
// check and the offline reminder (Timer1).
//
// The steps decide; the console shows what they decide through the seams and the StartupView.

#include "console/db_link.h"

#include <QString>

#include <functional>

struct BatchTexts;
class BatchRunner;
class JobWindows;
class OptionReactions;
struct Core;

// What the start-up shows on the console beyond the seams. A hook left empty does nothing.
struct StartupView {
  // Start-up step 2's console: the start button and the first tray item enabled, the pause
  // captions "Pause Artificial Intelect", the counters and the hint line shown.
  std::function<void()> showReadyControls;
  // The language selection window, not modal: the step goes on while it is open.
  std::function<void()> showLanguageSelection;
  // The main console hidden in the tray (minimised where there is no tray).
  std::function<void()> hideMainConsole;
};

// What the start-up steps work with besides the Core; it lives as long as the handlers.
struct StartupContext {
  BatchRunner& runner;       // the first-run check's scripts; its texts carry StatusText
  JobWindows& windows;       // the please-wait window and the consoles hidden meanwhile
  DbLink::LinkActions link;  // ends the program when the brain cannot be reached
  StartupView view;
};

inline const QString kFirstRunCheckText =
    QStringLiteral("This is the first program startup, so automatic database check will be performed.");
inline const QString kCheckingDatabaseStatus = QStringLiteral("checking database..");

// "T.E.L.V™ successfully updated to version No. " + version + "." + build suffix + "."
QString UpdateReportText(const QString& versionText, const QString& buildSuffix);
// The offline reminder's balloon text for the bot's nick.
QString OfflineReminderText(const QString& nick);

// `TForm1.FormCreate`, in its order: firewall line, VersionText, the form's own creation view
// (showCreationView: log view and options panel hidden, counters shown at 0), ShowSuccess and
// ShowFailure 1, the counters 0, the settings with their interlocks, SilentUpdateCheck, the skin
// names and the skin itself (loadSkin), the confirmation key, the update address, SoftTerminator on.
void MainConsoleCreate(Core& core, BatchTexts& texts, const std::function<void()>& showCreationView,
                       const std::function<void()>& loadSkin = {});

// Start-up step 1. A Main/Update.dat or MySQL/Setup.dat that cannot be read throws: the chain
// stops there, as it does for a line 2 of Setup.dat that says neither TRUE nor FALSE.
void SoftTerminatorTimer(Core& core, StartupContext& context);
// Start-up step 2.
void Timer2Timer(Core& core, StartupContext& context);
// The offline reminder.
void Timer1Timer(Core& core);
// The idle view after a stop or a failed connect (one-shot): the log view hidden, Start enabled.
void Timer4Timer(Core& core, StartupContext& context);

// "OK" of the language selection: "Latvian Language Mode", "Latvian Event System" and "Latvian
// Symbol Conversion" ticked (latvian) or unticked, in this order, each as by a click; then Timer5.
void ChooseLanguageMode(Core& core, OptionReactions& reactions, bool latvian);

// Connects SoftTerminator, Timer2, Timer1, MySQL_checker (the periodic link probe) and clssecurity
// (a new key every 30 s), each behind the handler error guard.
void InstallStartupHandlers(Core& core, StartupContext& context);
