#include "console/forms/lang_sel.h"

#include "ui_lang_sel.h"

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::TForm6) { ui->setupUi(this); }

TForm6::~TForm6() { delete ui; }
