#include "brain/event_message_store.h"

#include "platform/query_component.h"

QStringList DrawEventMessages(MySQL& db, const QString& eventName) {
  db.Open("SELECT event_message FROM system_messages WHERE event_name = ? ORDER BY RAND()",
          {eventName});
  QStringList messages;
  for (int row = 0; row < db.RowCount(); ++row) messages << db.Text(row, "event_message");
  return messages;
}
