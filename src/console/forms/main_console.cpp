#include "console/forms/main_console.h"

#include <QCheckBox>
#include <QCloseEvent>

#include "console/console_close.h"
#include "console/console_seams.h"
#include "console/forms/option_binding.h"
#include "console/settings.h"
#include "ui_main_console.h"

TForm1::TForm1(Settings& settings, ConsoleSeams& seams, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1), settings_(settings), seams_(seams),
      reactions_(settings, seams) {
  ui->setupUi(this);
  BindOptionControls(this, settings_, false);
  seams_.isMainConsoleActive = [this] { return isActiveWindow(); };

  const std::pair<const char*, void (TForm1::*)()> clickHandlers[] = {
      {"CheckBox6", &TForm1::CheckBox6Click},   {"CheckBox5", &TForm1::CheckBox5Click},
      {"CheckBox9", &TForm1::CheckBox9Click},   {"CheckBox25", &TForm1::CheckBox25Click},
      {"CheckBox10", &TForm1::CheckBox10Click}, {"CheckBox33", &TForm1::CheckBox33Click},
      {"CheckBox49", &TForm1::CheckBox49Click}, {"CheckBox19", &TForm1::CheckBox19Click},
  };
  for (const auto& [box, handler] : clickHandlers) {
    connect(findChild<QCheckBox*>(QLatin1String(box)), &QCheckBox::clicked, this, handler);
  }
}

TForm1::~TForm1() {
  seams_.isMainConsoleActive = nullptr;
  delete ui;
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TForm1::FormClose() {
  CloseMainConsole(settings_, seams_, [this] { repaint(); });
}

void TForm1::CheckBox6Click() { reactions_.CheckBox6Click(); }
void TForm1::CheckBox5Click() { reactions_.CheckBox5Click(); }
void TForm1::CheckBox9Click() { reactions_.CheckBox9Click(); }
void TForm1::CheckBox25Click() { reactions_.CheckBox25Click(); }
void TForm1::CheckBox10Click() { reactions_.CheckBox10Click(); }
void TForm1::CheckBox33Click() { reactions_.CheckBox33Click(); }
void TForm1::CheckBox49Click() { reactions_.CheckBox49Click(); }
void TForm1::CheckBox19Click() { reactions_.CheckBox19Click(); }
