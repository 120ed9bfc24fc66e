#include "brain/privilege_store.h"

#include "platform/query_component.h"

namespace {

const QString kLocalConsoleHost = QStringLiteral("127.0.0.1");

}  // namespace

bool HasIrcPrivilegeRow(MySQL& db, const QString& userKey) {
  return db.Open("SELECT host FROM users_privileges WHERE user = ? AND host <> ? LIMIT 1",
                 {userKey, kLocalConsoleHost});
}

bool HasExemptRow(MySQL& db, const QString& userKey, const QString& host, bool ownersExempt) {
  return db.Open(
      "SELECT `index` FROM users_privileges WHERE user = ? AND host = ? "
      "AND (incognito = 'YES' OR (? AND type = 'OWNER' COLLATE utf8_bin)) LIMIT 1",
      {userKey, host, ownersExempt});
}
