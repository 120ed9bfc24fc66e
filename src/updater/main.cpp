// The update installer: started hidden by the console after it has unpacked an update as
// meridane.tmp and Main/Update.dat.new and closed, it puts both in place and starts the program again.

#include <QApplication>

#include "platform/dialogs.h"
#include "platform/ui/widget_dialogs.h"
#include "updater_form.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("updater");
  WidgetDialogs dialogs;
  Dialogs::SetFrontend(&dialogs);
  Dialogs::SetApplicationTitle(QStringLiteral("T.E.L.V™"));
  TForm1 form;
  form.show();
  return app.exec();
}
