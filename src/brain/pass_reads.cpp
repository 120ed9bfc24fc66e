/*
 * Remembers values read during a pass in one map shared by the whole process, each stamped with
 * its pass number and a change count. Lookups accept an entry only from the running pass and only
 * while its table has no later change; closing the outermost pass empties the map.
 */
#include "brain/pass_reads.h"

#include <QHash>

namespace {

struct KeptValue {
  quint64 pass = 0;
  quint64 readAt = 0;
  std::any value;
};

MySQL* passDb = nullptr;
quint64 pass = 0;
quint64 lastPass = 0;
QHash<QString, KeptValue> kept;

QString KeyOf(const QString& table, const QString& key) { return table + QChar(0x1F) + key; }

}  // namespace

PassReads::PassReads(MySQL& db) : previousDb_(passDb), previousPass_(pass) {
  passDb = &db;
  // Numbers are not reused, so a pass opened inside another misses the outer one's values and
  // reads afresh.
  pass = ++lastPass;
  if (previousDb_ != &db) db.HoldChanges();
}

PassReads::~PassReads() {
  // A pass within a pass leaves the holding to the outer one.
  if (previousDb_ != passDb) passDb->StopHolding();
  passDb = previousDb_;
  pass = previousPass_;
  if (pass == 0) kept.clear();
}

quint64 CurrentPass(const MySQL& db) { return &db == passDb ? pass : 0; }

namespace PassReadsDetail {

const std::any* Kept(const MySQL& db, const QString& table, const QString& key) {
  const auto found = kept.constFind(KeyOf(table, key));
  if (found == kept.cend() || found->pass != CurrentPass(db)) return nullptr;
  // With readAt 7, a last change of 7 came before the read and keeps the value; a last change of 8
  // drops it.
  if (db.LastChangeOf(table) > found->readAt) return nullptr;
  return &found->value;
}

void Keep(const MySQL& db, const QString& table, const QString& key, std::any value, quint64 readAt) {
  if (CurrentPass(db) == 0) return;
  kept.insert(KeyOf(table, key), {CurrentPass(db), readAt, std::move(value)});
}

QStringList KeysWhere(const MySQL& db, const QString& table,
                      const std::function<bool(const std::any&)>& isRow) {
  QStringList keys;
  const QString prefix = KeyOf(table, QString());
  for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
    if (!it.key().startsWith(prefix) || it->pass != CurrentPass(db)) continue;
    if (db.LastChangeOf(table) > it->readAt || !isRow(it->value)) continue;
    keys << it.key().mid(prefix.size());
  }
  return keys;
}

}  // namespace PassReadsDetail
