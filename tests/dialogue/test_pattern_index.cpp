// The pattern tables in memory: they match as the server's RLIKE matches on our tables, look rows
// up in their table's order, and follow every change of the table.

#include "brain/limited_pattern.h"
#include "brain/pattern_index.h"
#include "brain/synonym_store.h"
#include "tests/fixtures/core_fixture.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

class PatternIndexTest : public CoreTest {
 protected:
  // The server's answer to "subject RLIKE pattern" with the pattern read from a taught row; none
  // when the server refuses the pattern (an error, or NULL with a warning).
  std::optional<bool> ServerMatches(const QString& pattern, const QString& subject) {
    Sql("DELETE FROM words_relationship");
    Sql("INSERT INTO words_relationship (indefinite, definite) VALUES (?, 'X')", {pattern});
    QSqlQuery query(db);
    query.prepare("SELECT ? RLIKE indefinite FROM words_relationship");
    query.addBindValue(subject);
    if (!query.exec() || !query.next() || query.value(0).isNull()) return std::nullopt;
    return query.value(0).toInt() == 1;
  }
};

TEST_F(PatternIndexTest, MatchesAsTheServerDoes) {
  const std::pair<QString, QString> cases[] = {
      {"TEH", "TEHRAN"},       {"TEH", "THE CAT"},         {"teh", "A TEH B"},
      {"^TEH$", "TEH"},        {"^TEH$", "TEH CAT"},       {"COLOU?R", "COLOR"},
      {"\\bCAT\\b", "CATALOG"}, {"\\bCAT\\b", "A CAT"},     {"ĀBOLS", "ābols"},
      {"ābols", "ĀBOLS"},      {"^\\w+$", "ŠĀDS"},         {"[[:alpha:]]{4}", "ŽŪŅĢ"},
      {"[a-z]+", "ABC"},       {"K", "\u212A"},           {"A|B", "XB"},
      {"X{2}", "AXXA"},        {".", ""},                  {"", "ANYTHING"},
      {"A.C", "A.C"},          {"\\d+", "NO DIGITS"},      {"\\d+", "TOP 10"},
      {"[", "A [ B"},          {"(", "A ( B"},             {"A{2", "A{2"},
      {"*A", "A"},             {"Ē\\s", "Ē X"},            {"[[:upper:]]", "ž"},
  };
  for (const auto& [pattern, subject] : cases) {
    SCOPED_TRACE(("\"" + subject + "\" RLIKE \"" + pattern + "\"").toStdString());
    const std::optional<bool> server = ServerMatches(pattern, subject);
    const PatternIndex index({{1, pattern, "X"}}, PatternOrder::TableOrder, false);
    if (!server) {
      EXPECT_EQ(index.Unusable().size(), 1);
      EXPECT_FALSE(index.FirstMatch(subject));
      continue;
    }
    EXPECT_TRUE(index.Unusable().isEmpty());
    EXPECT_EQ(index.FirstMatch(subject).has_value(), *server);
  }
}

// Patterns that backtrack without end on a short input made of their own letters are refused
// before they are stored; every sensible pattern, however much of a regular expression, passes.
TEST(PatternCost, PatternsThatBacktrackWithoutEndAreRefused) {
  const QStringList costly{"([AB]+)+$", "(A|AA)+$", "(\\w+\\s?)+$", "^(\\d+)*$", "(X+)+Y?$", "(A|A?)+$",
                           "^(([a-z])+.)+[A-Z]([a-z])+$"};
  const QStringList affordable{"GOOD", "\\bHELLO\\b", "HI|HELLO|HEY", "^YES$", ".*LOL.*", "(FOO|BAR)+BAZ",
                               "[A-Z]+ING", "\\b(CAT|DOG)S?\\b", "COLOU?R", "(((", ""};
  for (const QString& pattern : costly) EXPECT_FALSE(IsAffordablePattern(pattern)) << pattern.toStdString();
  for (const QString& pattern : affordable) EXPECT_TRUE(IsAffordablePattern(pattern)) << pattern.toStdString();
}

// A costly pattern already stored (from before such patterns were refused) stops at its bound: it
// finds nothing in an input it would take minutes over, and the rows after it are still looked up.
TEST_F(PatternIndexTest, AStoredCostlyPatternStopsAtItsBound) {
  const QString hard = QString(40, 'A') + "!";
  const PatternIndex index({{1, "([AB]+)+$", "X"}, {2, "(A|AA)+$", "Y"}, {3, "A!", "Z"}}, PatternOrder::TableOrder, false);
  EXPECT_TRUE(index.Unusable().isEmpty());
  EXPECT_EQ(index.FirstMatch(hard), 2);
  EXPECT_TRUE(index.Matches(0, hard).isEmpty());
  EXPECT_EQ(index.FirstMatch("BAB"), 0);
  EXPECT_EQ(index.Matches(0, "BAB"), (QVector<std::pair<qsizetype, qsizetype>>{{0, 3}}));
}

TEST_F(PatternIndexTest, LooksRowsUpInTheTablesOrder) {
  const QVector<PatternRow> rows = {
      {3, "CAT", ""}, {1, "A.", ""}, {2, "CATS", ""}, {4, "CA(", ""}, {5, "S", ""},
  };
  const PatternIndex longest(rows, PatternOrder::LongestFirst, false);
  const PatternIndex table(rows, PatternOrder::TableOrder, false);
  const auto index = [](const PatternIndex& patterns, std::optional<int> position) {
    return position ? patterns.Row(*position).index : 0;
  };
  EXPECT_EQ(index(longest, longest.FirstMatch("MY CATS")), 2);
  EXPECT_EQ(index(longest, longest.FirstMatch("MY CAT")), 3);
  EXPECT_EQ(index(longest, longest.FirstMatch("A CUP")), 1);
  EXPECT_EQ(index(table, table.FirstMatch("MY CATS")), 1);
  // Rows left out are passed over.
  EXPECT_EQ(index(longest, longest.FirstMatch("MY CATS", {*longest.FirstMatch("MY CATS")})), 3);
  EXPECT_EQ(index(table, table.FirstMatch("MY CATS", {0, 1})), 3);
  EXPECT_EQ(index(table, table.FirstMatch("NOTHING HERE")), 0);
  ASSERT_EQ(table.Unusable().size(), 1);
  EXPECT_EQ(table.Unusable().first().index, 4);

  // Where a pattern matches, stretch by stretch.
  const int cat = *table.FirstMatch("CAT", {0});
  EXPECT_EQ(table.Matches(cat, "cat and CAT"), (QVector<std::pair<qsizetype, qsizetype>>{{0, 3}, {8, 11}}));
  const int anyTwo = *table.FirstMatch("AB");
  EXPECT_EQ(table.Matches(anyTwo, "ABXAC"), (QVector<std::pair<qsizetype, qsizetype>>{{0, 2}, {3, 5}}));
}

// The copy follows the table whoever changes it, and is read at every use where the table keeps
// no live checksum.
TEST_F(PatternIndexTest, TheCopyFollowsEveryChangeOfTheTable) {
  const auto rows = [this] {
    QStringList patterns;
    const PatternIndex& copy = SynonymPatterns(core.db, SynonymTable::Corrections);
    for (int i = 0; i < copy.Size(); ++i) patterns << copy.Row(i).pattern;
    return patterns.join(',');
  };
  EXPECT_EQ(rows(), "");
  Sql("INSERT INTO words_correction (indefinite, definite) VALUES ('TEH', 'THE')");
  EXPECT_EQ(rows(), "TEH");
  Sql("UPDATE words_correction SET indefinite = 'TEHH'");
  EXPECT_EQ(rows(), "TEHH");
  InvalidatePatternCopies();
  EXPECT_EQ(rows(), "TEHH");

  Sql("ALTER TABLE words_correction CHECKSUM=0");
  Sql("INSERT INTO words_correction (indefinite, definite) VALUES ('ADN', 'AND')");
  EXPECT_EQ(rows(), "TEHH,ADN");
  Sql("DELETE FROM words_correction WHERE indefinite = 'TEHH'");
  EXPECT_EQ(rows(), "ADN");
  Sql("ALTER TABLE words_correction CHECKSUM=1");
}

}  // namespace
