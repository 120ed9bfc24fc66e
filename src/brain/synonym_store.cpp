#include "brain/synonym_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

namespace {

struct SynonymTableInfo {
  const char* name;
  const char* rowsSql;
  PatternOrder order;
};

const SynonymTableInfo& Info(SynonymTable table) {
  static const SynonymTableInfo kTables[] = {
      {"words_cmd_syn", "SELECT `index`, indefinite, definite FROM words_cmd_syn",
       PatternOrder::LongestFirst},
      {"words_correction", "SELECT `index`, indefinite, definite FROM words_correction",
       PatternOrder::TableOrder},
      {"words_relationship", "SELECT `index`, indefinite, definite FROM words_relationship",
       PatternOrder::LongestFirst},
  };
  return kTables[int(table)];
}

}  // namespace

QString SynonymTableName(SynonymTable table) { return QString::fromLatin1(Info(table).name); }

const PatternIndex& SynonymPatterns(MySQL& db, SynonymTable table) {
  const SynonymTableInfo& info = Info(table);
  return CurrentPatternCopy(db, SynonymTableName(table), info.order, false, [&info](MySQL& d) {
    d.Open(QString::fromLatin1(info.rowsSql));
    QVector<PatternRow> rows;
    rows.reserve(d.RowCount());
    for (int row = 0; row < d.RowCount(); ++row)
      rows.append({d.Int(row, "index"), d.Text(row, "indefinite"), d.Text(row, "definite")});
    d.Close();
    return rows;
  });
}

QVector<OutputSynonym> FindOutputSynonyms(MySQL& db, const QString& word) {
  db.Open("SELECT indefinite, definite FROM words_relationship WHERE definite = ? ORDER BY RAND()",
          {word});
  QVector<OutputSynonym> synonyms;
  for (int row = 0; row < db.RowCount(); ++row)
    synonyms.append({db.Text(row, "indefinite"), db.Text(row, "definite")});
  return synonyms;
}

int ClearWordSynonyms(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_relationship", "date_learned", "time_learned", "owner"}, criteria);
}

int ClearCorrections(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_correction", "date_learned", "time_learned", "owner"}, criteria);
}

int ClearCommandSynonyms(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"words_cmd_syn", "date_learned", "time_learned", "owner"}, criteria);
}
