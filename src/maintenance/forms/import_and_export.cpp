#include "maintenance/forms/import_and_export.h"

#include "ui_import_and_export.h"

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::TForm5) { ui->setupUi(this); }

TForm5::~TForm5() { delete ui; }
