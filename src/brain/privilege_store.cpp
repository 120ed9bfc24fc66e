#include "brain/privilege_store.h"

#include "platform/query_component.h"

namespace {

const QString kLocalConsoleHost = QStringLiteral("127.0.0.1");

}  // namespace

bool HasIrcPrivilegeRow(MySQL& db, const QString& userKey) {
  return db.Open("SELECT host FROM users_privileges WHERE user = ? AND host <> ? LIMIT 1",
                 {userKey, kLocalConsoleHost});
}

bool HasIncognitoRow(MySQL& db, const QString& userKey, const QString& host) {
  return db.Open("SELECT `index` FROM users_privileges WHERE user = ? AND host = ? AND incognito = ? LIMIT 1",
                 {userKey, host, QStringLiteral("YES")});
}

bool HasOwnerRow(MySQL& db, const QString& userKey, const QString& host) {
  // The type is compared as stored, letter for letter: no other type, and no pattern, passes.
  return db.Open(
      "SELECT `index` FROM users_privileges WHERE user = ? AND host = ? AND type = ? COLLATE utf8_bin LIMIT 1",
      {userKey, host, QStringLiteral("OWNER")});
}
