#pragma once
// What the brain tests share: the fixture's server as the program's own (its folder, its
// account's password kept protected where the program looks for it) and the brain loaded.

#include "core/db_account.h"
#include "fixtures/core_fixture.h"
#include "fixtures/mariadb_fixture.h"
#include "platform/secret_store.h"
#include "platform/time_source.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace BrainTest {

// The secret key of this test program, never the user's own.
inline void UseTestSecretKey() {
  static QTemporaryDir keyDir;
  SecretStore::SetKeyFilePath(keyDir.filePath("secret.key"));
}

// Points the program at the fixture's folder and keeps its account's password there.
inline void UseFixtureAccount() {
  UseTestSecretKey();
  TestDb::Get().UseProgramFolder();
  ASSERT_TRUE(DbAccount::SavePassword(TestDb::Get().Password()));
}

inline int RowCount(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery query(db);
  EXPECT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString();
  for (const QVariant& value : values) query.addBindValue(value);
  EXPECT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
  return query.next() ? query.value(0).toInt() : -1;
}

inline void Exec(QSqlDatabase& db, const QString& sql) {
  QSqlQuery query(db);
  EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

// The 27 tables, with the shipped rows loaded once.
inline void LoadBrain(QSqlDatabase& db) {
  const DbServer::DbResult schema = TestDb::Get().LoadSqlFiles({"schema.sql"});
  ASSERT_TRUE(schema.ok) << schema.errorText.toStdString();
  for (const char* table : {"system_messages", "system_commands", "system_parameters"}) {
    if (RowCount(db, QStringLiteral("SELECT COUNT(*) FROM ") + table) != 0) continue;
    const DbServer::DbResult shipped = TestDb::Get().LoadSqlFiles({QString::fromLatin1(table) + ".sql"});
    ASSERT_TRUE(shipped.ok) << shipped.errorText.toStdString();
  }
}

}  // namespace BrainTest

// A Core on the fixture's server as the program's own, with the time scaled down.
class ProgramBrainTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    BrainTest::UseFixtureAccount();
    TimeSource::SetScale(0.001);
  }
  void TearDown() override {
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }
};
