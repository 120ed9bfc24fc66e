#include "brain/brain_counts.h"

#include "brain/pass_reads.h"
#include "brain/table_checksum.h"
#include "platform/query_component.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace {

constexpr int kCounters = 12;
constexpr int kTables = 13;

// The counted tables; the two case-sensitive tables share the ninth counter.
const char* const kCountedTables[kTables] = {
    "interface_s",    "interface_q",   "words_cmd_syn",   "words_relationship", "words_correction",
    "words_context",  "words_positive", "words_negative", "words_css",          "words_cs",
    "system_messages", "lastphrase_user", "unsolved_data",
};

int CounterOf(int table) { return table <= 8 ? table : table - 1; }

// A table's row count as last read, with its live checksum at the time.
struct KeptCount {
  std::optional<quint64> checksum;
  int rows = 0;
};

QHash<QString, KeptCount>& KeptCounts() {
  static QHash<QString, KeptCount> counts;
  return counts;
}

}  // namespace

std::array<int, 12> CountBrainRows(MySQL& db) {
  // Within a pass a table whose live checksum is still the one it had when it was counted keeps
  // its count, and only the others are counted. Outside a pass (where every checksum would be a
  // statement of its own) and for a table without a live checksum, every count is read.
  const bool inPass = CurrentPass(db) != 0 && !db.TablesLocked();
  if (inPass) {
    QStringList tables;
    for (const char* table : kCountedTables) tables << QString::fromLatin1(table);
    NameTablesForChecksums(db, tables);
  }
  std::array<std::optional<quint64>, kTables> checksums{};
  std::array<int, kTables> rows{};
  QStringList columns;
  QList<int> counted;
  for (int i = 0; i < kTables; ++i) {
    const QString table = QString::fromLatin1(kCountedTables[i]);
    if (inPass) {
      checksums[i] = LiveTableChecksum(db, table);
      const auto kept = KeptCounts().constFind(TableCopyKey(db, table));
      if (checksums[i] && kept != KeptCounts().cend() && kept->checksum == checksums[i]) {
        rows[i] = kept->rows;
        continue;
      }
    }
    columns << QStringLiteral("(SELECT COUNT(*) FROM `%1`) AS n%2").arg(table).arg(i);
    counted << i;
  }
  if (!columns.isEmpty()) {
    db.Open("SELECT " + columns.join(", "));
    for (const int i : std::as_const(counted)) {
      rows[i] = db.Int(QStringLiteral("n%1").arg(i));
      if (inPass) KeptCounts().insert(TableCopyKey(db, QString::fromLatin1(kCountedTables[i])), {checksums[i], rows[i]});
    }
  }
  std::array<int, kCounters> counts{};
  for (int i = 0; i < kTables; ++i) counts[CounterOf(i)] += rows[i];
  return counts;
}
