// The query component keeps the statements it prepared and runs them again with new values: each
// run must find its own rows, and a connection that was lost, opened again or had its tables changed
// under the kept statements must not leave a statement that fails or cuts what it reads.
#include "fixtures/mariadb_fixture.h"
#include "platform/query_component.h"

#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

const QString kPhrasesOf = "SELECT phrase FROM kept_rows WHERE user = ? ORDER BY `index`";

class QueryComponentTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("DROP TABLE IF EXISTS kept_rows");
    Exec("CREATE TABLE kept_rows (`index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
         "user VARCHAR(20) NOT NULL, phrase VARCHAR(20) NOT NULL) ENGINE=Aria TRANSACTIONAL=0");
    Exec("INSERT INTO kept_rows (user, phrase) VALUES ('ann', 'hello'), ('ann', 'bye'), "
         "('bob', 'hi'), ('cid', 'yo'), ('cid', 'ok'), ('cid', 'no')");
    component.SetDatabase(TestDb::Get().Open("component"));
  }
  void TearDown() override { component.SetDatabase(QSqlDatabase()); }

  void Exec(const QString& sql) {
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(sql)) << Text(sql) << ": " << Text(query.lastError().text());
  }

  QStringList Column(const QString& column) {
    QStringList values;
    for (int row = 0; row < component.RowCount(); ++row) values << component.Text(row, column);
    return values;
  }

  // The prepared statements that the server holds for the component's session: prepared and not
  // closed. Asked on that session, after whatever the component sent on it before.
  static qint64 ServerStatements() {
    QSqlQuery query(QSqlDatabase::database("component", false));
    if (!query.exec("SHOW SESSION STATUS WHERE Variable_name IN ('Com_stmt_prepare', 'Com_stmt_close')"))
      return -1;
    qint64 held = 0;
    while (query.next())
      held += (query.value(0).toString() == "Com_stmt_prepare" ? 1 : -1) * query.value(1).toLongLong();
    return held;
  }

  // A counter of the component's session, as the server keeps it.
  static qint64 SessionCounter(const QString& name) { return ServerCounter("component", name); }

  MySQL component;
};

TEST_F(QueryComponentTest, AStatementRunAgainWithOtherValuesFindsOnlyItsOwnRows) {
  const struct {
    const char* user;
    QStringList phrases;
  } cases[] = {
      {"cid", {"yo", "ok", "no"}},
      {"ann", {"hello", "bye"}},
      {"nobody", {}},
      {"bob", {"hi"}},
      {"cid", {"yo", "ok", "no"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(component.Open(kPhrasesOf, {c.user}), !c.phrases.isEmpty()) << c.user;
    EXPECT_EQ(Column("phrase"), c.phrases) << c.user;
  }
  // A change run again counts the rows of its own run.
  EXPECT_TRUE(component.Execute("UPDATE kept_rows SET phrase = UPPER(phrase) WHERE user = ?", {"cid"}));
  EXPECT_EQ(component.RowsAffected(), 3);
  EXPECT_FALSE(component.Execute("UPDATE kept_rows SET phrase = UPPER(phrase) WHERE user = ?", {"nobody"}));
  EXPECT_TRUE(component.Execute("UPDATE kept_rows SET phrase = UPPER(phrase) WHERE user = ?", {"bob"}));
  EXPECT_EQ(component.RowsAffected(), 1);
  component.Open(kPhrasesOf, {"cid"});
  EXPECT_EQ(Column("phrase"), QStringList({"YO", "OK", "NO"}));
  // A null text is still bound as the empty text on a statement that had a value before.
  EXPECT_FALSE(component.Open(kPhrasesOf, {QString()}));

  EXPECT_EQ(component.StatementsRun(), 10u);
  EXPECT_EQ(component.StatementsPrepared(), 2u);
}

TEST_F(QueryComponentTest, AStatementWithAnotherNumberOfValuesTakesNoneOfTheLastRunsValues) {
  const QString sql = "SELECT phrase FROM kept_rows WHERE user = ? OR user = ?";
  component.Open(sql, {"ann", "bob"});
  EXPECT_EQ(component.RowCount(), 3);
  EXPECT_THROW(component.Open(sql, {"cid"}), DbError);
  component.Open(sql, {"cid", "cid"});
  EXPECT_EQ(component.RowCount(), 3);
}

TEST_F(QueryComponentTest, AConnectionKilledOrOpenedAgainLeavesNoStaleStatement) {
  component.Open(kPhrasesOf, {"ann"});
  component.Open("SELECT CONNECTION_ID() AS id");
  const QString session = component.Text("id");
  Exec("KILL CONNECTION " + session);
  // The lost link fails the statement, as any statement would fail; the program then opens the
  // connection again and points the component at it.
  EXPECT_THROW(component.Open(kPhrasesOf, {"bob"}), DbError);
  component.SetDatabase(TestDb::Get().Open("component"));
  EXPECT_TRUE(component.Open(kPhrasesOf, {"bob"}));
  EXPECT_EQ(Column("phrase"), QStringList({"hi"}));

  // The same connection closed and opened again under the component: its kept statements belong
  // to the old session and are prepared again.
  component.Open("SELECT CONNECTION_ID() AS id");
  const QString before = component.Text("id");
  TestDb::Get().Open("component");
  EXPECT_TRUE(component.Open(kPhrasesOf, {"ann"}));
  EXPECT_EQ(Column("phrase"), QStringList({"hello", "bye"}));
  component.Open("SELECT CONNECTION_ID() AS id");
  EXPECT_NE(component.Text("id"), before);
}

// A kept statement costs the server one request a run: nothing is reset between the runs.
TEST_F(QueryComponentTest, AKeptStatementIsPreparedOnceAndRunInOneRequestEachTime) {
  component.Open(kPhrasesOf, {"ann"});
  const qint64 prepared = SessionCounter("Com_stmt_prepare");
  const qint64 executed = SessionCounter("Com_stmt_execute");
  const qint64 reset = SessionCounter("Com_stmt_reset");
  const char* users[] = {"bob", "cid", "nobody", "ann"};
  for (int run = 0; run < 20; ++run) component.Open(kPhrasesOf, {users[run % 4]});
  EXPECT_EQ(Column("phrase"), QStringList({"hello", "bye"}));
  EXPECT_EQ(SessionCounter("Com_stmt_prepare") - prepared, 0);
  EXPECT_EQ(SessionCounter("Com_stmt_execute") - executed, 20);
  EXPECT_EQ(SessionCounter("Com_stmt_reset") - reset, 0);
}

// The component's rows hold what Qt's own prepared statements give for the same statement and
// values: the same types (NULL too), the same values, whatever their length or letters.
TEST_F(QueryComponentTest, RowsHoldTheValuesAndTypesQtsDriverGives) {
  Exec("ALTER TABLE kept_rows ADD COLUMN note TEXT NOT NULL DEFAULT '', "
       "ADD COLUMN code VARCHAR(20) COLLATE utf8mb3_bin NOT NULL DEFAULT 'Ab', "
       "ADD COLUMN big BIGINT UNSIGNED NULL DEFAULT NULL");
  const QString longNote = QString("Grüße ĀB ").repeated(400);
  Exec("UPDATE kept_rows SET note = '" + longNote + "', big = 18446744073709551615 WHERE user = 'bob'");
  const struct {
    const char* what;
    QString sql;
    QVariantList values;
  } cases[] = {
      {"columns of every kind", "SELECT * FROM kept_rows WHERE user = ?", {"bob"}},
      {"NULL columns", "SELECT big, note FROM kept_rows WHERE user = ?", {"ann"}},
      {"counts and lengths", "SELECT COUNT(*) AS n, CHAR_LENGTH(?) AS l, -? AS minus", {"ĀBc", 5}},
      {"expressions",
       "SELECT (? = 'x') AS yes, big + 0 AS u, UPPER(code) AS up FROM kept_rows WHERE user = ?",
       {"x", "cid"}},
      {"a table's checksum", "CHECKSUM TABLE kept_rows QUICK", {}},
      {"no row", "SELECT phrase FROM kept_rows WHERE user = ?", {"nobody"}},
  };
  for (const auto& c : cases) {
    QSqlQuery qt(QSqlDatabase::database("component", false));
    ASSERT_TRUE(qt.prepare(c.sql)) << c.what;
    for (int i = 0; i < c.values.size(); ++i)
      qt.bindValue(i, c.values[i].typeId() == QMetaType::QString && c.values[i].toString().isNull()
                          ? QVariant(QString("")) : c.values[i]);
    ASSERT_TRUE(qt.exec()) << c.what << ": " << Text(qt.lastError().text());
    QList<QSqlRecord> expected;
    while (qt.next()) expected << qt.record();
    ASSERT_FALSE(qt.lastError().isValid()) << c.what << ": " << Text(qt.lastError().text());
    qt.finish();

    component.Open(c.sql, c.values);
    ASSERT_EQ(component.RowCount(), expected.size()) << c.what;
    for (int row = 0; row < expected.size(); ++row) {
      const QSqlRecord& ours = component.Row(row);
      ASSERT_EQ(ours.count(), expected[row].count()) << c.what;
      for (int column = 0; column < ours.count(); ++column) {
        const QVariant mine = ours.value(column);
        const QVariant theirs = expected[row].value(column);
        const std::string where = std::string(c.what) + ", " + Text(ours.fieldName(column));
        EXPECT_EQ(ours.fieldName(column), expected[row].fieldName(column)) << where;
        EXPECT_EQ(mine.typeId(), theirs.typeId()) << where;
        EXPECT_EQ(mine.isNull(), theirs.isNull()) << where;
        EXPECT_EQ(mine, theirs) << where << ": " << Text(mine.toString()) << " / " << Text(theirs.toString());
      }
    }
  }

  // Bound values reach the server as Qt's driver sends them: numbers as numbers, a null text as
  // the empty text, bytes as they are, an empty value as NULL.
  Exec("DROP TABLE IF EXISTS bound_values");
  Exec("CREATE TABLE bound_values (i INT NULL, ll BIGINT NULL, b TINYINT NULL, d DOUBLE NULL, "
       "s VARCHAR(20) NULL, e VARCHAR(20) NULL, ba VARBINARY(10) NULL, n INT NULL) ENGINE=Aria");
  component.Execute("INSERT INTO bound_values VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {42, qlonglong(-9000000000), true, 2.5, "ĀB text", QString(), QByteArray("\x01\x02"),
                     QVariant()});
  QSqlQuery stored(db);
  ASSERT_TRUE(stored.exec("SELECT i, ll, b, d, s, e, HEX(ba), n IS NULL FROM bound_values"));
  ASSERT_TRUE(stored.next());
  QStringList values;
  for (int column = 0; column < 8; ++column) values << stored.value(column).toString();
  EXPECT_EQ(values, QStringList({"42", "-9000000000", "1", "2.5", "ĀB text", "", "0102", "1"}));
  Exec("DROP TABLE bound_values");
}

TEST_F(QueryComponentTest, ATableChangedUnderAKeptStatementIsReadWhole) {
  component.Open(kPhrasesOf, {"bob"});
  component.Open("SELECT * FROM kept_rows WHERE user = ?", {"bob"});
  Exec("ALTER TABLE kept_rows MODIFY phrase VARCHAR(300) NOT NULL, "
       "ADD COLUMN mood VARCHAR(10) NOT NULL DEFAULT 'calm'");
  const QString longPhrase(250, 'w');
  Exec("UPDATE kept_rows SET phrase = '" + longPhrase + "' WHERE user = 'bob'");

  EXPECT_TRUE(component.Open(kPhrasesOf, {"bob"}));
  EXPECT_EQ(Column("phrase"), QStringList({longPhrase}));
  EXPECT_TRUE(component.Open("SELECT * FROM kept_rows WHERE user = ?", {"bob"}));
  EXPECT_EQ(Column("phrase"), QStringList({longPhrase}));
  EXPECT_EQ(Column("mood"), QStringList({"calm"}));
}

TEST_F(QueryComponentTest, AStatementRunFromReadEachWithTheSameTextLeavesTheReadingWhole) {
  const QString all = "SELECT user, phrase FROM kept_rows ORDER BY `index`";
  component.Open(all);
  QStringList outer;
  const int rows = component.ReadEach(all, [&](const QSqlQuery& row) {
    outer << row.value(1).toString();
    component.Open(all);
    EXPECT_EQ(component.RowCount(), 6);
    component.Open(kPhrasesOf, {row.value(0).toString()});
    EXPECT_TRUE(Column("phrase").contains(row.value(1).toString()));
  });
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(outer, QStringList({"hello", "bye", "hi", "yo", "ok", "no"}));
}

// The brain's tables are Aria and the server runs without InnoDB, so a rollback takes nothing back;
// what must hold is that the transaction's statements run kept like any other and that a failed
// transaction leaves the component to the next statement.
TEST_F(QueryComponentTest, KeptStatementsRunInsideATransactionAndAfterAFailedOne) {
  const QString insert = "INSERT INTO kept_rows (user, phrase) VALUES (?, ?)";
  component.Execute(insert, {"dan", "first"});
  EXPECT_THROW(component.InTransaction([&] {
    component.Execute(insert, {"dan", "second"});
    component.Open(kPhrasesOf, {"dan"});
    EXPECT_EQ(Column("phrase"), QStringList({"first", "second"}));
    throw std::runtime_error("the work failed");
  }),
               std::runtime_error);
  component.InTransaction([&] { component.Execute(insert, {"dan", "third"}); });
  component.Open(kPhrasesOf, {"dan"});
  EXPECT_EQ(Column("phrase"), QStringList({"first", "second", "third"}));
  EXPECT_EQ(component.StatementsPrepared(), 2u);
}

TEST_F(QueryComponentTest, TheServerHoldsAtMostTheKeptStatementsAndNoneAfterTheComponentMovesOn) {
  ASSERT_EQ(ServerStatements(), 0);
  // Texts that differ by a built list, as a search's row numbers make them.
  QString list = "?";
  QVariantList values{1};
  for (int n = 1; n <= MySQL::kMostKeptStatements + 40; ++n) {
    component.Open("SELECT `index` FROM kept_rows WHERE `index` IN (" + list + ")", values);
    EXPECT_EQ(component.RowCount(), std::min(n, 6));
    list += ", ?";
    values << n + 1;
  }
  EXPECT_EQ(ServerStatements(), MySQL::kMostKeptStatements);
  component.SetDatabase(QSqlDatabase());
  EXPECT_EQ(ServerStatements(), 0);
}

// A value read from a table is current while no change through the component may have touched
// the table; a change told no tables counts for every table.
TEST_F(QueryComponentTest, AChangeCountsForEveryTableItMayTouch) {
  Exec("CREATE TABLE IF NOT EXISTS other_rows (`index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
       "user VARCHAR(20) NOT NULL)");
  const QStringList kept{"kept_rows"};
  const QStringList other{"other_rows"};
  const QStringList both{"other_rows", "kept_rows"};
  const struct {
    const char* name;
    QString sql;
    QVariantList values;
    QStringList tables;
    bool keptRowsCurrent;
  } cases[] = {
      {"a query", "SELECT COUNT(*) AS n FROM kept_rows", {}, kept, true},
      {"a checksum", "CHECKSUM TABLE kept_rows QUICK", {}, kept, true},
      {"an insert elsewhere", "INSERT INTO other_rows (user) VALUES (?)", {"eve"}, other, true},
      {"an update elsewhere", "UPDATE `other_rows` SET user = ? WHERE user = ?", {"eva", "eve"}, {"OTHER_ROWS"},
       true},
      {"a delete elsewhere", "DELETE FROM other_rows WHERE user = ?", {"eva"}, other, true},
      {"a table lock", "LOCK TABLES kept_rows WRITE, other_rows WRITE", {}, {}, true},
      {"an unlock", "UNLOCK TABLES", {}, {}, true},
      {"an insert", "INSERT INTO kept_rows (user, phrase) VALUES (?, ?)", {"eve", "hey"}, kept, false},
      {"a replace", "REPLACE INTO `kept_rows` (`index`, user, phrase) VALUES (?, ?, ?)", {1, "ann", "hi"}, kept,
       false},
      {"an update", "UPDATE kept_rows SET phrase = ? WHERE user = ?", {"hey", "eve"}, kept, false},
      {"a delete", "DELETE FROM kept_rows WHERE user = ?", {"eve"}, kept, false},
      {"an update over joined tables",
       "UPDATE other_rows JOIN kept_rows ON kept_rows.user = other_rows.user SET kept_rows.phrase = ?",
       {"x"},
       both,
       false},
      {"a delete over joined tables",
       "DELETE FROM other_rows USING other_rows JOIN kept_rows ON kept_rows.user = other_rows.user",
       {},
       both,
       false},
      {"a compound statement", "BEGIN NOT ATOMIC UPDATE kept_rows SET phrase = ? WHERE user = ?; END",
       {"yo", "cid"},
       {},
       false},
      {"a change of definition", "ALTER TABLE kept_rows COMMENT = 'kept'", {}, {}, false},
      {"a repair", "REPAIR TABLE kept_rows", {}, {}, false},
  };
  for (const auto& c : cases) {
    const quint64 readAt = component.Changes();
    component.Execute(c.sql, c.values, c.tables);
    EXPECT_EQ(component.LastChangeOf("kept_rows") <= readAt, c.keptRowsCurrent) << c.name;
    EXPECT_EQ(component.TablesLocked(), QString(c.name) == "a table lock") << c.name;
  }
  // A change through ExecuteWithFollowUp counts for the follow-up's table too.
  quint64 readAt = component.Changes();
  const FollowUp followUp{"UPDATE kept_rows SET phrase = ? WHERE user = ?", {"y", "nobody"}, {"kept_rows"}};
  component.ExecuteWithFollowUp("UPDATE other_rows SET user = ? WHERE user = ?", {"x", "nobody"}, followUp,
                                {"other_rows"});
  EXPECT_GT(component.LastChangeOf("kept_rows"), readAt);
  EXPECT_GT(component.LastChangeOf("other_rows"), readAt);
  // And a connection opened anew for every table.
  readAt = component.Changes();
  component.SetDatabase(TestDb::Get().Open("component"));
  EXPECT_GT(component.LastChangeOf("kept_rows"), readAt);
}

}  // namespace
