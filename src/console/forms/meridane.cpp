// The main program's entry: the application object, the settings, the consoles, the message loop.

#include <QApplication>

#include "console/core.h"
#include "console/forms/additional_console.h"
#include "console/forms/main_console.h"
#include "console/settings.h"
#include "platform/dialogs.h"
#include "platform/quit_signals.h"
#include "platform/ui/widget_dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("Meridane");
  WidgetDialogs dialogs;
  Dialogs::SetFrontend(&dialogs);
  Core core;
  Settings& settings = core.settings;
  ConsoleSeams& seams = core.seams;
  settings.LoadMainConsoleSettings();
  settings.LoadSkinContent();
  TForm1 mainConsole(settings, seams);
  TForm2 additionalConsole(core);
  Platform::InstallQuitSignalHandler([&mainConsole] { mainConsole.close(); });
  mainConsole.show();
  return app.exec();
}
