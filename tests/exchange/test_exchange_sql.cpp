// The parser that reads a data file's rows: what the dump tool writes is taken, with its values
// decoded as the server would; everything else refuses the line.

#include "maintenance/exchange_sql.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ExchangeSql::ParseLine;
using ExchangeSql::Row;

// Runs single lines through ParseLine and whole files through ReadRows, and checks both what is
// accepted and what is refused. An accepted line has no refusal and may still yield no rows, as
// with directives and comments; a refused line gives a reason and must leave the row list empty.
// Parse bundles the two outcomes so that each table-driven test can check them together. ReadRows
// is tested last, because it adds decoding of the bytes, line numbers and delivery of rows through
// a callback.
struct Parsed {
  std::optional<QString> refusal;
  QList<Row> rows;
};

Parsed Parse(const QString& line) {
  Parsed parsed;
  // The line number is an arbitrary 7, handed in so that the row test can check that each row
  // carries the number of the line it came from.
  parsed.refusal = ParseLine(line, 7, parsed.rows);
  return parsed;
}

TEST(ExchangeSqlTest, TakesTheDumpToolsLinesAndReadsNothingFromItsDirectives) {
  // Lines exactly as mariadb-dump writes them around the rows, and the comment forms.
  const QStringList lines{
      "/*M!999999\\- enable the sandbox mode */ ",
      "",
      "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;",
      "/*!40101 SET NAMES utf8mb3 */;",
      "/*!40103 SET TIME_ZONE='+00:00' */;",
      "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;",
      "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;",
      "/*!40111 SET SQL_NOTES=@OLD_SQL_NOTES */;",
      "LOCK TABLES `words_cs` WRITE;",
      "/*!40000 ALTER TABLE `words_cs` DISABLE KEYS */;",
      "/*!40000 ALTER TABLE `words_cs` ENABLE KEYS */;",
      "UNLOCK TABLES;",
      "-- a comment",
      "--",
      "\r",
  };
  for (const QString& line : lines) {
    const Parsed parsed = Parse(line);
    EXPECT_FALSE(parsed.refusal) << line.toStdString() << ": " << parsed.refusal.value_or("").toStdString();
    EXPECT_TRUE(parsed.rows.isEmpty()) << line.toStdString();
  }
}

TEST(ExchangeSqlTest, ReadsRowsWithTheServersEscapes) {
  struct Case {
    const char* what;
    QString line;
    QString table;
    QStringList columns;
    QList<QStringList> values;
  };
  // In the escapes case the C++ literal halves the backslashes first, so the parser sees \\, \n,
  // \r, \t, \", \Z, \0, a doubled quote, \% and \_. \Z becomes character 0x1A and the doubled
  // quote a single one, while \% and \_ keep their backslash. The expected text adds QChar(0)
  // separately because a C string would end there. An unquoted 12 arrives as the text "12", blanks
  // inside quotes are kept, and table and column names come back in lower case.
  const QList<Case> cases{
      {"an exported row",
       "INSERT INTO `words_cs` (`word`, `owner`, `date_learned`, `time_learned`) VALUES (' iPhone ','o\\'k','2010.01.31','23:59:00');",
       "words_cs",
       {"word", "owner", "date_learned", "time_learned"},
       {{" iPhone ", "o'k", "2010.01.31", "23:59:00"}}},
      {"IGNORE, other case, CRLF", "insert ignore into words_positive (positive) values ('GOOD');\r\n", "words_positive",
       {"positive"}, {{"GOOD"}}},
      {"escapes", "INSERT INTO `words_css` (`words`) VALUES ('a\\\\b\\nc\\r\\t\\\"d\\Z\\0''e\\%\\_');", "words_css", {"words"},
       {{QString("a\\b\nc\r\t\"d") + QChar(0x1a) + QChar(0) + "'e\\%\\_"}}},
      {"several rows and a number",
       "INSERT INTO `system_messages` (`event_name`, `event_message`) VALUES ('On Stop MMAS_en',' bye , '),('x', 12);",
       "system_messages",
       {"event_name", "event_message"},
       {{"On Stop MMAS_en", " bye , "}, {"x", "12"}}},
      {"Latvian letters and a semicolon in a value", "INSERT INTO `interface_q` (`question`,`answer`) VALUES ('ŠĶŪNIS;','ā');",
       "interface_q", {"question", "answer"}, {{"ŠĶŪNIS;", "ā"}}},
      {"table name in capitals", "INSERT INTO `WORDS_CONTEXT` (`CONTEXT_WORDS`) VALUES (' KAĶIS ');", "words_context",
       {"context_words"}, {{" KAĶIS "}}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.line);
    // This has to be an ASSERT: the checks below rely on a line that was taken. The refusal is
    // dereferenced in the message only when there is one, as the message is built on failure
    // alone.
    ASSERT_FALSE(parsed.refusal) << c.what << ": " << parsed.refusal->toStdString();
    // The loop indexes both lists by the same i, so a differing size must end the test here.
    ASSERT_EQ(parsed.rows.size(), c.values.size()) << c.what;
    for (int i = 0; i < c.values.size(); ++i) {
      // The row points to a table entry and does not repeat what was typed: WORDS_CONTEXT in the
      // line is compared with words_context.
      EXPECT_EQ(parsed.rows[i].table->name, c.table) << c.what;
      EXPECT_EQ(parsed.rows[i].columns, c.columns) << c.what;
      EXPECT_EQ(parsed.rows[i].values, c.values[i]) << c.what;
      EXPECT_EQ(parsed.rows[i].line, 7) << c.what;
    }
  }
}

TEST(ExchangeSqlTest, RefusesEveryOtherLine) {
  struct Case {
    const char* what;
    QString line;
    QString reason;  // a part of the reason given
  };
  // The parser accepts a fixed set of forms, so these cases vary one part at a time: the kind of
  // statement, the table, the columns, the values and what follows them. Versioned comments are
  // judged by content: SET with a plain value passes in the directive test, while SET @a=(SELECT
  // 1) is refused here, because the server executes such comments. For mysql.user the name is read
  // up to the dot, so the reason names mysql. Two columns with one value give "1 values for 2
  // columns".
  const QList<Case> cases{
      {"shell escape of the client", "\\! touch /tmp/owned", "only INSERT statements"},
      {"drop", "DROP TABLE interface_q;", "only INSERT statements"},
      {"load data", "LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE interface_q;", "only INSERT statements"},
      {"privileges", "INSERT INTO `users_privileges` (`user`, `host`, `type`) VALUES ('x','y','OWNER');",
       "users_privileges is not one of the exported tables"},
      {"a table never exported", "INSERT INTO words_bc (bc) VALUES ('x');", "words_bc is not one of the exported"},
      {"another database", "INSERT INTO mysql.user (User) VALUES ('x');", "mysql is not one of the exported tables"},
      {"the index column", "INSERT INTO `words_cs` (`index`, `word`) VALUES (1,'x');", "index is not a column"},
      {"an unknown column", "INSERT INTO `words_cs` (`word`, `secret`) VALUES ('x','y');", "secret is not a column"},
      {"a column twice", "INSERT INTO `words_cs` (`word`, `word`) VALUES ('x','y');", "named twice"},
      {"a second statement", "INSERT INTO `words_cs` (`word`) VALUES ('x'); DROP TABLE words_cs;", "more follows"},
      {"a comment after it", "INSERT INTO `words_cs` (`word`) VALUES ('x'); -- y", "more follows"},
      {"no semicolon", "INSERT INTO `words_cs` (`word`) VALUES ('x')", "does not end"},
      {"an expression", "INSERT INTO `words_cs` (`word`) VALUES (LOAD_FILE('/etc/passwd'));", "not a quoted text"},
      {"a subquery", "INSERT INTO `words_cs` (`word`) SELECT user FROM users_privileges;", "VALUES is missing"},
      {"a null", "INSERT INTO `words_cs` (`word`) VALUES (NULL);", "NULL"},
      {"too few values", "INSERT INTO `words_cs` (`word`, `owner`) VALUES ('x');", "1 values for 2 columns"},
      {"an open quote", "INSERT INTO `words_cs` (`word`) VALUES ('x);", "not closed"},
      {"double quotes", "INSERT INTO `words_cs` (`word`) VALUES (\"x\");", "not a quoted text"},
      {"hex", "INSERT INTO `words_cs` (`word`) VALUES (0x41);", "not a quoted text"},
      {"on duplicate key", "INSERT INTO `words_cs` (`word`) VALUES ('x') ON DUPLICATE KEY UPDATE word='y';", "does not end"},
      {"a statement in a versioned comment", "/*!50000 DROP TABLE interface_q */;", "only INSERT statements"},
      {"a set that runs a statement", "/*!40101 SET @a=(SELECT 1) */;", "only INSERT statements"},
      {"keys of another table", "/*!40000 ALTER TABLE `users_privileges` DISABLE KEYS */;", "users_privileges"},
      {"lock of another table", "LOCK TABLES `users_privileges` WRITE;", "users_privileges"},
      {"a plain comment block", "/* anything */", "only INSERT statements"},
      {"a hash comment", "# anything", "only INSERT statements"},
      {"replace", "REPLACE INTO `words_cs` (`word`) VALUES ('x');", "only INSERT statements"},
      {"delimiter", "DELIMITER ;;", "only INSERT statements"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.line);
    // The reason is dereferenced next, so a line taken by mistake must stop the test here.
    ASSERT_TRUE(parsed.refusal) << c.what;
    EXPECT_TRUE(parsed.refusal->contains(c.reason)) << c.what << ": " << parsed.refusal->toStdString();
    // No row may be left behind even when the refusal comes late: in "a second statement" a
    // complete row stands before the text that is refused.
    EXPECT_TRUE(parsed.rows.isEmpty()) << c.what;
  }
}

TEST(ExchangeSqlTest, ReadingAFileStopsAtTheFirstRefusedLine) {
  QTemporaryDir dir;
  const QString path = dir.filePath("data.sql");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // UTF-8 with a byte-order mark, a Windows-1257 byte (0xE0 is "ą") and a character outside the
  // repertoire, which reaches the brain as "?".
  file.write("\xEF\xBB\xBFINSERT INTO `words_cs` (`word`) VALUES ('\xE0');\r\n"
             "INSERT INTO `words_cs` (`word`) VALUES ('\xE2\x82\xAC\xF0\x9F\x98\x80');\n"
             "DROP TABLE words_cs;\n"
             "INSERT INTO `words_cs` (`word`) VALUES ('never read');\n");
  file.close();
  QStringList values;
  const auto refusal = ExchangeSql::ReadRows(path, [&](const Row& row) { values << row.values; });
  ASSERT_TRUE(refusal);
  // Lines are counted from 1, and the DROP is the third.
  EXPECT_EQ(refusal->line, 3);
  EXPECT_EQ(values, QStringList({QString::fromUtf8("ą"), QString::fromUtf8("€?")}));

  const auto missing = ExchangeSql::ReadRows(dir.filePath("absent.sql"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->line, 0);
}

}  // namespace
