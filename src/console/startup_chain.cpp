#include "console/startup_chain.h"
#include "console/startup_state.h"

#include "brain/answer_queue_store.h"
#include "brain/brain_copies.h"
#include "brain/online_users_store.h"
#include "console/option_reactions.h"
#include "console/setup_file.h"
#include "core/core.h"
#include "irc/channel_guard.h"
#include "irc/irc_connection.h"
#include "maintenance/batch_runner.h"
#include "maintenance/db_repair.h"
#include "maintenance/job_windows.h"
#include "maintenance/security_key.h"
#include "maintenance/table_check.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/line_file.h"
#include "platform/program_folder.h"
#include "platform/shared_helpers.h"
#include "platform/time_source.h"
#include "platform/work_clock.h"

#include <stdexcept>

namespace {

const QString kBalloonTitle = QStringLiteral("T.E.L.V™");
const QString kFirewallName = QStringLiteral("Zodozade Meridane");
const QString kVersionFormat = QStringLiteral("%d.%d.%d.%d");

void Log(Core& core, const QString& text) { core.log.Add(QStringLiteral("A.I. > ") + text); }


// The run time's file error: the handler's guard reports it and the step ends.
[[noreturn]] void FileError(const QString& error) { throw std::runtime_error(error.toStdString()); }

void ReportInstalledUpdate(Core& core) {
  if (!core.settings.UpdateInstalled() || core.settings.Box(Option::AutomaticUpdates)) return;
  QString error;
  const std::optional<QStringList> lines = LineFile::Read(Paths::UpdateDat(), &error);
  if (!lines) FileError(error);
  Dialogs::Message(UpdateReportText(core.Part<StartupState>().VersionText, lines->value(1)));
}

QString FirstRunLine() {
  QString error;
  const std::optional<QString> line = SetupFile::ReadLine(2, &error);
  if (!line) FileError(error);
  return *line;
}

// Check and repair of the whole brain, with the consoles out of the way under the please-wait
// window. A failing repair tool has been reported by the runner; the check goes on with the tables.
void RunFirstRunCheck(Core& core, StartupContext& context) {
  Dialogs::Message(kFirstRunCheckText);
  context.runner.Texts().StatusText = kCheckingDatabaseStatus;
  // Closes the please-wait window and gives the consoles back however the check ends.
  ConsoleHiddenForJob hidden(context.windows);
  TimeSource::Hold(1200);
  context.windows.ShowPleaseWait();
  RepairDatabase(context.runner);
  // A quit signal cut the check short: the program ends, and the next start checks again.
  if (context.link.quitRequested && context.link.quitRequested()) return;
  RepairTables(core.db, core.log);
  context.windows.ClosePleaseWait();
  TimeSource::Hold(1200);
  TimeSource::Hold(1000);
}

// The tables every pass reads from memory are read now, before the bot can go online (it does in
// the next step, which also enables the start button), so that the first pass costs what any other
// does. At a million taught questions this holds the console for some seconds (three with the
// benchmarks' small vocabulary, six and a half where each row holds a word of its own).
void ReadCopiesOfTheBrain(Core& core) {
  const WorkClock clock;
  ReadBrainCopies(core.db);
  ReadBadContentCopy(core);
  clock.Print("Start-up copies of the brain read");
}

void ClearUpdateFlag(Core& core) {
  core.settings.SetUpdateInstalled(false);
  core.settings.SaveOptionsFile();
}

void StartAutomatically(Core& core, StartupContext& context) {
  Seam::Call(core.seams.showLogView, true);
  PlayConsoleSound(core, QStringLiteral("autostart.wav"));
  if (core.settings.UpdateInstalled()) ClearUpdateFlag(core);
  Log(core, QStringLiteral("Enabled autostart function."));
  TimeSource::Hold(1000);
  if (core.settings.Box(Option::AutohideOnAutostart) && context.view.hideMainConsole) context.view.hideMainConsole();
  Log(core, QStringLiteral("Starting artificial intelect in online mode.."));
  core.timers.Timer1.stop();
  ConnectToServer(core, true);
}

template <typename Body>
void ConnectTick(QTimer& timer, const char* name, Body body) {
  QObject::connect(&timer, &QTimer::timeout, &timer, [name, body] { Platform::Guarded(name, body); });
}

}  // namespace

QString UpdateReportText(const QString& versionText, const QString& buildSuffix) {
  return QStringLiteral("T.E.L.V™ successfully updated to version No. ") + versionText + '.' +
         buildSuffix + '.';
}

QString OfflineReminderText(const QString& nick) {
  return QStringLiteral("Artificial Intelect is still offline. It means that nobody can talk with \"") +
         nick + QStringLiteral("\". Is recommended to \"Start Artificial Intelect\".");
}

void MainConsoleCreate(Core& core, BatchTexts& texts, const std::function<void()>& showCreationView,
                       const std::function<void()>& loadSkin) {
  EngineState& state = core.state;
  StartupState& startup = core.Part<StartupState>();
  AuthorizeFirewall(kFirewallName, Paths::MeridaneExe(),
                    [&core](const QString& line) { core.log.Add(line); });
  // The main program is the one running: its version is the build's.
  startup.VersionText = GetFileVersionText(QString(), kVersionFormat);
  if (showCreationView) showCreationView();
  texts.ShowSuccess = 1;
  texts.ShowFailure = 1;
  state.NlpCount = 0;
  startup.UpdateFileCount = 0;
  startup.DownloadFinished = 0;
  startup.OptionsPanelOpen = 0;
  state.Paused = 0;
  startup.OutputScrollBars = 0;
  core.settings.LoadMainConsoleSettings();
  startup.SilentUpdateCheck = core.settings.Box(Option::AutomaticUpdates) ? 1 : 0;
  core.settings.LoadSkinContent();
  if (loadSkin) loadSkin();
  MakeSecurityKey(core);
  startup.UpdateInfoAddress =
      core.settings.Text(Option::BrenholtAddress) + QStringLiteral("/ServerFiles/Meta.dat");
  core.timers.SoftTerminator.start();
}

void SoftTerminatorTimer(Core& core, StartupContext& context) {
  core.timers.SoftTerminator.stop();
  core.DbReady = false;
  const WorkClock clock;
  if (!DbLink::CheckLinkAtStartup(core.db, context.link)) return;
  clock.Print("Start-up brain link checked");
  core.DbReady = true;

  ReportInstalledUpdate(core);
  FinishAllMmasRows(core.db);
  // Nobody is online before the bot has joined: the rows of a run that was killed go.
  TruncateUsersOnline(core.db);

  const QString firstRun = FirstRunLine();
  if (firstRun == SetupFile::kFirstRunFalse) {
    core.Part<StartupState>().FirstRun = false;
  } else if (firstRun == SetupFile::kFirstRunTrue) {
    core.Part<StartupState>().FirstRun = true;
    RunFirstRunCheck(core, context);
    // Ended by a quit signal meanwhile: the check was cut short, and the next start runs it again.
    if (context.link.quitRequested && context.link.quitRequested()) return;
    QString error;
    if (!SetupFile::Write(SetupFile::kServiceActivated, SetupFile::kFirstRunFalse, &error)) FileError(error);
  } else {
    return;
  }
  ReadCopiesOfTheBrain(core);
  core.timers.Timer2.start();
}

void Timer2Timer(Core& core, StartupContext& context) {
  core.timers.Timer2.stop();
  const bool firstRun = core.Part<StartupState>().FirstRun;
  if (firstRun && context.view.showLanguageSelection) context.view.showLanguageSelection();
  core.timers.safety_checker.start();
  if (context.view.showReadyControls) context.view.showReadyControls();
  PlayConsoleSound(core, QStringLiteral("ready.wav"));

  if (core.settings.Box(Option::AutomaticStartup)) {
    if (core.settings.Box(Option::AutomaticUpdates)) core.timers.Timer5.start();
    if (!core.IrcConnected()) StartAutomatically(core, context);
  }
  if (core.settings.UpdateInstalled()) {
    ClearUpdateFlag(core);
  } else if (!firstRun) {
    core.timers.Timer5.start();
  }
  core.timers.Timer1.start();
}

void Timer4Timer(Core& core, StartupContext& context) {
  core.timers.Timer4.stop();
  // While an update is being installed the console keeps its log view.
  if (core.Part<StartupState>().DownloadFinished) return;
  Seam::Call(core.seams.showLogView, false);
  if (context.view.showReadyControls) context.view.showReadyControls();
  PlayConsoleSound(core, QStringLiteral("ready.wav"));
}

void Timer1Timer(Core& core) {
  core.timers.Timer1.stop();
  if (!core.settings.Box(Option::ShowNotifications) || core.IrcConnected()) return;
  if (TimeSource::Now().toString(QStringLiteral("MM")) == core.settings.SavedMonth()) return;
  Seam::Call(core.seams.showBalloon, kBalloonTitle,
             OfflineReminderText(core.settings.Text(Option::Nickname)));
  PlayConsoleSound(core, QStringLiteral("alert.wav"));
}

void ChooseLanguageMode(Core& core, OptionReactions& reactions, bool latvian) {
  for (const char* box : {OptionKey(Option::LatvianMode), OptionKey(Option::LatvianEvents), OptionKey(Option::LatvianSymbolConversion)})
    reactions.SetBoxAsClick(QString::fromLatin1(box), latvian);
  core.timers.Timer5.start();
}

void InstallStartupHandlers(Core& core, StartupContext& context) {
  ConsoleTimers& timers = core.timers;
  ConnectTick(timers.SoftTerminator, "SoftTerminatorTimer",
              [&core, &context] { SoftTerminatorTimer(core, context); });
  ConnectTick(timers.Timer2, "Timer2Timer", [&core, &context] { Timer2Timer(core, context); });
  ConnectTick(timers.Timer1, "Timer1Timer", [&core] { Timer1Timer(core); });
  ConnectTick(timers.Timer4, "Timer4Timer", [&core, &context] { Timer4Timer(core, context); });
  ConnectTick(timers.MySQL_checker, "MySQL_checkerTimer",
              [&core, &context] { DbLink::CheckLinkPeriodically(core.db, core.log, context.link); });
  ConnectTick(timers.clssecurity, "clssecurityTimer", [&core] { MakeSecurityKey(core); });
}
