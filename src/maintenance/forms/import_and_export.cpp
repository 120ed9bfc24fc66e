#include "maintenance/forms/import_and_export.h"

#include "console/forms/help_line_binding.h"
#include "console/forms/running_text.h"
#include "platform/time_source.h"
#include "ui_import_and_export.h"

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::TForm5), scroolhelp_(new QTimer(this)) {
  ui->setupUi(this);
  QPalette strip = ui->RunningText1->palette();
  strip.setColor(QPalette::Window, Qt::black);
  strip.setColor(QPalette::WindowText, Qt::white);
  ui->RunningText1->setPalette(strip);
  connect(ui->SXSkinButton1, &QPushButton::clicked, this, &QWidget::close);
  scroolhelp_->setObjectName(QStringLiteral("scroolhelp"));
  scroolhelp_->setInterval(TimeSource::Ms(20000));
  new HelpLineBinding(*this, HelpLine::Window::ExportImportManager, *ui->RunningText1, *scroolhelp_);
  scroolhelp_->start();
}

TForm5::~TForm5() { delete ui; }
