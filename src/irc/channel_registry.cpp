/*
 * Looks up, appends and lists channel names with SQL on `core.db`, which holds the rows of the
 * last query until they are read.
 */
#include "irc/channel_registry.h"

#include "core/core.h"

bool IsRegisteredChannel(Core& core, const QString& channel) {
  return core.db.Open(
      QStringLiteral("SELECT channel FROM system_channels WHERE UPPER(channel) = UPPER(?) LIMIT 1"),
      {channel});
}

// Inserts without looking for an existing row, so IsRegisteredChannel has to be asked first.
void RegisterChannel(Core& core, const QString& channel) {
  core.db.Execute(QStringLiteral("INSERT INTO system_channels (channel) VALUES (?)"), {channel});
}

QStringList RegisteredChannels(Core& core) {
  core.db.Open(QStringLiteral("SELECT channel FROM system_channels ORDER BY `index`"));
  QStringList channels;
  for (int row = 0; row < core.db.RowCount(); ++row) channels << core.db.Text(row, "channel");
  return channels;
}
