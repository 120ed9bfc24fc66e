#pragma once
// The event message editor: the owner's canned replies for each event of the catalogue, listed,
// added, removed and re-described. The owner reads and types a message in a readable form; the
// brain keeps it in the stored form the event system reads back (lower case, padded, with its
// signs spaced).

#include <QString>
#include <QStringList>
#include <QVector>

struct Core;

// The stored form of a message as typed or listed: " hello , how are you ? ".
QString StoredEventMessage(const QString& text);
// The display form of a stored message, as the list shows it: "hello, how are you?".
QString DisplayEventMessage(const QString& stored);

// The editor's fields as its handlers read and leave them.
struct EventEditorView {
  QString event;         // the selected event (a catalogue name) or empty
  QString message;       // the message field's text
  QStringList messages;  // the messages of the event, in display form, sorted
  QString description;   // the message's description
  QString memo;          // the message being edited
};

// The row name of an event: the name itself in the Latvian set ("Latvian Event System" ticked),
// else the name followed by "_en".
QString EventRowName(const Core& core, const QString& event);

// An event selected: its stored messages listed, the edited message and the message field emptied;
// "This event does not contain any event messages!" when it has none.
void SelectEvent(Core& core, EventEditorView& view);
// A listed message selected: it goes into the edit box, and its description into its field.
void ShowSelectedMessage(Core& core, EventEditorView& view);
// "Add Message": the edited message cleaned up and stored, once.
void AddEventMessage(Core& core, EventEditorView& view);
// "Remove Message": every row of the edited message goes.
void RemoveEventMessage(Core& core, EventEditorView& view);
// "Modify Description": the listed message's row takes the description.
void ModifyEventDescription(Core& core, EventEditorView& view);
// "Latvian Event System" clicked: the fields are emptied; the list stays until the next selection.
void SwitchEventLanguage(EventEditorView& view);

// An item of the edit box's pop-up menu: its designer name, caption and the text it inserts.
struct EditorTag {
  const char* item;
  const char* caption;
  QString text;
  bool brainInfo = false;  // an item of the "BRAIN INFO." submenu
};
const QVector<EditorTag>& EditorTags();

// The edit box's text with the tag inserted at the caret and its blanks folded; the caret right
// after the tag, moved back by as many characters as the folding took away.
struct EditedText {
  QString text;
  int caret = 0;
};
EditedText InsertEditorTag(const QString& text, int caret, const QString& tag);
