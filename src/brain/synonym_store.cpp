/*
 * Reads and writes the three synonym tables, which share one column layout, so most functions take
 * a SynonymTable and build their SQL from the name it maps to. Lookups by pattern go through an
 * in-memory copy, while the Has functions and FindOutputSynonyms ask the server. InsertDefinition
 * and DeleteDefinitions wrap their statements in an OwnPatternChange that reports the affected
 * rows to that copy; the clears and the numbered insert report none.
 */
#include "brain/synonym_store.h"

#include "brain/column_sizes.h"
#include "brain/row_cleanup.h"
#include "platform/query_component.h"

namespace {

struct SynonymTableInfo {
  const char* name;
  PatternOrder order;
};

// The enum value is the array index, so the entries must stand in the order of SynonymTable's
// enumerators: Corrections is 1 and picks words_correction.
const SynonymTableInfo& Info(SynonymTable table) {
  static const SynonymTableInfo kTables[] = {
      {"words_cmd_syn", PatternOrder::LongestFirst},
      {"words_correction", PatternOrder::TableOrder},
      {"words_relationship", PatternOrder::LongestFirst},
  };
  return kTables[int(table)];
}

}  // namespace

QString SynonymTableName(SynonymTable table) { return QString::fromLatin1(Info(table).name); }

bool DefinitionFits(SynonymTable table, const QString& indefinite, const QString& definite) {
  const QString name = SynonymTableName(table);
  return FitsColumn(name, "indefinite", indefinite) && FitsColumn(name, "definite", definite);
}

// The lambda reads the whole table without an ORDER BY; the order wanted is passed on beside it as
// Info's PatternOrder.
const PatternIndex& SynonymPatterns(MySQL& db, SynonymTable table) {
  const QString name = SynonymTableName(table);
  return CurrentPatternCopy(db, name, Info(table).order, false, [&name](MySQL& d) {
    d.Open("SELECT `index`, indefinite, definite FROM " + name);
    QVector<PatternRow> rows;
    rows.reserve(d.RowCount());
    for (int row = 0; row < d.RowCount(); ++row)
      rows.append({d.Int(row, "index"), d.Text(row, "indefinite"), d.Text(row, "definite")});
    d.Close();
    return rows;
  });
}

// The server shuffles the rows, so a caller that takes the first one has a random draw; the list
// is empty when no row matches.
QVector<OutputSynonym> FindOutputSynonyms(MySQL& db, const QString& word) {
  db.Open("SELECT indefinite, definite FROM words_relationship WHERE definite = ? ORDER BY RAND()",
          {word});
  QVector<OutputSynonym> synonyms;
  for (int row = 0; row < db.RowCount(); ++row)
    synonyms.append({db.Text(row, "indefinite"), db.Text(row, "definite")});
  return synonyms;
}

// No kept rows are passed here or in the two clears below, so criteria that select everything
// empty the table by TRUNCATE and the result is 0, however many rows it held.
int ClearWordSynonyms(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_relationship", "date_learned", "time_learned", "owner"}, criteria);
}

int ClearCorrections(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_correction", "date_learned", "time_learned", "owner"}, criteria);
}

int ClearCommandSynonyms(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_cmd_syn", "date_learned", "time_learned", "owner"}, criteria);
}

bool HasIndefinite(MySQL& db, SynonymTable table, const QString& text) {
  return db.Open("SELECT `index` FROM " + SynonymTableName(table) + " WHERE indefinite = ? LIMIT 1", {text});
}

bool HasDefinite(MySQL& db, SynonymTable table, const QString& text) {
  return db.Open("SELECT `index` FROM " + SynonymTableName(table) + " WHERE definite = ? LIMIT 1", {text});
}

bool HasDefinition(MySQL& db, SynonymTable table, const QString& indefinite, const QString& definite) {
  return db.Open("SELECT `index` FROM " + SynonymTableName(table) +
                     " WHERE indefinite = ? AND definite = ? LIMIT 1",
                 {indefinite, definite});
}

void InsertDefinition(MySQL& db, SynonymTable table, const QString& indefinite, const QString& definite,
                      const QString& owner, const QString& date, const QString& time) {
  const QString name = SynonymTableName(table);
  // Opened before the INSERT and finished only after the new row has been reported.
  OwnPatternChange change(db, name);
  db.Execute("INSERT INTO " + name +
                 " (indefinite, definite, date_learned, time_learned, owner) VALUES (?, ?, ?, ?, ?)",
             {indefinite, definite, date, time, owner});
  // LAST_INSERT_ID() belongs to this connection, so inserts by other clients cannot change it, but
  // another insert on the same connection before this line could.
  db.Open("SELECT LAST_INSERT_ID() AS `index`");
  change.Added({db.Int("index"), indefinite, definite});
  change.Finish();
}

int DeleteDefinitions(MySQL& db, SynonymTable table, const QString& indefinite, const QString& definite) {
  const QString name = SynonymTableName(table);
  OwnPatternChange change(db, name);
  // The row numbers must be read before the DELETE, which uses the same condition and leaves
  // nothing to read them from. Every row with the pair goes: a pair stored three times gives three
  // numbers and a result of 3, an unknown pair gives 0.
  db.Open("SELECT `index` FROM " + name + " WHERE indefinite = ? AND definite = ?", {indefinite, definite});
  QVector<int> rows;
  for (int row = 0; row < db.RowCount(); ++row) rows << db.Int(row, "index");
  db.Execute("DELETE FROM " + name + " WHERE indefinite = ? AND definite = ?", {indefinite, definite});
  change.Removed(rows);
  change.Finish();
  return int(rows.size());
}

// One statement makes all the rows from the server's sequence table: prefixes "a" and "b" with a
// count of 3 give a1/b1, a2/b2 and a3/b3. A count of 0 adds nothing, and one above 50000 still
// ends at 50000, where the sequence stops.
void InsertNumberedDefinitions(MySQL& db, SynonymTable table, const NumberedWordRows& rows) {
  db.Execute("INSERT INTO " + SynonymTableName(table) +
                 " (indefinite, definite, date_learned, time_learned, owner) "
                 "SELECT CONCAT(?, seq), CONCAT(?, seq), ?, ?, ? FROM seq_1_to_50000 WHERE seq <= ? ORDER BY seq",
             {rows.indefinitePrefix, rows.definitePrefix, rows.date, rows.time, rows.owner, rows.count});
}
