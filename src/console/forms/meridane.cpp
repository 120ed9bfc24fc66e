// The main program's entry: the application object, the start before the windows (the database
// service installed when due), then the program put together: one Core, its IRC client, the six
// windows in their order, the dialogue pass with the teaching stages added, every subsystem's
// handlers on the console's timers, and the message loop.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>

#include <cstdio>
#include <ctime>

#include "console/db_link.h"
#include "console/forms/additional_console.h"
#include "console/forms/console_tray.h"
#include "console/forms/form_job_windows.h"
#include "console/forms/lang_sel.h"
#include "console/forms/log_memo_feed.h"
#include "console/forms/main_console.h"
#include "console/forms/program_forms.h"
#include "console/forms/program_seams.h"
#include "console/main_block.h"
#include "console/pass_assembly.h"
#include "console/startup_chain.h"
#include "core/core.h"
#include "dialogue/lonely_talking.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "irc/irc_supervision.h"
#include "maintenance/batch_runner.h"
#include "maintenance/cleanup.h"
#include "maintenance/forms/backupbox.h"
#include "maintenance/forms/import_and_export.h"
#include "maintenance/forms/maintenance_page.h"
#include "maintenance/maintenance_jobs.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/irc/irc_client.h"
#include "platform/log_sink.h"
#include "platform/program_folder.h"
#include "platform/quit_signals.h"
#include "platform/ui/running_text.h"
#include "platform/ui/widget_dialogs.h"

namespace {

// A program that cannot reach its brain ends at once, its windows gone, with a failure status.
void EndProgram() {
  for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
  QCoreApplication::exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("Meridane");
  app.setWindowIcon(QIcon(Paths::Icon(QStringLiteral("original.ico"))));
  Platform::InstallQuitSignalHandler();
  WidgetDialogs dialogs;
  Dialogs::SetFrontend(&dialogs);
  const bool started = ConsoleMainBlock();
  // A quit signal while the service was being installed or started ends the program here.
  if (Platform::QuitRequested()) return 0;
  if (!started) return 1;

  Core core;
  // Settings and platform troubles are console log lines; platform lines may come from any thread.
  const auto toConsoleLog = [&core](const QString& text) { core.log.Add("A.I. > " + text); };
  core.settings.SetLog(toConsoleLog);
  LogSink::SetSink([&app, toConsoleLog](const QString& text) {
    QMetaObject::invokeMethod(&app, [toConsoleLog, text] { toConsoleLog(text); }, Qt::AutoConnection);
  });
  // Without a display the operator reads what the console would show on standard output, and the
  // memos that nobody can see take no lines.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
      QGuiApplication::platformName() == QLatin1String("minimal")) {
    LogMemoFeed::SetNoDisplay(true);
    RunningText::SetNoDisplay(true);
    core.log.SetEchoSink([](const QString& line) {
      std::fputs((line + '\n').toUtf8().constData(), stdout);
      std::fflush(stdout);
    });
  }
  IrcClient irc;
  core.irc = &irc;

  BatchTexts batchTexts;
  ProgramForms forms = CreateProgramForms(
      [&core, &batchTexts] { return std::make_unique<TForm1>(core, batchTexts); },
      [&core] { return std::make_unique<TForm2>(core); }, batchTexts);
  auto& console = static_cast<TForm1&>(*forms.Form1);
  auto& additional = static_cast<TForm2&>(*forms.Form2);

  // The IRC identity read with the settings while the main console was created.
  irc.SetUsername(core.settings.Username());
  irc.SetRealName(core.settings.RealName());
  irc.SetAltNick(QStringLiteral("TELV3"));

  BatchRunner runner(batchTexts, *forms.JobWindows, core.db, core.log);
  forms.JobWindows->SetTrayEnabler([&console](bool enabled) { console.Tray().SetEnabled(enabled); });
  StartupContext startup{runner, *forms.JobWindows, {}, {}};
  startup.link.quitProgram = EndProgram;
  startup.view.showReadyControls = [&console] { console.ShowReadyControls(); };
  startup.view.showLanguageSelection = [&forms] { forms.Form6->show(); };
  startup.view.hideMainConsole = [&console] { console.Tray().HideConsole(); };
  forms.Form6->SetChoiceHandler([&core, &console](bool latvian) {
    Platform::Guarded("SXSkinButton1Click", [&] { ChooseLanguageMode(core, console.Reactions(), latvian); });
  });
  QObject::connect(&console, &TForm1::AdditionalConsoleRequested, &additional, [&additional] {
    additional.show();
    additional.raise();
    additional.activateWindow();
  });
  JoinSkinnedWindows(forms);

  MaintenanceContext maintenance{runner, *forms.JobWindows, {}};
  TForm4& backupBox = *forms.Form4;
  backupBox.Attach(core, *forms.JobWindows);
  maintenance.box.show = [&backupBox] { backupBox.show(); };
  maintenance.box.refresh = [&backupBox] { backupBox.RefreshList(); };
  maintenance.box.selectedFile = [&backupBox] { return backupBox.SelectedFile(); };
  new MaintenancePage(console, core, maintenance);

  FillIrcSeams(core);
  FillConsoleSeams(core, console, additional);
  InstallIrcConnectionHandlers(core);
  InstallIrcEventHandlers(core);
  AssembleDialoguePass();
  // MERIDANE_PASS_CLOCK=1 times each pass's whole handler (and the processor time of its thread) on
  // standard error, for the benchmarks: its writes after the last console line do not show on
  // standard output.
  QElapsedTimer passClock;
  const bool timePasses = qEnvironmentVariable("MERIDANE_PASS_CLOCK") == QLatin1String("1");
  timespec passCpu{};
  if (timePasses) {
    QObject::connect(&core.timers.NLPtimer, &QTimer::timeout, [&passClock, &passCpu] {
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &passCpu);
      passClock.start();
    });
  }
  InstallDialogueDriverHandlers(core);
  if (timePasses) {
    QObject::connect(&core.timers.NLPtimer, &QTimer::timeout, [&passClock, &passCpu] {
      const qint64 wallUs = passClock.nsecsElapsed() / 1000;
      timespec now{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
      const qint64 cpuUs = (now.tv_sec - passCpu.tv_sec) * 1000000 + (now.tv_nsec - passCpu.tv_nsec) / 1000;
      std::fprintf(stderr, "NLP handler: %lld us, processor %lld us\n", static_cast<long long>(wallUs),
                   static_cast<long long>(cpuUs));
      std::fflush(stderr);
    });
  }
  InstallMultiLineAnsweringHandlers(core);
  InstallLonelyTalkingHandlers(core);
  InstallStartupHandlers(core, startup);
  InstallCleanupHandlers(core);
  InstallMaintenanceHandlers(core, maintenance);
  forms.Form5->Attach(core, runner, *forms.JobWindows,
                      console.findChild<QAbstractButton*>(QStringLiteral("SXSkinButton24")));
  console.Update().view.setManagerProgress = [&forms](int percent) {
    if (forms.Form5->isActiveWindow()) forms.Form5->ShowProgress(percent);
  };
  core.timers.Configure(true);

  // A handler whose brain statement failed has the link probed before anything is shown.
  Platform::SetBrainLinkCheck([&core, &startup] {
    return DbLink::ProbeLink(core.db, core.log, startup.link) != DbLink::BrainLink::Standing;
  });
  Platform::SetQuitAction([&console] { console.close(); });
  console.show();
  const int result = app.exec();
  LogSink::SetSink({});  // the console log ends with the program
  Platform::SetBrainLinkCheck({});
  return result;
}
