#include "brain/privilege_store.h"

#include "platform/query_component.h"

namespace {

const QString kLocalConsoleHost = QStringLiteral("127.0.0.1");

}  // namespace

bool HasIrcPrivilegeRow(MySQL& db, const QString& userKey) {
  return db.Open("SELECT host FROM users_privileges WHERE user = ? AND host <> ? LIMIT 1",
                 {userKey, kLocalConsoleHost});
}
