// What several stages of a pass read is read once in the pass: the live checksums of the tables
// held in memory in one statement, the user's rows once each. A change of the table in the pass
// (through the component) has the next read see it; nothing read in one pass is used in the next.
#include "brain/brain_counts.h"
#include "brain/interface_store.h"
#include "brain/last_phrase_store.h"
#include "brain/pass_reads.h"
#include "brain/table_checksum.h"
#include "core/phrase_tokens.h"
#include "dialogue_test_support.h"

#include <QSqlQuery>

namespace {

class PassReadsTest : public DialogueTest {
 protected:
  // Statements the component runs meanwhile.
  template <typename Work>
  quint64 StatementsOf(Work&& work) {
    const quint64 before = core.db.StatementsRun();
    work();
    return core.db.StatementsRun() - before;
  }

  // The CHECKSUM TABLE statements the server counted for the component's session.
  static qint64 ChecksumStatements() {
    QSqlQuery query(QSqlDatabase::database("core", false));
    if (!query.exec("SHOW SESSION STATUS LIKE 'Com_checksum'") || !query.next()) return -1;
    return query.value(1).toLongLong();
  }

  void Teach(const QString& table, const QString& question) {
    Sql("INSERT INTO " + table + " (personality, daylight_time, category, question, answer, owner, "
        "date_learned, time_learned) VALUES ('Normal', 'Morning', 'DEFAULT', ?, 'An answer.', 'T', "
        "'2024.03.05', '09:07:03')",
        {question});
  }
};

TEST_F(PassReadsTest, APassReadsTheChecksumsOfItsTablesInOneStatementUntilOneChanges) {
  const QStringList tables{"interface_q", "interface_s", "words_cmd_syn"};
  // Outside a pass each asks the server.
  EXPECT_EQ(StatementsOf([&] {
              for (const QString& table : tables) LiveTableChecksum(core.db, table);
            }),
            3u);
  const PassReads pass(core.db);
  std::map<QString, std::optional<quint64>> read;
  EXPECT_EQ(StatementsOf([&] {
              for (const QString& table : tables) read[table] = LiveTableChecksum(core.db, table);
              for (const QString& table : tables) LiveTableChecksum(core.db, table);
            }),
            1u);
  for (const QString& table : tables) {
    EXPECT_TRUE(read[table]) << table.toStdString();
    EXPECT_EQ(read[table], FreshTableChecksum(core.db, table)) << table.toStdString();
  }

  // A change of one table in the pass: its checksum is read again, the others come with it.
  core.db.Execute("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner, "
                  "date_learned, time_learned) VALUES ('Normal', 'Morning', 'DEFAULT', 'NEW', 'New.', 'T', "
                  "'2024.03.05', '09:07:03')");
  std::optional<quint64> changed;
  EXPECT_EQ(StatementsOf([&] {
              changed = LiveTableChecksum(core.db, "interface_s");
              LiveTableChecksum(core.db, "interface_q");
            }),
            1u);
  EXPECT_NE(changed, read["interface_s"]);
  EXPECT_EQ(changed, FreshTableChecksum(core.db, "interface_s"));
}

TEST_F(PassReadsTest, AUserRowIsReadOncePerPassAndAgainAfterItsTableChanged) {
  InsertAiLastPhrase(core.db, {0, "BOB", "HI", 1, 2, 3, 0});
  EXPECT_EQ(StatementsOf([&] {
              FindAiLastPhrase(core.db, "BOB");
              FindAiLastPhrase(core.db, "BOB");
            }),
            2u);
  {
    const PassReads pass(core.db);
    std::optional<AiLastPhrase> row;
    EXPECT_EQ(StatementsOf([&] {
                row = FindAiLastPhrase(core.db, "BOB");
                FindAiLastPhrase(core.db, "BOB");
                // A change of another table leaves the row as it was read.
                InsertUserLastPhrase(core.db, {0, "BOB", "HELLO", "", "", "", "", "", "interface_s"});
                row = FindAiLastPhrase(core.db, "BOB");
              }),
              2u);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dialogcount, 3);
    EXPECT_FALSE(FindAiLastPhrase(core.db, "ANN"));

    row->dialogcount = 4;
    RewriteAiLastPhrase(core.db, *row);
    EXPECT_EQ(FindAiLastPhrase(core.db, "BOB")->dialogcount, 4);
    InsertAiLastPhrase(core.db, {0, "ANN", "YO", 0, 0, 1, 0});
    EXPECT_TRUE(FindAiLastPhrase(core.db, "ANN"));
    EXPECT_EQ(FindUserLastPhrase(core.db, "BOB")->phrase, "HELLO");
    EXPECT_EQ(FindAiLastPhrase(core.db, "BOB")->dialogcount, 4);
  }
  // Between passes another client changes the row: the next pass reads it anew.
  Sql("UPDATE lastphrase_ai SET dialogcount = 9 WHERE user = 'BOB'");
  const PassReads pass(core.db);
  EXPECT_EQ(FindAiLastPhrase(core.db, "BOB")->dialogcount, 9);
}

QStringList Fields(const std::optional<UserLastPhrase>& row) {
  if (!row) return {"<none>"};
  return {QString::number(row->index), row->user, row->phrase, row->teacher, row->contextual,
          row->mmasQuestion, row->mmasAnswer, row->originalQuestion, row->interfaceType};
}

QStringList Fields(const std::optional<AiLastPhrase>& row) {
  if (!row) return {"<none>"};
  return {QString::number(row->index), row->user, row->phrase, QString::number(row->unanswered),
          QString::number(row->answered), QString::number(row->dialogcount), QString::number(row->unknowns)};
}

// The pass holds its rewrites of the user's rows and takes the rows as written, without a read
// (which would have to write what is held first). What it takes is what the server gives back once
// the rows are written, down to a marker word typed as plain text, which its way to the row and
// back changes.
TEST_F(PassReadsTest, ARowRewrittenInThePassIsTakenAsTheServerWillGiveItBack) {
  InsertUserLastPhrase(core.db, {0, "BOB", "HELLO", "NO", "NO", "", "", "", "interface_s"});
  InsertAiLastPhrase(core.db, {0, "BOB", "HI", 1, 2, 3, 0});
  const QString linked = "WHAT" + PhraseToken::ContextLink + "IS IT";
  const QString typed = "SAY " + PhraseToken::StoredContextLink + " NOW";
  std::optional<UserLastPhrase> taken;
  std::optional<AiLastPhrase> takenAi;
  {
    const PassReads pass(core.db);
    std::optional<UserLastPhrase> row = FindUserLastPhrase(core.db, "BOB");
    std::optional<AiLastPhrase> ai = FindAiLastPhrase(core.db, "BOB");
    ASSERT_TRUE(row && ai);
    row->phrase = linked;
    row->originalQuestion = typed;
    row->mmasQuestion = typed + linked;
    row->teacher = "YES";
    ai->phrase = "A PHRASE ";
    ai->dialogcount = 7;
    EXPECT_EQ(StatementsOf([&] {
                ReplaceUserLastPhrase(core.db, *row);
                RewriteAiLastPhrase(core.db, *ai);
                taken = FindUserLastPhrase(core.db, "BOB");
                takenAi = FindAiLastPhrase(core.db, "BOB");
              }),
              0u);
    EXPECT_EQ(Column("SELECT teacher FROM lastphrase_user WHERE user = 'BOB'"), QStringList({"NO"}));
  }
  EXPECT_EQ(Column("SELECT teacher FROM lastphrase_user WHERE user = 'BOB'"), QStringList({"YES"}));
  const std::optional<UserLastPhrase> read = FindUserLastPhrase(core.db, "BOB");
  EXPECT_EQ(Fields(taken), Fields(read));
  EXPECT_EQ(Fields(takenAi), Fields(FindAiLastPhrase(core.db, "BOB")));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->phrase, linked);
  EXPECT_NE(read->originalQuestion, typed);

  // A row read before another change of its table is not taken as written: it is read again.
  {
    const PassReads pass(core.db);
    std::optional<UserLastPhrase> row = FindUserLastPhrase(core.db, "BOB");
    ASSERT_TRUE(row);
    InsertUserLastPhrase(core.db, {0, "ANN", "YO", "NO", "NO", "", "", "", "interface_s"});
    row->phrase = "AGAIN";
    EXPECT_EQ(StatementsOf([&] {
                ReplaceUserLastPhrase(core.db, *row);
                taken = FindUserLastPhrase(core.db, "BOB");
              }),
              2u);
    EXPECT_EQ(taken->phrase, "AGAIN");
  }
}

// A pass counts again only the tables whose checksum moved, whoever changed them; the counts are
// those of the moment, as if every table had been counted.
TEST_F(PassReadsTest, ThePassCountsFollowEveryChangeOfTheCountedTables) {
  const auto count = [&](bool inPass) {
    std::optional<PassReads> pass;
    if (inPass) pass.emplace(core.db);
    return CountBrainRows(core.db);
  };
  const auto counted = [&] {
    std::array<int, 12> counts{};
    const char* const tables[12] = {"interface_s",   "interface_q",    "words_cmd_syn",   "words_relationship",
                                    "words_correction", "words_context", "words_positive", "words_negative",
                                    "words_css",     "system_messages", "lastphrase_user", "unsolved_data"};
    for (int i = 0; i < 12; ++i) counts[i] = Column(QString("SELECT COUNT(*) FROM `%1`").arg(tables[i])).value(0).toInt();
    counts[8] += Column("SELECT COUNT(*) FROM words_cs").value(0).toInt();
    return counts;
  };
  // The pass reads the checksums of all the counted tables in one statement, even the first time.
  const qint64 checksumsBefore = ChecksumStatements();
  EXPECT_EQ(count(true), counted());
  EXPECT_EQ(ChecksumStatements() - checksumsBefore, 1);
  // Another client's changes, between passes and within one.
  const QStringList changes{
      "INSERT INTO unsolved_data (phrase) VALUES ('WHAT'), ('WHY')",
      "INSERT INTO words_cs (word) VALUES ('Qt')",
      "INSERT INTO words_css (words) VALUES ('Linux')",
      "DELETE FROM words_cs",
      "INSERT INTO lastphrase_user (user) VALUES ('BOB')",
      "INSERT INTO system_messages (event_name) VALUES ('Probe')",
      "INSERT INTO words_context (context_words) VALUES ('CAT')",
      "DELETE FROM unsolved_data WHERE phrase = 'WHY'",
  };
  for (const QString& change : changes) {
    SCOPED_TRACE(change.toStdString());
    Sql(change);
    EXPECT_EQ(count(true), counted());
    EXPECT_EQ(count(false), counted());
  }
  Teach("interface_s", "HOW ARE YOU");
  {
    const PassReads pass(core.db);
    const std::array<int, 12> before = CountBrainRows(core.db);
    EXPECT_EQ(before, counted());
    // Nothing changed: no table is counted again.
    EXPECT_EQ(StatementsOf([&] { CountBrainRows(core.db); }), 0u);
    // The program's own change in the pass.
    core.db.Execute("INSERT INTO unsolved_data (phrase) VALUES ('WHO')");
    EXPECT_EQ(CountBrainRows(core.db)[11], before[11] + 1);
    EXPECT_EQ(CountBrainRows(core.db), counted());
  }
}

TEST_F(PassReadsTest, AWholePassChecksTheCopiesOfTheBrainInOneStatement) {
  Teach("interface_s", "HOW ARE YOU");
  Teach("interface_q", "HOW ARE YOU");
  // The first passes read the copies (as the program does at its start) and so learn the tables.
  Receive(InputFrom::Private, "Bob", "how are you");
  Receive(InputFrom::Private, "Dan", "how are you?");
  NLPtimerTimer(core);
  NLPtimerTimer(core);
  Receive(InputFrom::Private, "Ann", "how are you?");
  Receive(InputFrom::Private, "Cid", "how are you");
  for (int pass = 0; pass < 2; ++pass) {
    const qint64 before = ChecksumStatements();
    NLPtimerTimer(core);
    EXPECT_EQ(ChecksumStatements() - before, 1) << pass;
  }
}

}  // namespace
