#include "brain/bad_content_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

#include <QSqlRecord>

QStringList ReadBadContentWords(MySQL& db) {
  QStringList words;
  db.Open("SELECT bc FROM words_bc");
  for (int i = 0; i < db.RowCount(); ++i) words << db.Text(i, "bc");
  return words;
}

std::optional<quint64> BadContentChecksum(MySQL& db) {
  // Only a table created with CHECKSUM=1 answers QUICK with a number; any other gives NULL.
  if (!db.Open("CHECKSUM TABLE words_bc QUICK")) return std::nullopt;
  const QVariant checksum = db.Row(0).value("Checksum");
  if (checksum.isNull()) return std::nullopt;
  return checksum.toULongLong();
}

int ClearBadContentWords(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_bc", "date_learned", "time_learned", "owner"}, criteria);
}
