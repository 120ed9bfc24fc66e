// The manager's rules that need no server: the data file name rule, the table list and default
// description of the ticked items, the dump filter and the selection file.

#include "maintenance/data_exchange.h"
#include "platform/program_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exercises the exchange manager's rules as plain functions, mostly through tables of input and
// expected result. Ticked turns one-based item numbers into the zero-based list of
// kExportItemCount flags that the table list, the descriptions and the selection file work on, so
// its arguments must lie between 1 and that count. The selection test also depends on the program
// folder, which is shared state: it is pointed at a temporary folder first and cleared at the end.
QList<bool> Ticked(std::initializer_list<int> items) {
  QList<bool> ticked(kExportItemCount, false);
  for (const int item : items) ticked[item - 1] = true;
  return ticked;
}

TEST(ExchangeRulesTest, TheNameRule) {
  struct Case {
    const char* typed;
    const char* name;  // empty: no name
  };
  // The blank cases fit two passes that each turn a pair of blanks into one: four become two, then
  // one, while five become three, then two, which leaves two underscores. A result that is a
  // single underscore counts as no name, yet "||" gives a valid "__". Length is limited to 25: the
  // 26-letter name is refused, not cut.
  const QList<Case> cases{
      {"my  data|x", "my_data_x"},
      {"two  words", "two_words"},
      {"three   blanks", "three_blanks"},
      {"four    blanks", "four_blanks"},
      {"five     blanks", "five__blanks"},
      {"a|b", "a_b"},
      {"a/b\\c:d*e\"f", "a_b_c_d_e_f"},
      {" ", ""},
      {"  ", ""},
      {"   ", ""},
      {"|", ""},
      {"||", "__"},
      {"", ""},
      {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy"},
      {"abcdefghijklmnopqrstuvwxyz", ""},
      {" lead", "_lead"},
      {"Šķūnis", "Šķūnis"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyDataFileNameRule(QString::fromUtf8(c.typed)), QString::fromUtf8(c.name)) << c.typed;
  }
}

TEST(ExchangeRulesTest, TablesAndDefaultDescriptionOfTheTickedItems) {
  // One item can stand for several tables: item 9 covers both words_cs and words_css.
  EXPECT_EQ(ExportTableList(Ticked({9})), QStringList({"words_cs", "words_css"}));
  EXPECT_EQ(DefaultExportDescription(Ticked({9})), "Contains: \"case sensitive words\".");
  // The plain list keeps its trailing comma; the default description has none before the closing
  // quote.
  EXPECT_EQ(ExportDescriptionList(Ticked({1, 2})), "question responses, standard responses,");
  // The result follows item order, not the order of ticking: 10, 1, 7 comes out as the tables of
  // 1, 7 and 10.
  EXPECT_EQ(ExportTableList(Ticked({10, 1, 7})), QStringList({"interface_q", "words_positive", "system_messages"}));
  EXPECT_EQ(DefaultExportDescription(Ticked({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
            "Contains: \"question responses, standard responses, context keywords, word synonyms, word corrections, "
            "command synonyms, positives, negatives, case sensitive words, event system messages\".");
}

TEST(ExchangeRulesTest, TheDumpFilter) {
  struct Case {
    const char* what;
    QString line;
    // No value means that the line is left out of the data file altogether.
    std::optional<QString> kept;
  };
  const QList<Case> cases{
      {"the index column and value",
       "INSERT INTO `words_positive` (`index`, `positive`, `date_learned`, `time_learned`, `owner`) VALUES (7,'GOOD','a','b','c');",
       "INSERT INTO `words_positive` (`positive`, `date_learned`, `time_learned`, `owner`) VALUES ('GOOD','a','b','c');"},
      {"the mark's first occurrence only",
       "INSERT INTO `interface_q` (`index`, `question`) VALUES (12,'`) VALUES (9,x');",
       "INSERT INTO `interface_q` (`question`) VALUES ('`) VALUES (9,x');"},
      {"mark in another letter case", "x`) values (5,'y');", "x`) values ('y');"},
      {"a rest without a comma", "x`) VALUES (5);", "x`) VALUES (5);"},
      {"doubled blank after INSERT", "insert  ignore INTO `t` (`index`, `a`) VALUES (1,'b');", "INSERT IGNORE INTO `t` (`a`) VALUES ('b');"},
      {"a directive stays", "LOCK TABLES `words_cs` WRITE;", "LOCK TABLES `words_cs` WRITE;"},
      {"the marker", "INSERT INTO `words_cs` (`index`, `word`) VALUES (1,' TELVZDROWDLTCMD ');", std::nullopt},
      {"the marker in lower case", "-- telvzdrowdltcmd", std::nullopt},
      {"a sharp s keeps the positions", "INSERT INTO `words_cs` (`index`, `word`) VALUES (3,'ßß');",
       "INSERT INTO `words_cs` (`word`) VALUES ('ßß');"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilterExportLine(c.line), c.kept) << c.what;
  }
}

TEST(ExchangeRulesTest, TheSelectionFile) {
  QTemporaryDir folder;
  Paths::SetProgramFolder(folder.path());
  // A missing file leaves every box as it is.
  for (const auto& state : ReadExchangeSelection()) EXPECT_FALSE(state);

  ASSERT_TRUE(SaveExchangeSelection(Ticked({1, 9, 10})));
  QFile written(Paths::IemanagerIni());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "1\n0\n0\n0\n0\n0\n0\n0\n1\n1\n");
  written.close();

  QFile file(Paths::IemanagerIni());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("1\r\n0\r\nx\r\n\r\n1 \r\n1\r\n");
  file.close();
  const QList<std::optional<bool>> read = ReadExchangeSelection();
  ASSERT_EQ(read.size(), kExportItemCount);
  // Only an exact "1" or "0" counts once the line end is gone: "x", the empty line and "1 " with
  // its blank give no value, and so do items 7 to 10, for which the file has no line.
  const QList<std::optional<bool>> expected{true, false, std::nullopt, std::nullopt, std::nullopt, true,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(read, expected);
  Paths::SetProgramFolder({});
}

}  // namespace
