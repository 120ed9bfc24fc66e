/*
 * Converts between `mmas` rows and MmasRow values, one statement per function. Reads go through
 * the result set that Open leaves in the shared MySQL object, so rows are copied out before
 * another query runs. Writes bind the fields in column order, with the input kind stored as a
 * number.
 */
#include "brain/answer_queue_store.h"

#include "brain/pass_reads.h"
#include "brain/row_cleanup.h"
#include "platform/query_component.h"

namespace {

MmasRow RowAt(const MySQL& db, int i) {
  MmasRow row;
  row.index = db.Int(i, "index");
  row.user = db.Text(i, "user");
  row.phrase = db.Text(i, "phrase");
  row.finished = db.Text(i, "finished");
  row.original = db.Text(i, "original");
  row.channel = db.Text(i, "channel");
  row.total = db.Int(i, "total");
  row.type = InputFromNumber(db.Int(i, "type"));
  return row;
}

}  // namespace

std::optional<MmasRow> FindMmasRow(MySQL& db, const QString& userKey) {
  // The lowest `index` wins when a user has several rows; a false result from Open becomes
  // nullopt.
  if (!db.Open("SELECT * FROM `mmas` WHERE `user` = ? ORDER BY `index` LIMIT 1", {userKey}, {"mmas"}))
    return std::nullopt;
  return RowAt(db, 0);
}

QVector<MmasRow> UnfinishedMmasRows(MySQL& db) {
  QVector<MmasRow> rows;
  db.Open("SELECT * FROM `mmas` WHERE `finished` = ? ORDER BY `index`", {QStringLiteral("NO")}, {"mmas"});
  for (int i = 0; i < db.RowCount(); ++i) rows.append(RowAt(db, i));
  return rows;
}

void RewriteMmasRow(MySQL& db, const MmasRow& row) {
  // `index` is bound last because it selects the row and is itself left unchanged.
  db.ExecuteHeld("mmas", "UPDATE `mmas` SET `user` = ?, `phrase` = ?, `finished` = ?, `original` = ?, "
                 "`channel` = ?, `total` = ?, `type` = ? WHERE `index` = ?",
                 {row.user, row.phrase, row.finished, row.original, row.channel, row.total,
                  KindNumber(row.type), row.index},
                 WholeRowKey(row.index));
}

void InsertMmasRow(MySQL& db, const MmasRow& row) {
  // `index` is left out, so row.index is ignored here.
  db.Execute("INSERT INTO `mmas` (`user`, `phrase`, `finished`, `original`, `channel`, `total`, "
             "`type`) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {row.user, row.phrase, row.finished, row.original, row.channel, row.total,
              KindNumber(row.type)},
             {"mmas"});
}

void FinishAllMmasRows(MySQL& db) {
  db.Close();
  // REPLACE swaps the text inside the value: "NO" becomes "YES", while "YES" contains no "NO" and
  // stays as it is.
  db.Execute("UPDATE `mmas` SET `finished` = REPLACE(`finished`, ?, ?)",
             {QStringLiteral("NO"), QStringLiteral("YES")}, {"mmas"});
}

int ClearMmasRows(MySQL& db, const CleanupCriteria& criteria) {
  // The two null entries stand where `words_bc` names its date and time columns.
  return ClearRows(db, {"mmas", nullptr, nullptr, "user"}, criteria);
}
