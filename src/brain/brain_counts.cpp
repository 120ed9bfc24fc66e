#include "brain/brain_counts.h"

#include "platform/query_component.h"

#include <QStringList>

namespace {

// The counted tables, in the order of the counters; the two case-sensitive tables share one.
const char* const kCountedTables[12][2] = {
    {"interface_s", nullptr},     {"interface_q", nullptr},      {"words_cmd_syn", nullptr},
    {"words_relationship", nullptr}, {"words_correction", nullptr}, {"words_context", nullptr},
    {"words_positive", nullptr},  {"words_negative", nullptr},   {"words_css", "words_cs"},
    {"system_messages", nullptr}, {"lastphrase_user", nullptr},  {"unsolved_data", nullptr},
};

QString CountExpression(const char* table) {
  return QStringLiteral("(SELECT COUNT(*) FROM `%1`)").arg(QLatin1String(table));
}

}  // namespace

std::array<int, 12> CountBrainRows(MySQL& db) {
  QStringList columns;
  for (int i = 0; i < 12; ++i) {
    QString expression = CountExpression(kCountedTables[i][0]);
    if (kCountedTables[i][1]) expression += " + " + CountExpression(kCountedTables[i][1]);
    columns << QStringLiteral("%1 AS n%2").arg(expression).arg(i);
  }
  db.Open("SELECT " + columns.join(", "));
  std::array<int, 12> counts{};
  for (int i = 0; i < 12; ++i) counts[i] = db.Int(QStringLiteral("n%1").arg(i));
  return counts;
}
