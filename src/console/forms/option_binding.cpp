/*
 * Ties the option controls of a form to the settings in both directions. BindOptionControls walks
 * the option table, finds the controls by name, shows a control's value first and only then
 * listens to it, so the first showing writes nothing back. Later changes in the settings come
 * through Changed to the same showing code, and the main console's skin box also gets its list of
 * names.
 */
#include "console/forms/option_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabWidget>

#include "core/options_layout.h"
#include "core/settings.h"

namespace {

void ShowOption(QWidget* control, const QString& name, const Settings& settings) {
  control->setEnabled(settings.Enabled(name));
  const QString hint = settings.Hint(name);
  if (!hint.isEmpty()) control->setToolTip(hint);
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    box->setChecked(settings.Box(name));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Setting equal text again would throw the cursor to the end of the field, which the owner
    // would notice when a keystroke comes back here through Changed.
    if (edit->text() != settings.Text(name)) edit->setText(settings.Text(name));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->currentText() != settings.Text(name)) combo->setEditText(settings.Text(name));
  } else if (auto* pages = qobject_cast<QTabWidget*>(control)) {
    pages->setCurrentIndex(settings.Number(name));
  }
}

// The settings object is the context of these connections, so they end with it or with the
// control, whichever goes first.
void TakeChanges(QWidget* control, const QString& name, Settings& settings) {
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    QObject::connect(box, &QCheckBox::toggled, &settings,
                     [&settings, name](bool checked) { settings.SetBox(name, checked); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QObject::connect(edit, &QLineEdit::textChanged, &settings,
                     [&settings, name](const QString& text) { settings.SetText(name, text); });
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QObject::connect(combo, &QComboBox::currentTextChanged, &settings,
                     [&settings, name](const QString& text) { settings.SetText(name, text); });
  } else if (auto* pages = qobject_cast<QTabWidget*>(control)) {
    QObject::connect(pages, &QTabWidget::currentChanged, &settings,
                     [&settings, name](int page) { settings.SetNumber(name, page); });
  }
}

// The skin names offered, keeping the chosen name as the box's text.
void ShowItems(QComboBox* combo, const QStringList& items, const QString& text) {
  // Clearing and refilling the box emits currentTextChanged, which TakeChanges would store as the
  // chosen skin: first an empty name, then the first item's.
  const QSignalBlocker quiet(combo);
  combo->clear();
  combo->addItems(items);
  combo->setEditText(text);
}

}  // namespace

void BindOptionControls(QWidget* form, Settings& settings, bool additionalConsole) {
  QHash<QString, QPointer<QWidget>> controls;
  for (const OptionLine& row : OptionsFileLayout()) {
    if (!HasControl(row) || OnAdditionalConsole(row) != additionalConsole) continue;
    const QString name = QString::fromLatin1(row.name);
    QWidget* control = form->findChild<QWidget*>(ControlName(row));
    if (!control) {
      qWarning().noquote() << form->objectName() << "has no control" << ControlName(row);
      continue;
    }
    controls.insert(name, control);
    ShowOption(control, name, settings);
    TakeChanges(control, name, settings);
  }
  // The form is the context, so the connection ends with it. A control deleted earlier leaves a
  // null QPointer, and so does an option with no control on this form.
  QObject::connect(&settings, &Settings::Changed, form, [controls, &settings](const QString& name) {
    const QPointer<QWidget> control = controls.value(name);
    if (control) ShowOption(control, name, settings);
  });

  if (additionalConsole) return;
  auto* skinbox = form->findChild<QComboBox*>(OptionKey(Option::ConsoleSkin));
  if (!skinbox) return;
  ShowItems(skinbox, settings.SkinNames(), settings.Text(Option::ConsoleSkin));
  QObject::connect(&settings, &Settings::ListChanged, skinbox, [skinbox, &settings](const QString& name) {
    if (name == OptionKey(Option::ConsoleSkin)) ShowItems(skinbox, settings.SkinNames(), settings.Text(name));
  });
}
