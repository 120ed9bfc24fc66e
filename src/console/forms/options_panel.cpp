#include "console/forms/options_panel.h"

#include "ui_options_panel.h"

namespace {

// Two-digit numbers from `first` to `last`, after the wildcard item that matches any value.
QStringList Numbered(const QString& wildcard, int first, int last, int width = 2) {
  QStringList items{wildcard};
  for (int n = first; n <= last; ++n) items += QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
  return items;
}

}  // namespace

OptionsPanel::OptionsPanel(QWidget* parent) : QTabWidget(parent), ui(new Ui::OptionsPanel) {
  ui->setupUi(this);
  // The cleanup's date and time criteria; the underscores match any value.
  ui->ComboBox1->addItems(Numbered(QStringLiteral("____"), 2005, 2020, 4));
  ui->ComboBox3->addItems(Numbered(QStringLiteral("__"), 1, 12));
  ui->ComboBox2->addItems(Numbered(QStringLiteral("__"), 1, 31));
  ui->ComboBox4->addItems(Numbered(QStringLiteral("__"), 0, 23));
  ui->ComboBox5->addItems(Numbered(QStringLiteral("__"), 0, 59));
}

OptionsPanel::~OptionsPanel() { delete ui; }
