// The brain database as the installer loads it: 27 Aria tables in utf8mb3 with their columns in
// order, and the shipped event system messages for every event of the catalogue.

#include "brain_test_support.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using BrainTest::Exec;
using BrainTest::RowCount;

// Each entry lists a table's columns in their exact order, without the leading index that all of
// them share. The order differs between similar tables: owner comes before the dates in words_cs
// but after them in words_bc. A new table or column has to be added here and, for a table, in the
// counts of 27 below.
const QList<QPair<QString, QStringList>> kTables{
    {"interface_q", {"personality", "daylight_time", "category", "question", "answer", "owner", "date_learned", "time_learned"}},
    {"interface_s", {"personality", "daylight_time", "category", "question", "answer", "owner", "date_learned", "time_learned"}},
    {"lastphrase_ai", {"user", "phrase", "unanswered", "answered", "dialogcount", "unknowns"}},
    {"lastphrase_user", {"user", "phrase", "teacher", "contextual", "mmas_question", "mmas_answer", "original_question", "interface_type"}},
    {"mmas", {"user", "phrase", "finished", "original", "channel", "total", "type"}},
    {"system_messages", {"event_name", "event_description", "event_message"}},
    {"users_stats", {"user", "teached_count", "erased_count"}},
    {"users_privileges", {"user", "host", "type", "incognito"}},
    {"users_history", {"user", "phrase", "type", "date_said", "time_said", "times_said"}},
    {"users_personality", {"user", "injan"}},
    {"unsolved_data", {"user", "phrase", "date_said", "time_said"}},
    {"users_online", {"user", "channel"}},
    {"users_options", {"user", "ease_teaching"}},
    {"users_banned", {"user", "host", "ban_type", "ban_date", "ban_time"}},
    {"words_cmd_syn", {"indefinite", "definite", "date_learned", "time_learned", "owner"}},
    {"words_relationship", {"indefinite", "definite", "date_learned", "time_learned", "owner"}},
    {"words_correction", {"indefinite", "definite", "date_learned", "time_learned", "owner"}},
    {"words_context", {"context_words", "date_learned", "time_learned", "owner"}},
    {"words_cs", {"word", "owner", "date_learned", "time_learned"}},
    {"words_css", {"words", "owner", "date_learned", "time_learned"}},
    {"words_positive", {"positive", "date_learned", "time_learned", "owner"}},
    {"words_negative", {"negative", "date_learned", "time_learned", "owner"}},
    {"words_bc", {"bc", "date_learned", "time_learned", "owner"}},
    {"words_ainicknames", {"name"}},
    {"system_commands", {"command"}},
    {"system_parameters", {"parameter"}},
    {"system_channels", {"channel"}},
};

// Gives one trimmed name for each line that is not blank; the empty piece that split leaves after
// a final line break is dropped. If the file cannot be opened, the failure is recorded and the
// list comes back empty, so the caller's size check fails as well.
QStringList EventNames() {
  QFile file(QStringLiteral(MERIDANE_SOURCE_DIR "/resources/sql/event_names.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
  QStringList names;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    if (!line.trimmed().isEmpty()) names << line.trimmed();
  }
  return names;
}

// The tests look at the result of loading the SQL files, so each one first drops what an earlier
// test or run left behind. Otherwise an old table could hide one that the files no longer create.
class BrainSchemaTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    // Start from an empty database, so what is there afterwards is what the files made.
    QSqlQuery tables(db);
    // All names are read before the first table is dropped, so the listing is finished before its
    // content changes.
    ASSERT_TRUE(tables.exec("SHOW TABLES"));
    QStringList names;
    while (tables.next()) names << tables.value(0).toString();
    for (const QString& name : names) Exec(db, "DROP TABLE `" + name + "`");
    BrainTest::LoadBrain(db);
  }
};

// The count of 27 comes first because the two checks after it count deviations and would also give
// 0 on an empty database.
TEST_F(BrainSchemaTest, HoldsTheTwentySevenAriaTablesInUtf8) {
  EXPECT_EQ(RowCount(db, "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'telv'"), 27);
  EXPECT_EQ(RowCount(db, "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'telv' "
                         "AND (ENGINE <> 'Aria' OR TABLE_COLLATION <> 'utf8mb3_general_ci')"),
            0);
  // A text column can have a collation other than its table's default, so the columns are checked
  // on their own. Number and date columns have NULL as their collation and are left out.
  EXPECT_EQ(RowCount(db, "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'telv' "
                         "AND COLLATION_NAME IS NOT NULL AND COLLATION_NAME <> 'utf8mb3_general_ci'"),
            0);
}

TEST_F(BrainSchemaTest, EveryTableHasItsColumnsInOrderAfterAnAutoIncrementIndex) {
  for (const auto& [table, columns] : kTables) {
    QSqlQuery query(db);
    // ORDINAL_POSITION is the column's place in the table. Without this ordering the rows could
    // come back in another sequence and the list comparison would mean nothing.
    ASSERT_TRUE(query.prepare("SELECT COLUMN_NAME, EXTRA FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA = 'telv' AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"));
    query.addBindValue(table);
    ASSERT_TRUE(query.exec());
    QStringList found;
    QString indexExtra;
    while (query.next()) {
      // The list is empty only at the first row, so this keeps the EXTRA value of the first
      // column, which has to be the index.
      if (found.isEmpty()) indexExtra = query.value(1).toString();
      found << query.value(0).toString();
    }
    // For words_bc the full list is index, bc, date_learned, time_learned, owner. A missing table
    // returns no rows, so its empty list fails here too.
    EXPECT_EQ(found, QStringList{"index"} + columns) << table.toStdString();
    EXPECT_EQ(indexExtra, "auto_increment") << table.toStdString();
  }
}

// An event's English messages are stored under its name with "_en" added and the Latvian ones
// under the bare name. Each language needs at least two rows, so one message per event is not
// enough.
TEST_F(BrainSchemaTest, EveryEventHasEnglishAndLatvianMessages) {
  const QStringList events = EventNames();
  // Also keeps the loop from passing without checking anything when the list is empty.
  EXPECT_EQ(events.size(), 92);
  for (const QString& event : events) {
    EXPECT_GE(RowCount(db, "SELECT COUNT(*) FROM system_messages WHERE event_name = ?", {event + "_en"}), 2)
        << event.toStdString();
    EXPECT_GE(RowCount(db, "SELECT COUNT(*) FROM system_messages WHERE event_name = ?", {event}), 2)
        << event.toStdString();
  }
}

// The schema file has to be repeatable on a brain in use: a second load may neither drop a table
// nor empty or double its rows.
TEST_F(BrainSchemaTest, LoadingTheSchemaAgainKeepsTablesAndRows) {
  // This row is in none of the loaded files, so it can survive only if the table is not created
  // anew.
  Exec(db, "INSERT INTO system_channels (channel) VALUES ('#kept')");
  const int messages = RowCount(db, "SELECT COUNT(*) FROM system_messages");
  // Only the schema is loaded again, so the number of system messages must stay exactly the same;
  // more rows or fewer would both be wrong.
  const DbServer::DbResult again = TestDb::Get().LoadSqlFiles({"schema.sql"});
  ASSERT_TRUE(again.ok) << again.errorText.toStdString();
  EXPECT_EQ(RowCount(db, "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'telv'"), 27);
  EXPECT_EQ(RowCount(db, "SELECT COUNT(*) FROM system_channels WHERE channel = '#kept'"), 1);
  EXPECT_EQ(RowCount(db, "SELECT COUNT(*) FROM system_messages"), messages);
  // The row is taken out again so that the test leaves no channel of its own in the database.
  Exec(db, "DELETE FROM system_channels WHERE channel = '#kept'");
}

}  // namespace
