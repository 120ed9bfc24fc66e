#include "console/forms/lang_sel.h"

#include "platform/dialogs.h"

#include "ui_lang_sel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

TForm6::TForm6(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ui(new Ui::TForm6) {
  ui->setupUi(this);
  connect(ui->SXSkinButton1, &QPushButton::clicked, this, &TForm6::SXSkinButton1Click);
  FormCreate();
}

TForm6::~TForm6() { delete ui; }

// The skin comes with the program's windows (the main console's, given at creation).
void TForm6::FormCreate() { ui->RadioButton1->setChecked(true); }

void TForm6::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Nobody is there to choose: the default is taken once the window is up, as a click would.
  if (Dialogs::IsUnattended()) QTimer::singleShot(0, this, &TForm6::TakeDefaultChoice);
}

void TForm6::TakeDefaultChoice() {
  if (!isVisible()) return;
  const QRadioButton* chosen = ui->RadioButton2->isChecked() ? ui->RadioButton2 : ui->RadioButton1;
  Dialogs::Show(Dialogs::Request{windowTitle(), chosen->text()});
  SXSkinButton1Click();
}

void TForm6::SXSkinButton1Click() {
  if (choose_) choose_(ui->RadioButton2->isChecked());
  close();
}
