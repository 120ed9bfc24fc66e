#include "brain/synonym_store.h"

#include "platform/query_component.h"

QVector<OutputSynonym> FindOutputSynonyms(MySQL& db, const QString& word) {
  db.Open("SELECT indefinite, definite FROM words_relationship WHERE definite = ? ORDER BY RAND()",
          {word});
  QVector<OutputSynonym> synonyms;
  for (int row = 0; row < db.RowCount(); ++row)
    synonyms.append({db.Text(row, "indefinite"), db.Text(row, "definite")});
  return synonyms;
}
