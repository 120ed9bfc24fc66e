#pragma once
// One pass of the dialogue engine over the brain: from its start to its end, a value that several
// of its stages read (the user's dialogue rows, his options, the live checksums of the tables held
// in memory) is read once and then taken from what was read, until a statement of the component
// may have changed its table (MySQL::LastChangeOf). Outside a pass every read goes to the server.
//
// The pass also holds the changes its stores make through MySQL::ExecuteHeld (the user's dialogue
// rows, his history, his answer queue): they reach the server together, when a statement needs
// their tables and at the pass's end, with one sync of the server's log instead of one each.

#include "brain/stored_text.h"
#include "platform/query_component.h"

#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

// Opened at the start of a pass on the component, closed at its end; what was read goes with it.
// The pass writes what it holds before it ends (MySQL::WriteHeldChanges); what an error left held
// is written as the pass closes (MySQL::StopHolding).
class PassReads {
 public:
  explicit PassReads(MySQL& db);
  ~PassReads();
  PassReads(const PassReads&) = delete;
  PassReads& operator=(const PassReads&) = delete;

 private:
  MySQL* previousDb_;
  quint64 previousPass_;
};

// The pass running on the component; 0 when none is.
quint64 CurrentPass(const MySQL& db);

namespace PassReadsDetail {
// The value kept for the key in this pass, when no change of the table came after its read.
const std::any* Kept(const MySQL& db, const QString& table, const QString& key);
void Keep(const MySQL& db, const QString& table, const QString& key, std::any value, quint64 readAt);
// The keys of the table whose values are still the table's and answer `isRow`.
QStringList KeysWhere(const MySQL& db, const QString& table,
                      const std::function<bool(const std::any&)>& isRow);
}  // namespace PassReadsDetail

// `read()` on the first call of the pass for this key of the table, and again after a change of
// the table; its value in between.
template <typename T, typename Read>
T ReadOncePerPass(MySQL& db, const QString& table, const QString& key, Read&& read) {
  if (CurrentPass(db) == 0) return read();
  if (const std::any* kept = PassReadsDetail::Kept(db, table, key)) return std::any_cast<T>(*kept);
  const quint64 readAt = db.Changes();
  T value = read();
  PassReadsDetail::Keep(db, table, key, value, readAt);
  return value;
}

// What MySQL::ExecuteHeld is told of a change that rewrites the row with the `index` as a whole: a
// new row (no index yet) is no row an earlier change could stand for.
inline QString WholeRowKey(int index) { return index > 0 ? QString::number(index) : QString(); }

// `change` rewrites the whole row of the table with the `index` of `row` (both kept as
// std::optional<Row>, as the store's reads keep them). Every value of this pass that held that row
// and was still the table's holds the row as a read would give it back from then on, without a
// read: the change may be held, and a read would have to write it first. The members named in
// `storedTexts` are bound in the stored form (brain/stored_text.h) and read back from it.
template <typename Row, typename Change>
void RewriteKeptRow(MySQL& db, const QString& table, const Row& row,
                    std::initializer_list<QString Row::*> storedTexts, Change&& change) {
  QStringList keys;
  if (CurrentPass(db) != 0)
    keys = PassReadsDetail::KeysWhere(db, table, [&](const std::any& value) {
      const auto& kept = std::any_cast<const std::optional<Row>&>(value);
      return kept && kept->index == row.index;
    });
  change();
  if (keys.isEmpty()) return;
  Row readBack = row;
  for (QString Row::*text : storedTexts) readBack.*text = HeldText(StoredText(row.*text));
  for (const QString& key : keys)
    PassReadsDetail::Keep(db, table, key, std::optional<Row>(readBack), db.Changes());
}
