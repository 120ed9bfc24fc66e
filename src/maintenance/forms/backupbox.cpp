#include "maintenance/forms/backupbox.h"

#include "ui_backupbox.h"

TForm4::TForm4(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::TForm4) { ui->setupUi(this); }

TForm4::~TForm4() { delete ui; }
