/*
 * Runs the maintenance controls of the main console: the cleanup and job buttons, the security key
 * box and the event message editor. The page is no widget itself; it finds the controls by name,
 * enables them and connects them to its handlers. The editor handlers share one path: ReadEditor
 * copies the controls into an EventEditorView, an engine function changes that copy, and
 * ShowEditor writes it back. A cleanup can also empty the editor and have a new security key made.
 */
#include "maintenance/forms/maintenance_page.h"

#include "core/core.h"
#include "maintenance/cleanup.h"
#include "maintenance/event_catalogue.h"
#include "maintenance/event_editor.h"
#include "maintenance/maintenance_jobs.h"
#include "maintenance/security_key.h"
#include "platform/error_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include <stdexcept>

namespace {

template <typename T>
T* Control(QWidget& console, const QString& name) {
  // Looks for both name and type, so a control of the right name but another type counts as
  // missing. Throwing stops the page from being built, and the members filled from here are never
  // null.
  T* control = console.findChild<T*>(name);
  if (!control) throw std::logic_error("The main console has no control " + name.toStdString());
  return control;
}

// The handler's name as the error guard reports it: the control's name and the event.
void Guarded(const QString& handler, const std::function<void()>& body) {
  // The converted name is a temporary that lives until this call returns, long enough for the
  // pointer handed to the guard.
  Platform::Guarded(handler.toUtf8().constData(), body);
}

}  // namespace

MaintenancePage::MaintenancePage(QWidget& console, Core& core, MaintenanceContext& context)
    : QObject(&console),
      core_(core),
      context_(context),
      Edit1(Control<QLineEdit>(console, "Edit1")),
      ComboBox6(Control<QComboBox>(console, "ComboBox6")),
      ComboBox7(Control<QComboBox>(console, "ComboBox7")),
      Edit3(Control<QLineEdit>(console, "Edit3")),
      Memo1(Control<QPlainTextEdit>(console, "Memo1")) {
  for (const QString& button : CleanupButtons() + MaintenanceButtons()) {
    auto* control = Control<QPushButton>(console, button);
    control->setEnabled(true);
    const bool cleanup = CleanupButtons().contains(button);
    // button and cleanup are captured by value because the loop's own variables are gone by the
    // time of a click. A name found in both lists would be treated as a cleanup.
    connect(control, &QPushButton::clicked, this,
            [this, button, cleanup] { cleanup ? CleanupClick(button) : JobClick(button); });
  }
  // The key is shown and taken in capitals.
  connect(Edit1, &QLineEdit::textEdited, Edit1, [this](const QString& text) {
    // setText() moves the cursor to the end, so its place is kept and put back: a "b" typed into
    // "AC" gives "ABC" with the cursor still after the B. textEdited is not sent for setText(), so
    // this does not call itself.
    const int at = Edit1->cursorPosition();
    Edit1->setText(text.toUpper());
    Edit1->setCursorPosition(at);
  });
  connect(Control<QCheckBox>(console, OptionKey(Option::ClearWithoutKey)), &QCheckBox::clicked, this, &MaintenancePage::CheckBox15Click);

  for (QWidget* control : {static_cast<QWidget*>(ComboBox6), static_cast<QWidget*>(ComboBox7),
                           static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Memo1)})
    control->setEnabled(true);
  QStringList events = EventCatalogue();
  // The sorted order differs from the catalogue's, so a row number in ComboBox6 is no catalogue
  // position; the editor passes the event on by its text.
  events.sort(Qt::CaseInsensitive);
  ComboBox6->addItems(events);
  // Filling an empty combo box makes its first entry current; -1 takes that back, and ReadEditor
  // then reports no event.
  ComboBox6->setCurrentIndex(-1);
  ComboBox6->setToolTip(QStringLiteral("Select event to add or remove messages."));
  ComboBox7->setToolTip(QStringLiteral("Select event message."));
  // activated is sent for the user's choice, even of the entry already shown, and not for changes
  // made by code.
  connect(ComboBox6, &QComboBox::activated, this, &MaintenancePage::ComboBox6Select);
  connect(ComboBox7, &QComboBox::activated, this, &MaintenancePage::ComboBox7Select);
  const std::pair<const char*, void (MaintenancePage::*)()> buttons[] = {
      {"SXSkinButton10", &MaintenancePage::SXSkinButton10Click},
      {"SXSkinButton11", &MaintenancePage::SXSkinButton11Click},
      {"SXSkinButton26", &MaintenancePage::SXSkinButton26Click},
  };
  for (const auto& [name, handler] : buttons) {
    auto* button = Control<QPushButton>(console, QString::fromLatin1(name));
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, handler);
  }
  connect(Control<QCheckBox>(console, OptionKey(Option::LatvianEvents)), &QCheckBox::clicked, this, &MaintenancePage::CheckBox48Click);
  // "Latvian Event System" set as by a click (the language mode ticks it) reacts the same way.
  std::function<void(const QString&)> earlier = core_.seams.otherBoxClicked;
  // The hook that was installed before is kept and called last, so its owner still hears of the
  // boxes, including the two handled here.
  core_.seams.otherBoxClicked = [this, earlier](const QString& box) {
    if (box == OptionKey(Option::LatvianEvents)) CheckBox48Click();
    if (box == OptionKey(Option::ClearWithoutKey)) CheckBox15Click();
    if (earlier) earlier(box);
  };
  Memo1->installEventFilter(this);
  BuildEditorPopup();
}

MaintenancePage::~MaintenancePage() = default;

void MaintenancePage::CleanupClick(const QString& button) {
  Guarded(button + "Click", [this, button] {
    const CleanupResult result = RunCleanup(core_, button, Edit1->text(), core_.Part<SecurityKeyState>().SecurityKey);
    if (result.clearEventEditor) EmptyEditor();
    // Makes a new key only when the cleanup reports that something was cleared; otherwise the key
    // in force stays.
    if (result.cleared) MakeSecurityKey(core_);
  });
}

void MaintenancePage::JobClick(const QString& button) {
  Guarded(button + "Click", [this, button] { RunMaintenanceJob(core_, context_, button); });
}

void MaintenancePage::CheckBox15Click() {
  // The leading :: calls the free function; without it the name would mean this method, which
  // hides it.
  Guarded(QLatin1String(OptionKey(Option::ClearWithoutKey)) + "Click", [this] { ::CheckBox15Click(core_); });
}

EventEditorView MaintenancePage::ReadEditor() const {
  EventEditorView view;
  // With no event chosen the text is left out whatever the box shows. The message is the text in
  // ComboBox7's edit field, so it need not be one of the listed messages.
  view.event = ComboBox6->currentIndex() < 0 ? QString() : ComboBox6->currentText();
  view.message = ComboBox7->currentText();
  for (int i = 0; i < ComboBox7->count(); ++i) view.messages << ComboBox7->itemText(i);
  view.description = Edit3->text();
  view.memo = Memo1->toPlainText();
  return view;
}

void MaintenancePage::ShowEditor(const EventEditorView& view) {
  // Keeps the combo boxes from sending signals while they are refilled; the blocks end with the
  // method.
  const QSignalBlocker quiet6(ComboBox6);
  const QSignalBlocker quiet7(ComboBox7);
  // The event is only ever cleared here. A view that names an event leaves ComboBox6 as it stands.
  if (view.event.isEmpty()) ComboBox6->setCurrentIndex(-1);
  ComboBox7->clear();
  ComboBox7->addItems(view.messages);
  // Set after the entries, because adding them to the emptied box makes the first one current and
  // would replace the text.
  ComboBox7->setEditText(view.message);
  Edit3->setText(view.description);
  // setPlainText() puts the caret at the start and drops the undo history, so an unchanged text is
  // left alone.
  if (Memo1->toPlainText() != view.memo) Memo1->setPlainText(view.memo);
}

// The event system messages are gone: so is everything the editor showed of them.
void MaintenancePage::EmptyEditor() {
  EventEditorView view;
  // ComboBox7's entries are carried over; the chosen event, the message text, the description and
  // the memo are emptied by the fresh view.
  view.messages = ReadEditor().messages;
  ShowEditor(view);
}

void MaintenancePage::ComboBox6Select() {
  Guarded("ComboBox6Select", [this] {
    // The engine works on a copy. If it throws, ShowEditor is skipped and the controls keep what
    // they showed; the other editor handlers behind the guard follow the same pattern.
    EventEditorView view = ReadEditor();
    SelectEvent(core_, view);
    ShowEditor(view);
  });
}

void MaintenancePage::ComboBox7Select() {
  Guarded("ComboBox7Select", [this] {
    EventEditorView view = ReadEditor();
    ShowSelectedMessage(core_, view);
    ShowEditor(view);
  });
}

void MaintenancePage::SXSkinButton10Click() {
  Guarded("SXSkinButton10Click", [this] {
    EventEditorView view = ReadEditor();
    AddEventMessage(core_, view);
    ShowEditor(view);
  });
}

void MaintenancePage::SXSkinButton11Click() {
  Guarded("SXSkinButton11Click", [this] {
    EventEditorView view = ReadEditor();
    RemoveEventMessage(core_, view);
    ShowEditor(view);
  });
}

void MaintenancePage::SXSkinButton26Click() {
  Guarded("SXSkinButton26Click", [this] {
    EventEditorView view = ReadEditor();
    ModifyEventDescription(core_, view);
    ShowEditor(view);
  });
}

void MaintenancePage::CheckBox48Click() {
  // Also reached through otherBoxClicked, so it starts from whatever the editor shows at that
  // moment and needs no click on the box.
  EventEditorView view = ReadEditor();
  SwitchEventLanguage(view);
  ShowEditor(view);
}

void MaintenancePage::InsertEditorTag(const QString& tag) {
  // The free function gets the text and the caret position, so a selection plays no part. It
  // returns the new text with the caret's new place, which has to be set afterwards because
  // setPlainText() resets it.
  const EditedText edited = ::InsertEditorTag(Memo1->toPlainText(), Memo1->textCursor().position(), tag);
  Memo1->setPlainText(edited.text);
  QTextCursor cursor = Memo1->textCursor();
  cursor.setPosition(edited.caret);
  // textCursor() returns a copy; moving it has no effect on the box until it is set back.
  Memo1->setTextCursor(cursor);
}

void MaintenancePage::BuildEditorPopup() {
  EventEditorPopup = new QMenu(Memo1);
  EventEditorPopup->setObjectName(QStringLiteral("EventEditorPopup"));
  QMenu* brainInfo = nullptr;
  for (const EditorTag& tag : EditorTags()) {
    QMenu* menu = EventEditorPopup;
    if (tag.brainInfo) {
      // The submenu is made at the first tag that belongs in it, which fixes its place among the
      // other entries; later brainInfo tags join it there.
      if (!brainInfo) {
        brainInfo = EventEditorPopup->addMenu(QStringLiteral("BRAIN INFO."));
        brainInfo->setObjectName(QStringLiteral("BRAININFO1"));
      }
      menu = brainInfo;
    }
    // Copied into strings of their own, because the menu entries outlive the loop and its tag
    // reference.
    const QString text = tag.text;
    const QString handler = QString::fromLatin1(tag.item) + "Click";
    menu->addAction(QString::fromUtf8(tag.caption), this, [this, text, handler] {
          Guarded(handler, [this, text] { InsertEditorTag(text); });
        })->setObjectName(QString::fromLatin1(tag.item));
  }
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { EventEditorPopup->popup(Memo1->viewport()->mapToGlobal(at)); });
}

// Enter in the edit box inserts no line break: a message is one line, its lines parted by "#".
bool MaintenancePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true swallows the key before the edit box sees it. Modifiers are not looked at, so
    // Shift+Enter is held back as well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return QObject::eventFilter(watched, event);
}
