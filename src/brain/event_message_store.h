#pragma once
// `system_messages`: the canned replies of the event system, several per event name. Values travel
// bound.

#include <QString>
#include <QStringList>

#include <optional>

class MySQL;

// Every message of the event, in a random order (each order as likely as any other); the stored
// names ignore letter case.
QStringList DrawEventMessages(MySQL& db, const QString& eventName);

// One row as the event message editor reads and rewrites it.
struct EventMessageRow {
  int index = 0;
  QString name;         // `event_name`: the event's name, + "_en" for the English set
  QString description;  // `event_description`
  QString message;      // `event_message`, in stored form
};

// The stored messages of the event name, in the order the rows come back.
QStringList ReadEventMessages(MySQL& db, const QString& eventName);
// The first row of the event name whose message is the stored form.
std::optional<EventMessageRow> FindEventMessage(MySQL& db, const QString& eventName,
                                                const QString& storedMessage);
void InsertEventMessage(MySQL& db, const QString& eventName, const QString& description,
                        const QString& storedMessage);
// Deletes every row of the event name with the stored message; returns how many went.
int DeleteEventMessages(MySQL& db, const QString& eventName, const QString& storedMessage);
// Rewrites the row in place (same index, name and message) with its description.
void RewriteEventMessage(MySQL& db, const EventMessageRow& row);

// The owner's cleanup: every message of every event.
void ClearEventMessages(MySQL& db);

// Rewrites the whole words `oldWords` as `newWords` (both lower case, as messages are stored) in
// every message; returns how many changed.
int RewriteEventMessageWords(MySQL& db, const QString& oldWords, const QString& newWords);
