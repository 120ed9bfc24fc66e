#include "console/forms/main_console.h"

#include "ui_main_console.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(new Ui::TForm1) {
  ui->setupUi(this);
}

TForm1::~TForm1() { delete ui; }
