/*
 * Finds, changes and clears privilege rows, each call running its own statements with no state
 * kept in between. The finders return a copy of the row, whose index is what the functions that
 * retype, move or rewrite a row take to name it.
 */
#include "brain/privilege_store.h"

#include "brain/row_cleanup.h"
#include "platform/query_component.h"

std::optional<PrivilegeRow> FindPrivilegeRow(MySQL& db, const QString& userKey, const QString& host) {
  if (!db.Open("SELECT `index`, user, host, type, incognito FROM users_privileges "
               "WHERE user = ? AND host = ? ORDER BY `index` LIMIT 1",
               {userKey, host}, {"users_privileges"}))
    return std::nullopt;
  return PrivilegeRow{db.Int("index"), db.Text("user"), db.Text("host"), db.Text("type"),
                      db.Text("incognito")};
}

void InsertPrivilegeRow(MySQL& db, const QString& userKey, const QString& host, const QString& type) {
  db.Execute("INSERT INTO users_privileges (user, host, type) VALUES (?, ?, ?)", {userKey, host, type},
             {"users_privileges"});
}

void SetPrivilegeType(MySQL& db, int index, const QString& type) {
  db.Execute("UPDATE users_privileges SET type = ? WHERE `index` = ?", {type, index});
}

void MovePrivilegeRow(MySQL& db, int index, const QString& userKey, const QString& host) {
  // The index test spares the row being moved when it already belongs to this key. The UPDATE
  // below leaves the host as it is, so the caller must pass the row's own host, or another host's
  // rows are deleted.
  db.Execute("DELETE FROM users_privileges WHERE user = ? AND host = ? AND `index` <> ?", {userKey, host, index});
  db.Execute("UPDATE users_privileges SET user = ? WHERE `index` = ?", {userKey, index});
}

bool HasIrcOwnerRow(MySQL& db, const QString& ownerKey) {
  return db.Open("SELECT `index` FROM users_privileges WHERE user = ? "
                 "AND type = 'OWNER' AND host <> ? LIMIT 1",
                 {ownerKey, kLocalConsoleHost});
}

bool HasExemptRow(MySQL& db, const QString& userKey, const QString& host, bool ownersExempt) {
  // With ownersExempt bound as false, the second half of the OR fails and the incognito mark alone
  // decides. The utf8_bin comparison accepts "OWNER" but not "owner".
  return db.Open(
      "SELECT `index` FROM users_privileges WHERE user = ? AND host = ? "
      "AND (incognito = 'YES' OR (? AND type = 'OWNER' COLLATE utf8_bin)) LIMIT 1",
      {userKey, host, ownersExempt});
}

int ClearPrivileges(MySQL& db, const CleanupCriteria& criteria, const QString& ownerKey) {
  // Both conditions must hold for a row to be kept: the owner's row of another type is not spared.
  return ClearRows(db, {"users_privileges", nullptr, nullptr, "user"}, criteria,
                   {"user = ? AND type = ?", {ownerKey, QStringLiteral("OWNER")}});
}

std::optional<PrivilegeRow> FindFirstPrivilegeRow(MySQL& db, const QString& userKey) {
  if (!db.Open("SELECT `index`, user, host, type, incognito FROM users_privileges "
               "WHERE user = ? ORDER BY `index` LIMIT 1",
               {userKey}))
    return std::nullopt;
  return PrivilegeRow{db.Int("index"), db.Text("user"), db.Text("host"), db.Text("type"),
                      db.Text("incognito")};
}

void ReplacePrivilegeRow(MySQL& db, int index, const QString& userKey, const QString& host, const QString& type) {
  db.Execute("REPLACE INTO users_privileges (`index`, user, host, type) VALUES (?, ?, ?, ?)",
             {index, userKey, host, type});
}

void ReplacePrivilegeRow(MySQL& db, const PrivilegeRow& row) {
  // REPLACE inserts when no row has the index, so this also puts back a row deleted since it was
  // read, which an UPDATE would not.
  db.Execute("REPLACE INTO users_privileges (`index`, user, host, type, incognito) VALUES (?, ?, ?, ?, ?)",
             {row.index, row.user, row.host, row.type, row.incognito});
}
