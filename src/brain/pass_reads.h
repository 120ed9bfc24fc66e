#pragma once
// One pass of the dialogue engine over the brain: from its start to its end, a value that several
// of its stages read (the user's dialogue rows, his options, the live checksums of the tables held
// in memory) is read once and then taken from what was read, until a statement of the component
// may have changed its table (MySQL::LastChangeOf). Outside a pass every read goes to the server.

#include "platform/query_component.h"

#include <QString>

#include <any>
#include <utility>

// Opened at the start of a pass on the component, closed at its end; what was read goes with it.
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
