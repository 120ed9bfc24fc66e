/*
 * Runs the look-ups behind output preparation and returns their results as plain values. Each
 * function opens one statement on the caller's MySQL object and reads the result from that same
 * object before returning, so no state is kept here between calls. The row counts are assembled
 * from a constant table list, while the two case-sensitive searches share one helper and differ
 * only in their SQL and column.
 */
#include "dialogue/output_store.h"

#include "platform/query_component.h"

namespace {

// The counted tables, in the order of the counters; the two case-sensitive tables share one.
const char* const kCountedTables[12][2] = {
    {"interface_s", nullptr},     {"interface_q", nullptr},      {"words_cmd_syn", nullptr},
    {"words_relationship", nullptr}, {"words_correction", nullptr}, {"words_context", nullptr},
    {"words_positive", nullptr},  {"words_negative", nullptr},   {"words_css", "words_cs"},
    {"system_messages", nullptr}, {"lastphrase_user", nullptr},  {"unsolved_data", nullptr},
};

// A table name cannot be a bound parameter, so it is spliced in; the names come only from the
// constant list above.
QString CountExpression(const char* table) {
  return QStringLiteral("(SELECT COUNT(*) FROM `%1`)").arg(QLatin1String(table));
}

// A spelling is found when its upper-case bytes stand in the probe's: no pattern, no folding of
// accents, so the server finds exactly what the program then replaces.
std::optional<QString> FindSpelling(MySQL& db, const QString& sql, const QString& probe,
                                    const QString& column) {
  if (!db.Open(sql, {probe})) return std::nullopt;
  return db.Text(column);
}

}  // namespace

std::array<int, 12> CountBrainRows(MySQL& db) {
  QStringList columns;
  for (int i = 0; i < 12; ++i) {
    QString expression = CountExpression(kCountedTables[i][0]);
    // Entry 8 becomes (count of `words_css`) + (count of `words_cs`) AS n8, one sum under one
    // alias.
    if (kCountedTables[i][1]) expression += " + " + CountExpression(kCountedTables[i][1]);
    columns << QStringLiteral("%1 AS n%2").arg(expression).arg(i);
  }
  db.Open("SELECT " + columns.join(", "));
  std::array<int, 12> counts{};
  // The aliases n0 to n11 tie each column to its counter, so both loops must build them alike.
  for (int i = 0; i < 12; ++i) counts[i] = db.Int(QStringLiteral("n%1").arg(i));
  return counts;
}

bool IsSystemCommandOrParameter(MySQL& db, const QString& word) {
  // The word is bound twice, once per placeholder, and LIMIT 1 applies to the whole union: one hit
  // in either table is enough.
  db.Open("SELECT 1 AS hit FROM system_commands WHERE command = ? "
          "UNION ALL SELECT 1 FROM system_parameters WHERE parameter = ? LIMIT 1",
          {word, word});
  return db.Found();
}

QVector<OutputSynonym> FindOutputSynonyms(MySQL& db, const QString& word) {
  // The server shuffles the rows anew on each call, so taking the first one gives a random choice.
  db.Open("SELECT indefinite, definite FROM words_relationship WHERE definite = ? ORDER BY RAND()",
          {word});
  QVector<OutputSynonym> synonyms;
  for (int row = 0; row < db.RowCount(); ++row)
    synonyms.append({db.Text(row, "indefinite"), db.Text(row, "definite")});
  return synonyms;
}

std::optional<QString> FindCaseSensitiveGroup(MySQL& db, const QString& probe) {
  return FindSpelling(db,
                      "SELECT words FROM words_css "
                      "WHERE INSTR(CAST(? AS BINARY), CAST(UPPER(words) AS BINARY)) > 0 LIMIT 1",
                      probe, "words");
}

std::optional<QString> FindCaseSensitiveWord(MySQL& db, const QString& probe) {
  return FindSpelling(db,
                      "SELECT word FROM words_cs "
                      "WHERE INSTR(CAST(? AS BINARY), CAST(UPPER(word) AS BINARY)) > 0 LIMIT 1",
                      probe, "word");
}
