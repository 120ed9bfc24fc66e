/*
 * Reads, draws and edits the messages stored under an event name. Both list readers share one
 * SELECT, and the draw then shuffles its result in memory. The editing functions compare and write
 * messages as given, so callers must pass them in stored form. To edit a row, find it with
 * FindEventMessage, change the struct and hand it to RewriteEventMessage, which relies on the
 * index read with it.
 */
#include "brain/event_message_store.h"

#include "brain/marked_word_rewrite.h"
#include "brain/row_cleanup.h"
#include "platform/query_component.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// The event's messages, in the order the statement's tail gives.
QStringList EventMessages(MySQL& db, const QString& eventName, const char* order) {
  // The tail is joined into the statement's text and not bound, so it must be literal SQL and
  // never a value from outside.
  db.Open("SELECT event_message FROM system_messages WHERE event_name = ?" + QLatin1String(order),
          {eventName}, {"system_messages"});
  QStringList messages;
  for (int row = 0; row < db.RowCount(); ++row) messages << db.Text(row, "event_message");
  return messages;
}

}  // namespace

QStringList DrawEventMessages(MySQL& db, const QString& eventName) {
  // Shuffled here rather than by ORDER BY RAND(): the server would sort the messages (long text)
  // through a temporary table on every draw.
  QStringList messages = EventMessages(db, eventName, "");
  // An event with no message or a single one passes through unchanged, so the caller may get an
  // empty list.
  std::shuffle(messages.begin(), messages.end(), *QRandomGenerator::global());
  return messages;
}

QStringList ReadEventMessages(MySQL& db, const QString& eventName) {
  return EventMessages(db, eventName, "");
}

std::optional<EventMessageRow> FindEventMessage(MySQL& db, const QString& eventName,
                                                const QString& storedMessage) {
  // Nothing orders the rows, so among duplicates of one message whichever the server returns first
  // is taken.
  if (!db.Open("SELECT * FROM system_messages WHERE event_name = ? AND event_message = ? LIMIT 1",
               {eventName, storedMessage}))
    return std::nullopt;
  return EventMessageRow{db.Int("index"), db.Text("event_name"), db.Text("event_description"),
                         db.Text("event_message")};
}

void InsertEventMessage(MySQL& db, const QString& eventName, const QString& description,
                        const QString& storedMessage) {
  db.Execute("INSERT INTO system_messages (event_name, event_description, event_message) "
             "VALUES (?, ?, ?)",
             {eventName, description, storedMessage});
}

int DeleteEventMessages(MySQL& db, const QString& eventName, const QString& storedMessage) {
  db.Execute("DELETE FROM system_messages WHERE event_name = ? AND event_message = ?",
             {eventName, storedMessage});
  // Duplicates of the message go together, so the count can be above 1; 0 means that no row
  // matched.
  return db.RowsAffected();
}

void RewriteEventMessage(MySQL& db, const EventMessageRow& row) {
  // The index decides which row is replaced. If no row holds it any more, REPLACE inserts a new
  // row instead of failing, so a row deleted since it was read would come back.
  db.Execute("REPLACE INTO system_messages (`index`, event_name, event_description, event_message) "
             "VALUES (?, ?, ?, ?)",
             {row.index, row.name, row.description, row.message});
}

// With only a table named and the criteria left empty, the cleanup is not narrowed to a date or an
// owner.
void ClearEventMessages(MySQL& db) { ClearRows(db, {"system_messages"}, {}); }

int RewriteEventMessageWords(MySQL& db, const QString& oldWords, const QString& newWords) {
  // The added blanks limit the change to whole words: " hi " is found in " oh hi you " but not in
  // " this ". A word at either end is matched only if the stored message has a blank there.
  return RewriteMarkedWords(db, "system_messages", "event_message", ' ' + oldWords + ' ',
                            ' ' + newWords + ' ');
}
