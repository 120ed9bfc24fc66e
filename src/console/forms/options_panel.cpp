#include "console/forms/options_panel.h"

#include <QGroupBox>
#include <QLayout>

#include "platform/time_source.h"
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
  // About a hundred controls on five pages under a 627-pixel console: small print, tight rows.
  // Given as the panel's own style sheet, so that no skin's sheet can take the small print away.
  setStyleSheet(QStringLiteral("* { font-size: 7pt; }"));
  for (QLayout* layout : findChildren<QLayout*>()) {
    layout->setSpacing(2);
    layout->setContentsMargins(3, 2, 3, 2);
  }
  for (QGroupBox* box : findChildren<QGroupBox*>()) box->layout()->setContentsMargins(4, 4, 4, 3);
  setFixedSize(627, 222);
  // The cleanup's date and time criteria; the underscores match any value. The years run from the
  // brain's first to this one.
  ui->ComboBox1->addItems(Numbered(QStringLiteral("____"), 2005, TimeSource::Now().date().year(), 4));
  ui->ComboBox3->addItems(Numbered(QStringLiteral("__"), 1, 12));
  ui->ComboBox2->addItems(Numbered(QStringLiteral("__"), 1, 31));
  ui->ComboBox4->addItems(Numbered(QStringLiteral("__"), 0, 23));
  ui->ComboBox5->addItems(Numbered(QStringLiteral("__"), 0, 59));
}

OptionsPanel::~OptionsPanel() { delete ui; }
