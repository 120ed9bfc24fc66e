// The main program's entry: the application object, the main console, the message loop.

#include <QApplication>

#include "console/forms/main_console.h"
#include "platform/quit_signals.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("Meridane");
  TForm1 mainConsole;
  Platform::InstallQuitSignalHandler([&mainConsole] { mainConsole.close(); });
  mainConsole.show();
  return app.exec();
}
