#include "brain/system_pattern_store.h"

#include "platform/query_component.h"

bool IsSystemCommandOrParameter(MySQL& db, const QString& word) {
  db.Open("SELECT 1 AS hit FROM system_commands WHERE command = ? "
          "UNION ALL SELECT 1 FROM system_parameters WHERE parameter = ? LIMIT 1",
          {word, word});
  return db.Found();
}

bool IsSystemCommand(MySQL& db, const QString& text) {
  return db.Open("SELECT `index` FROM system_commands WHERE command = ? LIMIT 1", {text});
}
