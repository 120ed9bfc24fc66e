// The main program's entry: the application object, the start before the windows (the database
// service installed when due), the six windows in their order, the message loop.

#include <QApplication>

#include "console/batch_runner.h"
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

  BatchTexts batchTexts;
  ProgramForms forms = CreateProgramForms(
      [] { return std::make_unique<TForm1>(); },
      // Stands in for the additional console until its own form joins the program.
      [] {
        auto additional = std::make_unique<QWidget>(nullptr, Qt::Window);
        additional->setWindowTitle("T.E.L.V™ Zodozade Meridane™ - Additional Console");
        return additional;
      },
      batchTexts);
  Platform::InstallQuitSignalHandler([&forms] { forms.Form1->close(); });
  forms.Form1->show();
  return app.exec();
}
