// The event message editor over the real brain: the readable and stored forms, adding, removing,
// re-describing, the language sets and the edit box's tags.


#include "brain/event_message_store.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/event_catalogue.h"
#include "maintenance/event_editor.h"
#include "tests/fixtures/core_fixture.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Each test plays the editor's window: it fills the fields of the view, calls an editor function
// with the core and the view, then reads the view, the messages shown and the stored rows. With
// CheckBox48 off the event "On Stop MMAS" is stored under "On Stop MMAS_en", which is why the
// queries use that name.
class EventEditorTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    core.settings.SetBox("CheckBox48", false);
    view.event = "On Stop MMAS";
  }

  // The stored rows of a row name, as the server holds them.
  QStringList Stored(const QString& rowName) {
    // Takes the stored row name with its language ending, not the event name of the view. The
    // backticks are needed because index is a reserved word in MySQL.
    return Column("SELECT event_message FROM system_messages WHERE event_name = ? ORDER BY `index`", {rowName});
  }

  // The typed text goes in through the edit box alone; the selected message is filled by the
  // adding itself.
  void Add(const QString& typed) {
    view.memo = typed;
    AddEventMessage(core, view);
  }

  TestDialogs dialogs;
  EventEditorView view;
};

// The stored form is lower case, with one blank between words and marks and one at either end. The
// listed form joins the marks to their words again. Right after adding, the list still has the
// typed capitals; once read back from the row they are gone.
TEST_F(EventEditorTest, TypedMessagesAreListedReadableAndStoredInTheEventSystemsForm) {
  struct FormCase {
    const char* typed;
    const char* listed;    // in the list and the edit box right after adding
    const char* stored;    // the row's event_message
    const char* reselected;  // in the list once the event is selected again
  };
  // Doubled question marks, commas, exclamation marks and quotes shrink to one, but three dots
  // stay three and are stored as " . . . ". The # keeps a blank on both sides in the listed form
  // too.
  const FormCase cases[] = {
      {"Hello ,how are you ??", "Hello, how are you?", " hello , how are you ? ", "hello, how are you?"},
      {"Wait...ok", "Wait... ok", " wait . . . ok ", "wait... ok"},
      {"Line one#Line two", "Line one # Line two", " line one # line two ", "line one # line two"},
      {"Time:  [TIME]!!", "Time: [TIME]!", " time : [time] ! ", "time: [time]!"},
      {"It''s \"\"fine\"\",,  really", "It's \"fine\", really", " it's \"fine\" , really ",
       "it's \"fine\", really"},
  };
  for (const FormCase& c : cases) {
    // Clears the event's rows, and the list below, so each case sees its own message alone.
    Sql("DELETE FROM system_messages WHERE event_name = 'On Stop MMAS_en'");
    dialogs.shown.clear();
    view.messages.clear();
    // An empty description is what makes the new row get "No description.", which is checked
    // further down.
    view.description.clear();
    Add(c.typed);
    EXPECT_EQ(dialogs.shown, QStringList{"Event system message added."}) << c.typed;
    EXPECT_EQ(view.memo, c.listed) << c.typed;
    EXPECT_EQ(view.message, c.listed) << c.typed;
    EXPECT_EQ(view.messages, QStringList{c.listed}) << c.typed;
    EXPECT_EQ(Stored("On Stop MMAS_en"), QStringList{c.stored}) << c.typed;

    // Reads the list from the rows again, so from here on the message has to be found by its
    // lower-case form.
    SelectEvent(core, view);
    EXPECT_EQ(view.messages, QStringList{c.reselected}) << c.typed;
    // The listed text finds its row again: its description is shown, and it can be re-described
    // and removed.
    view.message = view.messages.first();
    ShowSelectedMessage(core, view);
    EXPECT_EQ(view.description, "No description.") << c.typed;
    view.description = "Said when stopped.";
    ModifyEventDescription(core, view);
    EXPECT_EQ(dialogs.shown.last(), "Event message description modified.") << c.typed;
    EXPECT_EQ(Column("SELECT event_description FROM system_messages WHERE event_name = 'On Stop MMAS_en'"),
              QStringList{"Said when stopped."});
    RemoveEventMessage(core, view);
    EXPECT_EQ(dialogs.shown.last(), "Event system message removed.") << c.typed;
    EXPECT_TRUE(Stored("On Stop MMAS_en").isEmpty()) << c.typed;
  }
}

// The same message in another case or spacing comes to the same stored form and is refused as
// already there. Removing works from the listed text, which is turned back into that form to find
// the row.
TEST_F(EventEditorTest, AMessageIsAddedOnceAndRemovedByItsListedText) {
  Sql("DELETE FROM system_messages WHERE event_name = 'On Stop MMAS_en'");
  Add("Hello ,how are you ??");
  EXPECT_EQ(Stored("On Stop MMAS_en"), QStringList{" hello , how are you ? "});
  EXPECT_EQ(Column("SELECT event_description FROM system_messages WHERE event_name = 'On Stop MMAS_en'"),
            QStringList{"No description."});
  // Another letter case is the same message.
  Add("HELLO, HOW ARE YOU?");
  EXPECT_EQ(dialogs.shown.last(), "Event system message already exist!");
  EXPECT_EQ(Stored("On Stop MMAS_en").size(), 1);

  SelectEvent(core, view);
  view.message = view.messages.first();
  // Removing goes by the edit box, and this call fills it from the selected entry, so it has to
  // come between the selection and the removal.
  ShowSelectedMessage(core, view);
  EXPECT_EQ(view.memo, "hello, how are you?");
  RemoveEventMessage(core, view);
  EXPECT_EQ(dialogs.shown.last(), "Event system message removed.");
  EXPECT_TRUE(Stored("On Stop MMAS_en").isEmpty());
  EXPECT_TRUE(view.messages.isEmpty());
  EXPECT_TRUE(view.memo.isEmpty());

  RemoveEventMessage(core, view);  // the edit box is empty: nothing happens
  view.memo = "hello, how are you?";
  RemoveEventMessage(core, view);
  EXPECT_EQ(dialogs.shown.last(), "Event system message does not exist!");
}

// The plain event name holds the Latvian set, the name ending in _en the other. Adding with the
// box off must write to the _en row even though a plain row exists.
TEST_F(EventEditorTest, TheLanguageSetFollowsLatvianEventSystem) {
  // The percent sign takes the rows of both sets, so neither has shipped messages left.
  Sql("DELETE FROM system_messages WHERE event_name LIKE 'On Stop MMAS%'");
  Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES "
      "('On Stop MMAS', 'lv', ' labi , beidzu . ')");
  Add("Stopped.");
  EXPECT_EQ(Column("SELECT event_name FROM system_messages WHERE event_message = ' stopped . '"),
            QStringList{"On Stop MMAS_en"});

  core.settings.SetBox("CheckBox48", true);
  SwitchEventLanguage(view);
  EXPECT_TRUE(view.event.isEmpty() && view.message.isEmpty() && view.memo.isEmpty() &&
              view.description.isEmpty());
  // The list stays until the next selection.
  EXPECT_EQ(view.messages, QStringList{"Stopped."});
  // The switch emptied the event, so it has to be chosen again before the other set can be listed.
  view.event = "On Stop MMAS";
  SelectEvent(core, view);
  EXPECT_EQ(view.messages, QStringList{"labi, beidzu."});
}

TEST_F(EventEditorTest, WhatFindsNoRowSaysSo) {
  Sql("DELETE FROM system_messages WHERE event_name = 'On Stop MMAS_en'");
  // Filled beforehand to show that selecting an event without rows empties them and does not leave
  // an old message on view.
  view.memo = "anything";
  view.message = "anything";
  SelectEvent(core, view);
  EXPECT_EQ(dialogs.shown, QStringList{"This event does not contain any event messages!"});
  EXPECT_TRUE(view.memo.isEmpty() && view.message.isEmpty() && view.messages.isEmpty());

  view.message = "never stored";
  view.description.clear();
  ModifyEventDescription(core, view);
  EXPECT_EQ(dialogs.shown.last(), "Unknown error!");
  // The empty description is replaced by the default text even though no row was found to change.
  EXPECT_EQ(view.description, "No description.");

  // Without an event and a message there is nothing to re-describe; without a catalogue event
  // nothing is stored.
  dialogs.shown.clear();
  view.message.clear();
  ModifyEventDescription(core, view);
  view.event.clear();
  Add("orphan");
  EXPECT_TRUE(dialogs.shown.isEmpty());
  // Searches the rows of all events, so a message stored under an empty or wrong name would be
  // found too.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM system_messages WHERE event_message LIKE '%orphan%'"), QStringList{"0"});
}

// Every shipped message lists and selects as itself: its display form stores back to its row.
TEST_F(EventEditorTest, EveryShippedMessageRoundTripsThroughItsDisplayForm) {
  QSqlQuery rows(db);
  ASSERT_TRUE(rows.exec("SELECT event_name, event_message FROM system_messages"));
  int checked = 0;
  while (rows.next()) {
    const QString stored = rows.value(1).toString();
    const QString display = DisplayEventMessage(stored);
    // Both sides are brought to stored form, because that is how the editor gets from a listed
    // text to its row. A difference would leave a shipped message listed but impossible to select
    // or remove.
    EXPECT_EQ(StoredEventMessage(display), StoredEventMessage(stored))
        << rows.value(0).toString().toStdString() << ": \"" << stored.toStdString() << "\" listed as \""
        << display.toStdString() << "\"";
    // Together with the check above, this shows that the display form leads back to the very text
    // in the row.
    EXPECT_EQ(StoredEventMessage(stored), stored) << "\"" << stored.toStdString() << "\" is not in stored form";
    ++checked;
  }
  // The 92 catalogue events in two language sets make 184, and more rows than that must have been
  // read. It also keeps an empty table from passing with no checks made.
  EXPECT_GT(checked, 92 * 2);
}

TEST_F(EventEditorTest, TheCatalogueIsTheShippedList) {
  QFile file(QStringLiteral(MERIDANE_SOURCE_DIR "/resources/sql/event_names.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  // Skipping empty parts drops the one after the last line break; the order of the events has to
  // agree as well.
  EXPECT_EQ(EventCatalogue(), QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts));
  EXPECT_EQ(EventCatalogue().size(), 92);
}

// The tag goes in with its blanks, then double blanks are folded and those at the ends dropped,
// and the caret has to follow the shortened text.
TEST(EditorTags, InsertAtTheCaretFoldsBlanksAndKeepsTheCaretAfterTheTag) {
  struct TagCase {
    const char* text;
    int caret;
    const char* tag;
    const char* result;
    int caretAfter;
  };
  // In the first case "Hi " is 3 characters and the tag 10, so the caret lands at 13. In "a b" the
  // tag's blank and the text's own become one, giving "a # b" with the caret at 3, right after the
  // sign. A caret of 99 is taken as the end of the text.
  const TagCase cases[] = {
      {"Hi", 2, " [USERNICK] ", "Hi [USERNICK]", 13},
      {"Hi", 0, " [USERNICK] ", "[USERNICK] Hi", 11},
      {"a b", 1, " # ", "a # b", 3},
      {"", 0, " [ACTION] ", "[ACTION]", 8},
      {"Hi", 99, " [ACK] ", "Hi [ACK]", 8},
  };
  for (const TagCase& c : cases) {
    const EditedText edited = InsertEditorTag(c.text, c.caret, c.tag);
    EXPECT_EQ(edited.text, c.result) << c.text << " + " << c.tag;
    EXPECT_EQ(edited.caret, c.caretAfter) << c.text << " + " << c.tag;
  }
  ASSERT_EQ(EditorTags().size(), 24);
  int brainInfo = 0;
  for (const EditorTag& tag : EditorTags()) {
    const QString caption = QString::fromUtf8(tag.caption);
    // A tag whose caption is the bracketed word must insert just that word with a blank on either
    // side; tags with other captions are not held to this.
    if (caption.startsWith('[')) {
      EXPECT_EQ(tag.text, ' ' + caption + ' ');
    }
    brainInfo += tag.brainInfo ? 1 : 0;
  }
  EXPECT_EQ(brainInfo, 12);
}

}  // namespace
