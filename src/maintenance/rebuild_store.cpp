/*
 * Copies, restores and drops the brain's tables with plain SQL, and reduces a table's content to a
 * digest that can be compared. Each name that goes into a statement passes through Quoted first,
 * which accepts only entries of kBrainTables. The lookups return table names without the copy
 * prefix, so one list serves the keep, put back and drop calls alike. Copies are kept first; later
 * they are either renamed into place or dropped.
 */
#include "maintenance/rebuild_store.h"

#include "platform/query_component.h"

#include <QCryptographicHash>
#include <QSqlField>
#include <QSqlRecord>

#include <stdexcept>

namespace {

const QString kCopyPrefix = QStringLiteral("rebuild_keep_");

const QStringList kBrainTables{
    "interface_q",       "interface_s",       "lastphrase_ai",  "lastphrase_user",  "mmas",
    "system_messages",   "users_stats",       "users_privileges", "users_history",  "users_personality",
    "unsolved_data",     "users_online",      "users_options",  "users_banned",     "words_cmd_syn",
    "words_context",     "words_correction",  "words_cs",       "words_css",        "words_bc",
    "words_ainicknames", "system_commands",   "system_parameters", "words_negative", "words_positive",
    "words_relationship", "system_channels",
};

// A brain table's name quoted for a statement; any other name is refused.
QString Quoted(const QString& table) {
  if (!kBrainTables.contains(table)) throw DbError("Not a table of the brain: " + table.toStdString());
  return '`' + table + '`';
}
// mid(1) drops the opening backtick that Quoted added and keeps the closing one: `mmas` becomes
// `rebuild_keep_mmas`. The name check of Quoted thus covers copies too.
QString CopyOf(const QString& table) { return '`' + kCopyPrefix + Quoted(table).mid(1); }

QStringList TablesNamed(MySQL& db, const QString& prefix) {
  db.Open("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
  QStringList found;
  for (int row = 0; row < db.RowCount(); ++row) found << db.Text(row, "TABLE_NAME");
  QStringList tables;
  // Walking the brain's list drops foreign tables and gives the result a fixed order, whatever
  // order the server answered in.
  for (const QString& table : kBrainTables)
    if (found.contains(prefix + table)) tables << table;
  return tables;
}

TableContent Content(MySQL& db, const QString& quotedTable) {
  // The digest depends on row order, so the order has to be fixed here for two equal tables to
  // give equal digests.
  db.Open("SELECT * FROM " + quotedTable + " ORDER BY `index`");
  TableContent content;
  content.rows = db.RowCount();
  // Holds until a row breaks it, so an empty table counts as numbered from one.
  content.numberedFromOne = true;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (int row = 0; row < db.RowCount(); ++row) {
    const QSqlRecord& record = db.Row(row);
    for (int column = 0; column < record.count(); ++column) {
      if (record.fieldName(column) == QLatin1String("index")) {
        // Rows count from 0, so row 0 must hold 1; the values 1, 2, 4 fail at row 2, which expects
        // 3. The value stays out of the digest, so renumbering alone does not change it.
        if (record.value(column).toInt() != row + 1) content.numberedFromOne = false;
        continue;
      }
      // Length before bytes, so no two different rows read alike.
      const QByteArray value = record.isNull(column) ? QByteArray() : record.value(column).toString().toUtf8();
      // NULL goes in as "-1:", an empty text as "0:" and "ab" as "2:ab". Without the lengths, the
      // columns "ab", "c" and "a", "bc" would hash the same.
      hash.addData(QByteArray::number(record.isNull(column) ? -1 : value.size()) + ':');
      hash.addData(value);
    }
    hash.addData(QByteArrayLiteral("\n"));
  }
  db.Close();
  content.digest = hash.result();
  return content;
}

}  // namespace

QStringList ExistingBrainTables(MySQL& db) { return TablesNamed(db, QString()); }

QStringList TablesWithKeptCopies(MySQL& db) { return TablesNamed(db, kCopyPrefix); }

void KeepTableCopies(MySQL& db, const QStringList& tables) {
  for (const QString& table : tables) {
    // LIKE takes over the indexes as well as the columns. There is no IF NOT EXISTS, so the
    // statement fails on a copy left from before.
    db.Execute("CREATE TABLE " + CopyOf(table) + " LIKE " + Quoted(table));
    db.Execute("INSERT INTO " + CopyOf(table) + " SELECT * FROM " + Quoted(table));
  }
}

void PutTableCopiesBack(MySQL& db, const QStringList& tables) {
  // With no names the statements below would be invalid SQL.
  if (tables.isEmpty()) return;
  QStringList names;
  QStringList renames;
  for (const QString& table : tables) {
    names << Quoted(table);
    renames << CopyOf(table) + " TO " + Quoted(table);
  }
  // The tables go first because a rename fails when its target name is taken. From here until the
  // rename the copies alone hold the rows, so each listed table must have one.
  db.Execute("DROP TABLE IF EXISTS " + names.join(", "));
  // One statement: every copy takes its place, or none does.
  db.Execute("RENAME TABLE " + renames.join(", "));
}

void DropTableCopies(MySQL& db, const QStringList& tables) {
  if (tables.isEmpty()) return;
  QStringList copies;
  for (const QString& table : tables) copies << CopyOf(table);
  db.Execute("DROP TABLE IF EXISTS " + copies.join(", "));
}

void DropBrainTables(MySQL& db, const QStringList& tables) {
  if (tables.isEmpty()) return;
  QStringList names;
  for (const QString& table : tables) names << Quoted(table);
  // These names carry no prefix, so kept copies survive and can still be put back.
  db.Execute("DROP TABLE IF EXISTS " + names.join(", "));
}

TableContent ReadTableContent(MySQL& db, const QString& table) { return Content(db, Quoted(table)); }

TableContent ReadKeptCopyContent(MySQL& db, const QString& table) { return Content(db, CopyOf(table)); }
