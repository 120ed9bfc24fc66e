// The database service remover: started by the product's uninstaller, it stops the program's
// private database server through its uninstall script and ends. The brain in MySQL/Data stays.

#include <QApplication>
#include <QDir>

#include "dbsvcdel_form.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/ui/widget_dialogs.h"

namespace {

// The uninstaller places this program in MySQL/Bin beside the script it runs; the build places it
// in the program folder itself. Either way the program folder is known without asking for it.
void FindProgramFolder() {
  if (!qEnvironmentVariableIsEmpty("MERIDANE_HOME")) return;
  QDir own(QCoreApplication::applicationDirPath());
  if (own.dirName() != "Bin" || !own.cdUp() || own.dirName() != "MySQL" || !own.cdUp()) return;
  Paths::SetProgramFolder(own.absolutePath());
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("dbsvcdel");
  WidgetDialogs dialogs;
  Dialogs::SetFrontend(&dialogs);
  FindProgramFolder();
  TForm1 form;
  form.show();
  return app.exec();
}
