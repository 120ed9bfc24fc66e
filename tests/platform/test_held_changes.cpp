// Changes the component holds reach the server before anything that could see them is run, all of
// them in one go with one sync of Aria's log, and none is lost or run twice: a failure is reported
// as the change's own and leaves no table locked.
#include "fixtures/mariadb_fixture.h"
#include "platform/db_server.h"
#include "platform/query_component.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <stdexcept>

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

const QString kHold = "INSERT INTO held_rows (user, phrase) VALUES (?, ?)";

class HeldChangesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    // Aria's crash-safe tables, as the brain's are: each change ends in a sync of the log.
    for (const QString table : {"held_rows", "held_more"}) {
      Exec("DROP TABLE IF EXISTS " + table);
      Exec("CREATE TABLE " + table + " (`index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
           "user VARCHAR(20) NOT NULL, phrase VARCHAR(20) NOT NULL) ENGINE=Aria TRANSACTIONAL=1");
    }
    Exec("INSERT INTO held_rows (user, phrase) VALUES ('ann', 'hello'), ('bob', 'hi')");
    Exec("INSERT INTO held_more (user, phrase) VALUES ('ann', 'one')");
    // The test's own connection never waits long for a lock the component would have kept.
    Exec("SET SESSION lock_wait_timeout = 2");
    component.SetDatabase(TestDb::Get().Open("component"));
  }
  void TearDown() override {
    component.StopHolding();
    component.SetDatabase(QSqlDatabase());
  }

  void Exec(const QString& sql) {
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(sql)) << Text(sql) << ": " << Text(query.lastError().text());
  }

  // What the server holds, seen from another connection than the component's.
  QStringList PhrasesOn(const QString& table) {
    QStringList phrases;
    QSqlQuery query(db);
    if (!query.exec("SELECT phrase FROM " + table + " ORDER BY `index`")) return {"<" + query.lastError().text() + ">"};
    while (query.next()) phrases << query.value(0).toString();
    return phrases;
  }

  static qint64 GlobalCounter(const QString& name) { return ServerCounter("test_db", name, "GLOBAL"); }
  static qint64 SessionCounter(const QString& name) { return ServerCounter("component", name); }

  MySQL component;
};

// What makes the component write what it holds first, and what it lets by.
TEST_F(HeldChangesTest, AHeldChangeIsWrittenBeforeAnyStatementThatMaySeeIt) {
  const struct {
    const char* name;
    std::function<void(MySQL&)> statement;
    bool writesFirst;
  } cases[] = {
      {"a read of another table", [](MySQL& c) { c.Open("SELECT COUNT(*) AS n FROM held_more", {}, {"held_more"}); }, false},
      {"a change of another table",
       [](MySQL& c) { c.Execute("UPDATE held_more SET phrase = ? WHERE user = ?", {"two", "ann"}, {"held_more"}); },
       false},
      {"a name that holds the table's name",
       [](MySQL& c) { c.Open("SELECT COUNT(*) AS held_rows_seen FROM held_more", {}, {"held_more"}); }, false},
      {"a read of the table", [](MySQL& c) { c.Open("SELECT COUNT(*) AS n FROM held_rows", {}, {"held_rows"}); }, true},
      {"the table named in quotes", [](MySQL& c) { c.Open("SELECT COUNT(*) AS n FROM telv.`held_rows`", {}, {"HELD_ROWS"}); }, true},
      {"a join with the table",
       [](MySQL& c) {
         c.Execute("UPDATE held_more JOIN held_rows USING (user) SET held_more.phrase = held_rows.phrase", {},
                   {"held_more", "held_rows"});
       },
       true},
      {"a checksum of the table", [](MySQL& c) { c.Open("CHECKSUM TABLE held_rows QUICK", {}, {"held_rows"}); }, true},
      {"a lock of other tables",
       [](MySQL& c) {
         c.Execute("LOCK TABLES held_more READ");
         c.Execute("UNLOCK TABLES");
       },
       true},
      {"a session setting", [](MySQL& c) { c.Execute("SET @meridane_seen = 1"); }, true},
      {"a whole read of another table",
       [](MySQL& c) { c.ReadEach("SELECT phrase FROM held_more", [](const QSqlQuery&) {}, {"held_more"}); },
       false},
      {"a whole read of the table",
       [](MySQL& c) { c.ReadEach("SELECT phrase FROM held_rows", [](const QSqlQuery&) {}, {"held_rows"}); },
       true},
      {"a transaction", [](MySQL& c) { c.InTransaction([] {}); }, true},
      {"a change with a follow-up",
       [](MySQL& c) {
         c.ExecuteWithFollowUp("UPDATE held_more SET phrase = ? WHERE user = ?", {"three", "nobody"},
                               {"UPDATE held_more SET phrase = ? WHERE user = ?", {"four", "nobody"}, {"held_more"}},
                               {"held_more"});
       },
       true},
  };
  int held = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    component.HoldChanges();
    const QString phrase = QString("held %1").arg(++held);
    component.ExecuteHeld("held_rows", kHold, {"cid", phrase});
    EXPECT_FALSE(PhrasesOn("held_rows").contains(phrase));
    c.statement(component);
    EXPECT_EQ(PhrasesOn("held_rows").contains(phrase), c.writesFirst);
    EXPECT_EQ(component.HoldsChanges(), !c.writesFirst);
    component.WriteHeldChanges();
    EXPECT_TRUE(PhrasesOn("held_rows").contains(phrase));
    component.StopHolding();
  }

  // Not holding, or under a lock of someone else's, a change runs at once.
  component.ExecuteHeld("held_rows", kHold, {"cid", "at once"});
  EXPECT_TRUE(PhrasesOn("held_rows").contains("at once"));
  component.HoldChanges();
  component.Execute("LOCK TABLES held_rows WRITE");
  component.ExecuteHeld("held_rows", kHold, {"cid", "locked"});
  EXPECT_FALSE(component.HoldsChanges());
  component.Execute("UNLOCK TABLES");
  EXPECT_TRUE(PhrasesOn("held_rows").contains("locked"));
  // A change that names no one table is never held.
  component.ExecuteHeld({}, "UPDATE held_more JOIN held_rows USING (user) SET held_more.phrase = ?", {"joined"});
  EXPECT_FALSE(component.HoldsChanges());
  EXPECT_EQ(PhrasesOn("held_more"), QStringList({"joined"}));
}

// A change made inside a transaction belongs to it: it runs at once and is never left held past the
// COMMIT (or the ROLLBACK), for the holder to write later outside the transaction or not at all.
TEST_F(HeldChangesTest, AChangeInsideATransactionRunsAtOnce) {
  component.HoldChanges();
  component.InTransaction([&] {
    component.ExecuteHeld("held_rows", kHold, {"cid", "committed"});
    EXPECT_FALSE(component.HoldsChanges());
  });
  EXPECT_FALSE(component.HoldsChanges());
  EXPECT_TRUE(PhrasesOn("held_rows").contains("committed"));

  EXPECT_THROW(component.InTransaction([&] {
    component.ExecuteHeld("held_rows", kHold, {"cid", "failed"});
    throw std::runtime_error("the work failed");
  }),
               std::runtime_error);
  EXPECT_FALSE(component.HoldsChanges());

  // Outside the transaction the holding goes on; what ran inside is not written again.
  component.ExecuteHeld("held_rows", kHold, {"cid", "held after"});
  EXPECT_TRUE(component.HoldsChanges());
  component.StopHolding();
  const QStringList phrases = PhrasesOn("held_rows");
  EXPECT_EQ(phrases.count("committed"), 1);
  // Aria takes nothing back: the failed transaction's change stays, once.
  EXPECT_EQ(phrases.count("failed"), 1);
  EXPECT_EQ(phrases.count("held after"), 1);
}

// The point of holding: the changes of a pass cost the server's disk one sync, not one each. The
// program's server syncs once a second in the background; one that syncs every commit shows it.
TEST_F(HeldChangesTest, HeldChangesOfSeveralTablesAreWrittenTogetherWithOneSyncOfTheLog) {
  ASSERT_TRUE(DbServer::RunAdminSql("SET GLOBAL aria_group_commit = 'none';").ok);
  struct SyncOncePerSecondAgain {
    ~SyncOncePerSecondAgain() { DbServer::SyncLogOncePerSecond(); }
  } again;
  const auto changes = [&](const QString& tag) {
    component.ExecuteHeld("held_rows", kHold, {"cid", tag + " a"});
    component.ExecuteHeld("held_more", "UPDATE held_more SET phrase = ? WHERE `index` = ?", {tag + " b", 1}, "1");
    component.ExecuteHeld("held_rows", "REPLACE INTO held_rows (`index`, user, phrase) VALUES (?, ?, ?)", {2, "bob", tag + " c"}, "2");
  };
  qint64 syncs = GlobalCounter("Aria_transaction_log_syncs");
  changes("apart");
  EXPECT_EQ(GlobalCounter("Aria_transaction_log_syncs") - syncs, 3);

  component.HoldChanges();
  const quint64 before = component.Changes();
  changes("held");
  // Counted as changes of their tables at once: a value read before is no longer current.
  EXPECT_GT(component.LastChangeOf("held_rows"), before);
  EXPECT_GT(component.LastChangeOf("held_more"), before);
  syncs = GlobalCounter("Aria_transaction_log_syncs");
  const qint64 locks = SessionCounter("Com_lock_tables");
  component.WriteHeldChanges();
  EXPECT_EQ(GlobalCounter("Aria_transaction_log_syncs") - syncs, 1);
  EXPECT_EQ(SessionCounter("Com_lock_tables") - locks, 1);
  EXPECT_FALSE(component.TablesLocked());
  EXPECT_EQ(PhrasesOn("held_rows"), QStringList({"hello", "held c", "apart a", "held a"}));
  EXPECT_EQ(PhrasesOn("held_more"), QStringList({"held b"}));
  // The tables are free for others at once.
  Exec("INSERT INTO held_rows (user, phrase) VALUES ('dan', 'free')");

  // One change alone needs no lock.
  component.ExecuteHeld("held_rows", kHold, {"cid", "alone"});
  component.WriteHeldChanges();
  EXPECT_EQ(SessionCounter("Com_lock_tables") - locks, 1);
  EXPECT_TRUE(PhrasesOn("held_rows").contains("alone"));
}

// A change that rewrites a whole row stands for an earlier held one of the same row, which is not
// run; other rows, and new rows, each get their own.
TEST_F(HeldChangesTest, ALaterChangeOfTheSameWholeRowStandsForTheEarlierOne) {
  const QString rewrite = "REPLACE INTO held_rows (`index`, user, phrase) VALUES (?, ?, ?)";
  component.HoldChanges();
  component.ExecuteHeld("held_rows", rewrite, {1, "ann", "first"}, "1");
  component.ExecuteHeld("held_rows", kHold, {"eve", "new 1"});
  component.ExecuteHeld("held_rows", rewrite, {2, "bob", "other row"}, "2");
  component.ExecuteHeld("held_rows", rewrite, {1, "ann", "second"}, "1");
  component.ExecuteHeld("held_rows", kHold, {"eve", "new 2"});
  component.ExecuteHeld("held_more", "UPDATE held_more SET phrase = ? WHERE `index` = ?", {"more", 1}, "1");
  const qint64 replaces = SessionCounter("Com_replace");
  const qint64 inserts = SessionCounter("Com_insert");
  component.WriteHeldChanges();
  EXPECT_EQ(SessionCounter("Com_replace") - replaces, 2);
  EXPECT_EQ(SessionCounter("Com_insert") - inserts, 2);
  EXPECT_EQ(PhrasesOn("held_rows"), QStringList({"second", "other row", "new 1", "new 2"}));
  EXPECT_EQ(PhrasesOn("held_more"), QStringList({"more"}));
}

// A held change that fails is reported as the change's own failure; what was held before it is
// stored, what came after it is not run, and no table stays locked.
TEST_F(HeldChangesTest, AFailingHeldChangeIsReportedAndLeavesNoTableLocked) {
  component.HoldChanges();
  component.ExecuteHeld("held_rows", kHold, {"cid", "before"});
  component.ExecuteHeld("held_more", "INSERT INTO held_more (`index`, user, phrase) VALUES (?, ?, ?)", {1, "ann", "taken"});
  component.ExecuteHeld("held_rows", kHold, {"cid", "after"});
  try {
    component.WriteHeldChanges();
    ADD_FAILURE() << "the duplicate row was taken";
  } catch (const DbError& error) {
    EXPECT_TRUE(QString(error.what()).contains("Duplicate entry")) << error.what();
  }
  EXPECT_FALSE(component.HoldsChanges());
  EXPECT_FALSE(component.TablesLocked());
  EXPECT_EQ(PhrasesOn("held_rows"), QStringList({"hello", "hi", "before"}));
  Exec("INSERT INTO held_more (user, phrase) VALUES ('dan', 'free')");
  // The component goes on as before.
  component.Open("SELECT COUNT(*) AS n FROM held_more");
  EXPECT_EQ(component.Int("n"), 2);
}

// A holder ended by an error leaves changes held: they are written as the holding stops, unless
// the connection was lost meanwhile (the caller then does its work again on the next connection).
TEST_F(HeldChangesTest, WhatIsStillHeldIsWrittenAsTheHoldingStopsUnlessTheConnectionWasLost) {
  component.HoldChanges();
  component.ExecuteHeld("held_rows", kHold, {"cid", "left held"});
  component.StopHolding();
  EXPECT_TRUE(PhrasesOn("held_rows").contains("left held"));

  // Asked before the holding: a statement told no tables would write what is held first.
  component.Open("SELECT CONNECTION_ID() AS id");
  const QString id = component.Text("id");
  component.HoldChanges();
  component.ExecuteHeld("held_rows", kHold, {"cid", "lost"});
  Exec("KILL CONNECTION " + id);
  EXPECT_THROW(component.Open("SELECT CONNECTION_ID() AS id"), DbError);
  component.StopHolding();
  EXPECT_FALSE(component.HoldsChanges());
  EXPECT_FALSE(PhrasesOn("held_rows").contains("lost"));
  component.SetDatabase(TestDb::Get().Open("component"));
  component.ExecuteHeld("held_rows", kHold, {"cid", "next connection"});
  EXPECT_TRUE(PhrasesOn("held_rows").contains("next connection"));
}

}  // namespace
