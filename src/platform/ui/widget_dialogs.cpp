#include "platform/ui/widget_dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace {

using Dialogs::Answer;
using Dialogs::Icon;

QMessageBox::StandardButton ButtonOf(Answer answer) {
  switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The window manager writes the caption in its own, often bolder and larger, print beside the
// window's icon and buttons; a box as narrow as a short text cuts a long caption to its first
// letter. A strut under the buttons keeps the box that wide.
void KeepRoomForTitle(QMessageBox& box) {
  QFont titleFont = box.font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
  const int room = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 4 * 32;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
}

}  // namespace

Dialogs::Answer WidgetDialogs::Show(const Dialogs::Request& request) {
  QMessageBox box(IconOf(request.icon), request.caption, request.text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  const QList<Answer> answers = request.buttons.isEmpty() ? QList<Answer>{Answer::Ok} : request.buttons;
  for (const Answer answer : answers) box.addButton(ButtonOf(answer));
  box.setDefaultButton(ButtonOf(request.defaultAnswer));
  KeepRoomForTitle(box);
  box.exec();
  for (const Answer answer : answers) {
    if (box.clickedButton() == box.button(ButtonOf(answer))) return answer;
  }
  // Closed without a choice: the most cautious answer the box offered.
  for (const Answer cautious : {Answer::Cancel, Answer::No}) {
    if (answers.contains(cautious)) return cautious;
  }
  return answers.first();
}

bool WidgetDialogs::Input(const QString& caption, const QString& prompt, QString& value) {
  bool accepted = false;
  const QString entered = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                                QLineEdit::Normal, value, &accepted);
  if (accepted) value = entered;
  return accepted;
}
