// The main program's entry: the application object, the start before the windows (the database
// service installed when due), the six windows in their order, the message loop.

#include <QApplication>

#include "console/batch_runner.h"
#include "console/core.h"
#include "console/forms/additional_console.h"
#include "console/forms/main_console.h"
#include "console/forms/program_forms.h"
#include "console/main_block.h"
#include "platform/dialogs.h"
#include "platform/quit_signals.h"
#include "platform/ui/widget_dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("Meridane");
  WidgetDialogs dialogs;
  Dialogs::SetFrontend(&dialogs);
  if (!ConsoleMainBlock()) return 1;

  Core core;
  core.settings.LoadMainConsoleSettings();
  core.settings.LoadSkinContent();
  BatchTexts batchTexts;
  ProgramForms forms = CreateProgramForms(
      [&core] { return std::make_unique<TForm1>(core.settings, core.seams); },
      [&core] { return std::make_unique<TForm2>(core); }, batchTexts);
  Platform::InstallQuitSignalHandler([&forms] { forms.Form1->close(); });
  forms.Form1->show();
  return app.exec();
}
