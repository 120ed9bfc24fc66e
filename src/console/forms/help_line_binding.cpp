#include "console/forms/help_line_binding.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "maintenance/forms/import_and_export.h"
#include "platform/ui/running_text.h"
#include "platform/error_guard.h"

namespace {

// Qt's own parts of a control (a memo's viewport, a combo box's line) carry no name or a "qt_" one.
bool IsDesignerName(const QString& name) { return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")); }

QString ControlOf(QWidget* widget, QWidget& window) {
  for (QWidget* w = widget; w && w != &window; w = w->parentWidget())
    if (IsDesignerName(w->objectName())) return w->objectName();
  return {};
}

}  // namespace

HelpLineBinding::HelpLineBinding(QWidget& window, HelpLine::Window which, RunningText& line,
                                 QTimer& scroolhelp, std::function<int()> optionsPanelOpen)
    : QObject(&window),
      which_(which),
      line_(line),
      scroolhelp_(scroolhelp),
      optionsPanelOpen_(std::move(optionsPanelOpen)) {
  line_.setText(HelpLine::InitialText(which_));
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    const QString control = ControlOf(widget, window);
    if (control.isEmpty() || HelpLine::MouseMove(which_, control, 0).move == HelpLine::Move::Ignored) continue;
    controlOf_.insert(widget, control);
    // Moves without a pressed button reach a widget only while it tracks the mouse.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
  }
  connect(&scroolhelp_, &QTimer::timeout, this, [this] {
    Platform::Guarded("scroolhelpTimer", [this] { scroolhelpTimer(); });
  });
}

bool HelpLineBinding::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseMove || static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
    return QObject::eventFilter(watched, event);
  const QString control = controlOf_.value(watched);
  const int panelOpen = optionsPanelOpen_ ? optionsPanelOpen_() : 0;
  const HelpLine::Reaction reaction = HelpLine::MouseMove(which_, control, panelOpen);
  if (reaction.move == HelpLine::Move::ShowHint) {
    line_.setText(reaction.text);
  } else if (reaction.move == HelpLine::Move::Restart) {
    line_.RestartScrolling();
    scroolhelp_.start();
  }
  // Taken here, so the move does not go on to the group box around the control as well.
  return true;
}

void HelpLineBinding::scroolhelpTimer() { line_.setText(HelpLine::DefaultText(which_)); }

void BindExportImportHelpLine(TForm5& manager) {
  new HelpLineBinding(manager, HelpLine::Window::ExportImportManager, manager.HelpStrip(), manager.HelpTimer());
}
