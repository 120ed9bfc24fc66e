/*
 * Keeps the list of channels to join as rows of `system_channels`. Lookups and removal compare
 * upper-cased names on both sides, so "#Chat" and "#chat" are one channel, while the spelling
 * given at registration is what gets stored and handed back.
 */
#include "brain/channel_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

bool IsRegisteredChannel(MySQL& db, const QString& channel) {
  return db.Open("SELECT channel FROM system_channels WHERE UPPER(channel) = UPPER(?) LIMIT 1",
                 {channel});
}

// Adds a row without looking for one that names the channel already; IsRegisteredChannel is the
// test for that.
void RegisterChannel(MySQL& db, const QString& channel) {
  db.Execute("INSERT INTO system_channels (channel) VALUES (?)", {channel});
}

QStringList RegisteredChannels(MySQL& db) {
  db.Open("SELECT channel FROM system_channels ORDER BY `index`");
  QStringList channels;
  for (int row = 0; row < db.RowCount(); ++row) channels << db.Text(row, "channel");
  return channels;
}

void ProbeChannelTable(MySQL& db) { db.Open("SELECT * FROM system_channels LIMIT 1"); }

void ClearChannels(MySQL& db) { ClearRows(db, {"system_channels"}, {}); }

std::optional<QString> FindRegisteredChannel(MySQL& db, const QString& channel) {
  // When several spellings are stored, the row with the lowest `index` gives the name.
  if (!db.Open("SELECT channel FROM system_channels WHERE UPPER(channel) = UPPER(?) ORDER BY `index` LIMIT 1",
               {channel}))
    return std::nullopt;
  return db.Text("channel");
}

void UnregisterChannel(MySQL& db, const QString& channel) {
  db.Execute("DELETE FROM system_channels WHERE UPPER(channel) = UPPER(?)", {channel});
}
