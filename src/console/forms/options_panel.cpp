#include "console/forms/options_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "platform/time_source.h"
#include "ui_options_panel.h"

namespace {

// Two-digit numbers from `first` to `last`, after the wildcard item that matches any value.
QStringList Numbered(const QString& wildcard, int first, int last, int width = 2) {
  QStringList items{wildcard};
  for (int n = first; n <= last; ++n) items += QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
  return items;
}

// Labels and check boxes write their captions on the page; buttons carry theirs in their frames.
bool HoldsCaptions(const QGridLayout& grid) {
  for (int i = 0; i < grid.count(); ++i) {
    QWidget* widget = grid.itemAt(i)->widget();
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)) return true;
  }
  return false;
}

}  // namespace

OptionsPanel::OptionsPanel(QWidget* parent) : QTabWidget(parent), ui(new Ui::OptionsPanel) {
  ui->setupUi(this);
  // About a hundred controls on five pages under a 627-pixel console: small print, tight rows.
  // Given as the panel's own style sheet, so that no skin's sheet can take the small print away.
  setStyleSheet(QStringLiteral("* { font-size: 7pt; }"));
  // Rows stay tight; a caption keeps a little room from the field or box beside it, so that the
  // two read apart.
  for (QLayout* layout : findChildren<QLayout*>()) {
    // A drop-down's list sizes itself for its own margins.
    if (layout->parentWidget()->isWindow()) continue;
    layout->setSpacing(2);
    layout->setContentsMargins(3, 2, 3, 2);
    if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && HoldsCaptions(*grid)) grid->setHorizontalSpacing(6);
  }
  for (QGroupBox* box : findChildren<QGroupBox*>()) box->layout()->setContentsMargins(4, 4, 4, 3);
  // A button keeps room for its caption in any skin's padding; fields and drop-downs give way.
  for (QPushButton* button : findChildren<QPushButton*>())
    button->setSizePolicy(QSizePolicy::Minimum, button->sizePolicy().verticalPolicy());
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
