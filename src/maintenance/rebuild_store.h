#pragma once
// The safety net of the jobs that load a whole dump (the rebuild and the restore): a copy of every
// brain table, kept while the dump is loaded and until the job knows the load went as it should;
// put back in place of the tables when it did not. The copies are named "rebuild_keep_" + the
// table. Table names come from the brain's own list, never from outside.

#include <QByteArray>
#include <QString>
#include <QStringList>

class MySQL;

// The brain's tables that exist now.
QStringList ExistingBrainTables(MySQL& db);
// The tables whose copy an unfinished rebuild left behind.
QStringList TablesWithKeptCopies(MySQL& db);

// A copy of each table (rows and definition); no copy of it may exist yet.
void KeepTableCopies(MySQL& db, const QStringList& tables);
// Each copy takes its table's place again, all in one statement.
void PutTableCopiesBack(MySQL& db, const QStringList& tables);
void DropTableCopies(MySQL& db, const QStringList& tables);
// The brain's tables themselves, gone.
void DropBrainTables(MySQL& db, const QStringList& tables);

// What a table holds, `index` aside: its rows in `index` order, each column but `index` taken
// exactly (letter case, blanks and NULL included).
struct TableContent {
  int rows = 0;
  bool numberedFromOne = false;  // the `index` values are 1, 2, 3 ... in order
  QByteArray digest;             // of every row's other columns, in `index` order
};
TableContent ReadTableContent(MySQL& db, const QString& table);
TableContent ReadKeptCopyContent(MySQL& db, const QString& table);
