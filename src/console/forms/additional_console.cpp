#include "console/forms/additional_console.h"

#include <QAbstractItemModel>

#include "console/forms/option_binding.h"
#include "console/settings.h"
#include "ui_additional_console.h"

TForm2::TForm2(Settings& settings, QWidget* parent)
    : QWidget(parent), ui(new Ui::TForm2), settings_(settings) {
  ui->setupUi(this);
  settings_.LoadAdditionalConsoleOptions();
  settings_.LoadLocalInputHistory();
  BindOptionControls(this, settings_, true);

  ShowHistory();
  connect(&settings_, &Settings::ListChanged, this, [this](const QString& name) {
    if (name == QLatin1String("TForm2.ComboBox1")) ShowHistory();
  });
  QAbstractItemModel* entries = ui->ComboBox1->model();
  connect(entries, &QAbstractItemModel::rowsInserted, this, &TForm2::TakeHistory);
  connect(entries, &QAbstractItemModel::rowsRemoved, this, &TForm2::TakeHistory);
  connect(entries, &QAbstractItemModel::dataChanged, this, &TForm2::TakeHistory);
}

TForm2::~TForm2() { delete ui; }

void TForm2::ShowHistory() {
  showingHistory_ = true;
  const QString typed = ui->ComboBox1->currentText();
  ui->ComboBox1->clear();
  ui->ComboBox1->addItems(settings_.LocalInputHistory());
  ui->ComboBox1->setEditText(typed);
  showingHistory_ = false;
}

// The input line's entries are the history the main console saves when it closes.
void TForm2::TakeHistory() {
  if (showingHistory_) return;
  QStringList items;
  for (int i = 0; i < ui->ComboBox1->count(); ++i) items += ui->ComboBox1->itemText(i);
  settings_.SetLocalInputHistory(items);
}
