// The main program's entry: the application object, the main console, the message loop.

#include <QApplication>

#include "console/forms/main_console.h"
#include "platform/dialogs.h"
#include "platform/quit_signals.h"
#include "platform/ui/widget_dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("Meridane");
  WidgetDialogs dialogs;
  Dialogs::SetFrontend(&dialogs);
  TForm1 mainConsole;
  Platform::InstallQuitSignalHandler([&mainConsole] { mainConsole.close(); });
  mainConsole.show();
  return app.exec();
}
