#include "brain/synonym_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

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
