// The export and import jobs on the real private server: what a data file holds, that a brain
// exported, emptied and imported comes back the same, that an import never repeats rows and never
// runs anything a data file says besides its rows, and that failures say so and change nothing.

#include "exchange_test_support.h"

#include "maintenance/data_files.h"
#include "tests/fixtures/test_files.h"
#include "maintenance/exchange_sql.h"
#include "platform/zlb_archive.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the export and import jobs against the test database and checks both sides of them: the
// rows in the tables, and what the dialogs, windows and view recorded. Export() and Import() go
// through a job's first part, which asks its questions and arms a timer, then stop that timer and
// call its function themselves, so the job has run by the time they return. MakeDataFile() packs
// files with contents an export would not write, and Brain() takes the picture of the tables that
// is compared before and after. The recorders go on collecting across jobs, so a test that runs
// several clears them in between.
QList<bool> Ticked(std::initializer_list<int> items) {
  QList<bool> ticked(kExportItemCount, false);
  // Items are numbered from 1 by the caller and from 0 in the list: Ticked({9}) sets ticked[8].
  for (const int item : items) ticked[item - 1] = true;
  return ticked;
}

const QList<bool> kEveryItem(kExportItemCount, true);

// The helpers work on the fixture's own core, view and dialogs, so whatever a test puts into
// view.description or the dialogs' queues beforehand is what the job meets.
class ExchangeJobsTest : public ExchangeTest {
 protected:
  // Rows whose values test the round trip: quotes, backslashes, line breaks, blanks at the ends,
  // Latvian letters, letter case, empty texts, and one row repeated.
  void Fill() {
    const QStringList values{"It's", "back\\slash", "two\nlines", " padded ", "ŠĶŪNIS ģērbjas", "iPhone", "IPHONE",
                             "", "100% _done_", "semi;colon", "quote\"d"};
    int n = 0;
    // Each table ends up with five rows: four different turns of the loop, the last of them
    // inserted twice.
    for (const ExchangeTable& table : ExchangeTables()) {
      for (int row = 0; row < 4; ++row) {
        QStringList names;
        QVariantList bound;
        for (const QString& column : table.columns) {
          names << "`" + column + "`";
          // Because n grows by one per row and names.size() by one per column, neighbouring cells
          // get different texts: the first column of the first row takes values[1], the second
          // column values[2], and the next row starts at values[2]. Pattern columns get PATTERN0,
          // PATTERN1 and so on instead, since an import skips a row whose pattern the server
          // cannot use and the round trip would then lose it.
          bound << (table.patternColumns.contains(column) ? QString("PATTERN%1").arg(n) : values[(n + names.size()) % values.size()]);
        }
        ++n;
        // One question mark per column, with the texts bound rather than written into the
        // statement, so quotes, backslashes and line breaks reach the table unchanged.
        const QString sql = "INSERT INTO `" + table.name + "` (" + names.join(", ") + ") VALUES (" +
                            QStringList(QList<QString>(bound.size(), "?")).join(", ") + ")";
        Sql(sql, bound);
        // The repeat checks that a round trip keeps the number of equal rows, not just the set of
        // different ones.
        if (row == 3) Sql(sql, bound);  // the same row twice
      }
    }
  }

  // Every row of the table without its `index`, sorted.
  QStringList Rows(const ExchangeTable& table) {
    QStringList columns;
    // HEX makes the comparison exact to the byte: "iPhone" and "IPHONE", or a text with and
    // without a blank at its end, give different digits. No value can contain the '|' separator in
    // this form either.
    for (const QString& column : table.columns) columns << "HEX(`" + column + "`)";
    QStringList rows = Column("SELECT CONCAT_WS('|', " + columns.join(", ") + ") FROM `" + table.name + "`");
    // Sorted because an imported row may come back at another place; equal rows stay in the list,
    // so a lost or added repeat shows.
    rows.sort();
    return rows;
  }
  QHash<QString, QStringList> Brain() {
    QHash<QString, QStringList> brain;
    for (const ExchangeTable& table : ExchangeTables()) brain[table.name] = Rows(table);
    // The privileges are not part of the exported tables, yet they belong in the picture: a data
    // file that managed to change them must show as a difference.
    brain["users_privileges"] = Column("SELECT CONCAT_WS('|', user, host, type) FROM users_privileges");
    return brain;
  }
  int Count(const QString& table) { return Column("SELECT COUNT(*) FROM `" + table + "`").value(0).toInt(); }

  // A name of std::nullopt stands for a cancelled input box. The box's reply is queued before
  // StartExport, so it is ready whichever part of the export asks for it. The job's own question
  // gets no queued answer and passes as a Yes.
  void Export(const QList<bool>& ticked, const std::optional<QString>& name) {
    view.ticked = ticked;
    dialogs.inputs.push_back(name);
    StartExport(core, context);
    // An ASSERT in a helper leaves only the helper; here it keeps the job from running when the
    // first part did not arm it, and the calling test goes on to its own checks.
    ASSERT_TRUE(core.timers.DB_Export.isActive());
    core.timers.DB_Export.stop();
    DB_ExportTimer(core, context);
    // The job runs once per start and must not arm its timer again.
    EXPECT_FALSE(core.timers.DB_Export.isActive());
  }
  // Takes the file name with its extension, as MakeDataFile returns it. The job reads
  // view.selected, so the selection must stay in place until DB_ImportTimer has run.
  void Import(const QString& dataFile) {
    view.selected = dataFile;
    StartImport(core, context);
    ASSERT_TRUE(core.timers.DB_Import.isActive());
    core.timers.DB_Import.stop();
    DB_ImportTimer(core, context);
  }

  // A data file of these SQL lines under the name, packed as an export packs it.
  QString MakeDataFile(const QString& name, const QStringList& lines, const QString& description = "crafted") {
    // The two loose files live in a folder that goes away on return, outside the exchange folder,
    // so that only the packed file appears there.
    QTemporaryDir loose;
    const QString sql = loose.filePath(name + ".sql");
    const QString txt = loose.filePath(name + ".txt");
    QFile sqlFile(sql);
    EXPECT_TRUE(sqlFile.open(QIODevice::WriteOnly));
    sqlFile.write((lines.join('\n') + '\n').toUtf8());
    // Closing writes out what QFile still buffers; Pack reads the file by its path and would
    // otherwise find it short.
    sqlFile.close();
    QFile txtFile(txt);
    EXPECT_TRUE(txtFile.open(QIODevice::WriteOnly));
    txtFile.write(description.toUtf8() + '\n');
    txtFile.close();
    DataFiles::Pack(DataFiles::PathOf(name + ".xpt"), {sql, txt}, false);
    return name + ".xpt";
  }
};

TEST_F(ExchangeJobsTest, TheExchangeTablesAreTheSchemasColumnsAndTheItemsTables) {
  QStringList itemTables;
  for (const ExportItem& item : ExportItems()) itemTables += item.tables;
  QStringList catalogue;
  for (const ExchangeTable& table : ExchangeTables()) {
    catalogue << table.name;
    // Asks the server itself for the columns in their order in the table, so a column added,
    // renamed or moved in the schema without the same change in ExchangeTables() fails here.
    QStringList columns = Column("SELECT column_name FROM information_schema.columns WHERE table_schema = 'telv' "
                                 "AND table_name = ? ORDER BY ordinal_position",
                                 {table.name});
    ASSERT_FALSE(columns.isEmpty()) << table.name.toStdString();
    // Takes the index column off the front, since the exchange leaves it out; what remains must
    // equal the listed columns, order included.
    EXPECT_EQ(columns.takeFirst(), "index");
    EXPECT_EQ(columns, table.columns) << table.name.toStdString();
  }
  itemTables.sort();
  catalogue.sort();
  // Both are compared as sorted lists, not sets, so a table that belongs to no item shows up, and
  // so does one listed under two items.
  EXPECT_EQ(itemTables, catalogue);
}

TEST_F(ExchangeJobsTest, AnExportHoldsTheTickedTablesRowsAndItsDescription) {
  Fill();
  // A marker row beside the five rows of Fill; the export has to leave it out.
  Sql("INSERT INTO words_cs (word) VALUES (' TELVZDROWDLTCMD ')");
  // Item 9 covers two tables, words_cs and words_css. The typed name also tests the name rule: the
  // two blanks become one underscore and the '|' another, which gives my_data_x.
  Export(Ticked({9}), "my  data|x");

  EXPECT_EQ(dialogs.shown, QStringList({"Do you want to export selected items from the T.E.L.V™ database now? It can "
                                        "take some time to complete!",
                                        "input:Enter new data filename:", "Data export complete."}));
  EXPECT_EQ(view.events, QStringList({"close manager", "refresh", "show manager"}));
  EXPECT_FALSE(view.timer1) << "the manager's Timer1 must not give the console back during the job";
  EXPECT_EQ(windows.events.first(), "hide");
  EXPECT_TRUE(windows.events.contains("status:exporting database..")) << windows.events.join(", ").toStdString();
  EXPECT_EQ(windows.events.last(), "close");
  // view.description was empty before the job, so the export wrote one of its own from the ticked
  // items.
  EXPECT_EQ(view.description, QStringList{"Contains: \"case sensitive words\"."});
  EXPECT_FALSE(view.progress.isEmpty());
  EXPECT_EQ(view.progress.last(), 100);

  ASSERT_EQ(DataFiles::List(), QStringList{"my_data_x.xpt"});
  // The mask keeps the owner, group and other bits of Qt's permissions and drops the 0x0700 group,
  // which tells what the current user may do and would repeat the owner's rights here.
  EXPECT_EQ(QFileInfo(Paths::ExchangeDir()).permissions() & 0x7077,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
      << "the export made the folder, for its owner alone";
  Zlb::ZLBArchive archive;
  archive.Open(DataFiles::PathOf("my_data_x.xpt"));
  ASSERT_EQ(archive.Entries().size(), 2);
  EXPECT_EQ(archive.Entries()[0].fileName, "my_data_x.sql");
  EXPECT_EQ(archive.Entries()[1].fileName, "my_data_x.txt");
  EXPECT_TRUE(archive.Entries()[0].storedPath.isEmpty());
  EXPECT_TRUE(archive.Entries()[1].storedPath.isEmpty());

  QTemporaryDir out;
  archive.ExtractAll(out.path());
  EXPECT_EQ(ReadAll(out.filePath("my_data_x.txt")), "Contains: \"case sensitive words\".\n");
  const QString sql = QString::fromUtf8(ReadAll(out.filePath("my_data_x.sql")));
  // Without index values in the file, imported rows get new ones and cannot collide with those the
  // brain already holds.
  EXPECT_FALSE(sql.contains("`index`"));
  EXPECT_FALSE(sql.contains("TELVZDROWDLTCMD"));
  QStringList tables;
  // Reads the file back with the reader that decides what is a row of the exported tables, so this
  // also shows that an export passes that check. The callback notes each table at its first row,
  // which gives their order in the file.
  const auto refusal = ExchangeSql::ReadRows(out.filePath("my_data_x.sql"), [&](const ExchangeSql::Row& row) {
    if (!tables.contains(row.table->name)) tables << row.table->name;
  });
  // The message dereferences an optional, which is fine because gtest evaluates it only when the
  // check fails, that is, when there is a refusal.
  EXPECT_FALSE(refusal) << refusal->reason.toStdString();
  EXPECT_EQ(tables, QStringList({"words_cs", "words_css"}));
  // The closing backtick keeps rows of words_css out of the count. Five are the rows of Fill, so
  // the marker row is missing and the repeated row is there twice.
  EXPECT_EQ(sql.count("INSERT INTO `words_cs`"), 5);
  EXPECT_TRUE(QDir(Paths::ExchangeDir()).entryList(QDir::Files | QDir::Hidden).size() == 1) << "no loose file stays";
}

TEST_F(ExchangeJobsTest, ABrainExportedEmptiedAndImportedComesBackTheSame) {
  Fill();
  const QHash<QString, QStringList> before = Brain();
  const QStringList typed{"everything"};
  // A description typed beforehand, of two lines, goes with this export.
  view.description = {"My whole brain", "second line"};
  Export(kEveryItem, typed.first());
  ASSERT_EQ(DataFiles::List(), QStringList{"everything.xpt"});

  // The emptied tables leave the data file as the sole source of the rows; users_privileges is not
  // emptied and must simply stay as it was.
  for (const ExchangeTable& table : ExchangeTables()) Sql("TRUNCATE TABLE `" + table.name + "`");
  dialogs.shown.clear();
  windows.events.clear();
  view.events.clear();
  Import("everything.xpt");
  EXPECT_EQ(dialogs.shown,
            QStringList({"Do you want to import data into T.E.L.V™ database from the selected data file \"everything\" "
                         "now? Sometimes it can take a long time to complete!",
                         "Data import complete."}));
  EXPECT_EQ(windows.events, QStringList({"show", "hide", "status:removing duplicates..", "status:removing temporary files..",
                                         "status:checking database..", "close", "hide"}));
  EXPECT_EQ(view.events, QStringList({"close manager", "refresh", "show manager"}));
  EXPECT_EQ(texts.StatusText, "checking database..");
  EXPECT_EQ(Brain(), before);

  // The same file again repeats nothing.
  Import("everything.xpt");
  // The file holds one row of each table twice, and the brain does as well by now, so both copies
  // count as known and the numbers stay the same.
  EXPECT_EQ(Brain(), before);
  EXPECT_EQ(dialogs.shown.last(), "Data import complete.");
}

TEST_F(ExchangeJobsTest, AnImportLeavesOutRowsTheBrainHoldsButKeepsTheFilesOwnRepeats) {
  // Five rows: two equal ones, two that differ from them only in letter case or a blank, and one
  // the brain gets before the import. The first run must add four of them.
  const QString file = MakeDataFile(
      "repeats", {"INSERT INTO `words_cs` (`word`) VALUES (' iPhone ');", "INSERT INTO `words_cs` (`word`) VALUES (' iPhone ');",
                  "INSERT INTO `words_cs` (`word`) VALUES (' IPHONE ');", "INSERT INTO `words_cs` (`word`) VALUES (' iPhone');",
                  "INSERT INTO `words_cs` (`word`, `owner`) VALUES (' known ', 'someone');"});
  Sql("INSERT INTO words_cs (word, owner) VALUES (' known ', 'someone')");
  Import(file);
  // Letter case and blanks make rows differ; the known row is not put in again.
  EXPECT_EQ(Column("SELECT word FROM words_cs ORDER BY `index`"),
            QStringList({" known ", " iPhone ", " iPhone ", " IPHONE ", " iPhone"}));
  // After the first run the brain holds every row of the file, the repeated one included, so the
  // count stays at 1 + 4 = 5.
  Import(file);
  EXPECT_EQ(Count("words_cs"), 5) << Column("SELECT CONCAT(`index`, ':', word, ':', owner) FROM words_cs").join("/").toStdString() << core.log.Lines().join("\n").toStdString() << dialogs.shown.join("\n").toStdString();
}

TEST_F(ExchangeJobsTest, ADataFileWithAnythingButRowsIsRejectedWholeAndChangesNothing) {
  QTemporaryDir scratch;
  const QString touched = scratch.filePath("owned");
  // A row that is there before the import, so that a dropped or emptied interface_q would show in
  // Brain().
  Sql("INSERT INTO interface_q (question, answer) VALUES ('HELLO', 'hi')");
  // Stands before the refused line in most cases: if rows went in while the file was still being
  // checked, this one would be left behind and the comparison with the earlier picture would fail.
  const QString goodRow = "INSERT INTO `interface_q` (`question`, `answer`) VALUES ('NEW', 'row');";
  struct Case {
    const char* what;
    QStringList lines;
    int line;  // the refused line
  };
  const QList<Case> cases{
      {"shell line", {goodRow, "\\! touch " + touched}, 2},
      {"drop", {goodRow, "DROP TABLE interface_q;"}, 2},
      {"privileges", {goodRow, "INSERT INTO `users_privileges` (`user`, `host`, `type`) VALUES ('x', 'y', 'OWNER');"}, 2},
      {"load data", {goodRow, "LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE interface_q;"}, 2},
      {"all four",
       {goodRow, "\\! touch " + touched, "DROP TABLE interface_q;",
        "INSERT INTO `users_privileges` (`user`, `host`, `type`) VALUES ('x', 'y', 'OWNER');",
        "LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE interface_q;"},
       2},
      {"second statement on a row's line", {goodRow + " DROP TABLE interface_q;"}, 1},
      {"statement in a versioned comment", {"/*!50000 DROP TABLE interface_q */;", goodRow}, 1},
  };
  const QHash<QString, QStringList> before = Brain();
  for (const Case& c : cases) {
    dialogs.shown.clear();
    const QString file = MakeDataFile("crafted", c.lines);
    Import(file);
    // Exactly the import's question and the rejection; an ASSERT, because the next checks read
    // shown[1].
    ASSERT_EQ(dialogs.shown.size(), 2) << c.what;
    EXPECT_TRUE(dialogs.shown[1].startsWith(QString("Data file \"crafted.xpt\" rejected, because line %1 is not a row of "
                                                    "the exported tables: ")
                                                .arg(c.line)))
        << c.what << ": " << dialogs.shown[1].toStdString();
    EXPECT_TRUE(dialogs.shown[1].endsWith("Nothing was imported.")) << c.what;
    // The file would exist if the shell line had been run by a command line client.
    EXPECT_FALSE(QFileInfo::exists(touched)) << c.what;
    EXPECT_EQ(Brain(), before) << c.what;
    EXPECT_EQ(view.events.last(), "show manager") << c.what;
    EXPECT_FALSE(windows.pleaseWaitOpen) << c.what;
    // The next case packs its file under the same name.
    QFile::remove(DataFiles::PathOf(file));
  }
}

TEST_F(ExchangeJobsTest, PatternsTheServerCannotUseAreSkippedWithAConsoleLine) {
  const QString file = MakeDataFile("patterns", {"INSERT INTO `words_positive` (`positive`) VALUES ('GOOD');",
                                                 "INSERT INTO `words_positive` (`positive`) VALUES ('(((');",
                                                 "INSERT INTO `words_relationship` (`indefinite`, `definite`) VALUES ('[AB', 'C');",
                                                 "INSERT INTO `words_relationship` (`indefinite`, `definite`) VALUES ('A|B', '(((');",
                                                 "INSERT INTO `words_cs` (`word`) VALUES (' ((( ');",
                                                 "INSERT INTO `words_negative` (`negative`) VALUES ('([AB]+)+$');",
                                                 "INSERT INTO `words_correction` (`indefinite`, `definite`) VALUES ('(\\\\w+\\\\s?)+$', 'X');"});
  Import(file);
  // Skipped rows do not make the import fail; the log is where they are told of, with the line in
  // the data file.
  EXPECT_EQ(dialogs.shown.last(), "Data import complete.");
  EXPECT_EQ(Column("SELECT positive FROM words_positive"), QStringList{"GOOD"});
  EXPECT_EQ(Column("SELECT CONCAT(indefinite, '=', definite) FROM words_relationship"), QStringList{"A|B=((("});
  EXPECT_EQ(Column("SELECT word FROM words_cs"), QStringList{" ((( "}) << "only pattern columns are patterns";
  const QStringList skipped = core.log.Lines().filter("Data import skipped");
  EXPECT_EQ(Count("words_negative") + Count("words_correction"), 0) << "patterns that backtrack without end";
  EXPECT_EQ(skipped, QStringList({"A.I. > Data import skipped a row of words_positive (line 2): \"(((\" is not a valid pattern.",
                                  "A.I. > Data import skipped a row of words_relationship (line 3): \"[AB\" is not a valid "
                                  "pattern.",
                                  "A.I. > Data import skipped a row of words_negative (line 6): \"([AB]+)+$\" takes too "
                                  "long to match.",
                                  "A.I. > Data import skipped a row of words_correction (line 7): \"(\\w+\\s?)+$\" takes "
                                  "too long to match."}));
}

TEST_F(ExchangeJobsTest, AnImportThatFailsHalfWayTakesOutWhatItPutIn) {
  Sql("INSERT INTO words_cs (word) VALUES (' old ')");
  // A well-formed row, so the check before the import lets it pass; the server refuses it only
  // when it is put in, after the two rows before it went in.
  const QString tooLong(300, 'x');
  const QString file = MakeDataFile("broken", {"INSERT INTO `words_cs` (`word`) VALUES (' first ');",
                                               "INSERT INTO `words_positive` (`positive`) VALUES ('FINE');",
                                               "INSERT INTO `words_cs` (`word`) VALUES ('" + tooLong + "');"});
  Import(file);
  EXPECT_EQ(dialogs.shown.last(), "Import error!");
  EXPECT_FALSE(dialogs.shown.contains("Data import complete."));
  // The old row stays: the undo takes out the import's own rows, in both tables it had reached,
  // and does not empty them.
  EXPECT_EQ(Column("SELECT word FROM words_cs"), QStringList{" old "});
  EXPECT_EQ(Count("words_positive"), 0);
  EXPECT_EQ(core.log.Lines().filter("A.I. > Data import failed: ").size(), 1) << core.log.Lines().join('\n').toStdString();
}

// The link of the import cut after three rows (the server dropped the connection): the rows it put
// in are taken out on a connection of the undo's own, and the brain is as before.
TEST_F(ExchangeJobsTest, AnImportWhoseConnectionIsCutAfterThreeRowsLeavesTheBrainAsBefore) {
  Fill();
  const QHash<QString, QStringList> before = Brain();
  QTemporaryDir dir;
  const QString sql = dir.filePath("cut.sql");
  QStringList lines;
  // Twelve rows that alternate between two tables, so the undo has rows to find in both.
  for (int row = 1; row <= 6; ++row) {
    lines << QString("INSERT INTO `words_cs` (`word`) VALUES (' cut%1 ');").arg(row)
          << QString("INSERT INTO `interface_q` (`question`, `answer`) VALUES ('CUT%1', 'a');").arg(row);
  }
  WriteFile(sql, (lines.join('\n') + '\n').toUtf8());
  core.db.Open("SELECT CONNECTION_ID() AS id");
  // Asked through core.db, the link that ImportDataRows is given below, so the kill hits the
  // import's connection.
  const QString connection = core.db.Text("id");
  int rowsStarted = 0;
  // Calls the import without the timer and dialogs, to get at its row callback. The callback comes
  // before a row is put in: at its fourth call the rows cut1, CUT1 and cut2 are in, and the
  // connection dies under the fourth.
  const ImportResult result = ImportDataRows(core.db, core.log, sql, "cut.xpt", [&](int) {
    if (++rowsStarted == 4) Sql("KILL CONNECTION " + connection);
  });
  // No fifth call: the import stops at the lost connection instead of carrying on over a new one.
  EXPECT_EQ(rowsStarted, 4);
  EXPECT_EQ(result.kind, ImportResult::Kind::Failed);
  EXPECT_FALSE(result.message.contains("could not be taken out")) << result.message.toStdString();
  EXPECT_EQ(Brain(), before);
}

// A line, or a row, longer than the server takes (its max_allowed_packet) refuses the file before
// any row goes in, with a message that says so.
TEST_F(ExchangeJobsTest, ADataFileWithAValueLongerThanTheServerTakesIsRefusedWhole) {
  // The limit is read from the server, as the expected message and the second case both depend on
  // it.
  const qint64 packet = Column("SELECT @@max_allowed_packet").value(0).toLongLong();
  ASSERT_GT(packet, 10000);
  const QString first = "INSERT INTO `words_cs` (`word`) VALUES (' first ');";
  struct Case {
    const char* what;
    qint64 valueBytes;
  };
  // In the second case the line is about 70 bytes longer than its value, so it stays under the
  // limit by some 930 bytes; only the longer statement the import makes of it goes over. With a
  // limit of 1048576 the value has 1047576 bytes.
  const Case cases[] = {{"a 2 MB value", 2 * 1024 * 1024}, {"a line that fits, its statement not", packet - 1000}};
  const QHash<QString, QStringList> before = Brain();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.shown.clear();
    const QString file = MakeDataFile(
        "big", {first, "INSERT INTO `interface_q` (`question`, `answer`) VALUES ('BIG', '" +
                           QString(c.valueBytes, 'x') + "');", first});
    Import(file);
    EXPECT_EQ(dialogs.shown.last(), QString("Data file \"big.xpt\" rejected, because line 2 is longer than the "
                                            "database server takes (%1 bytes). Nothing was imported.")
                                        .arg(packet));
    EXPECT_EQ(Brain(), before);
    QFile::remove(DataFiles::PathOf(file));
  }
}

TEST_F(ExchangeJobsTest, AnImportClearsTheMarkerRows) {
  Sql("INSERT INTO interface_q (question, answer) VALUES ('TELVZDROWDLTCMD', 'telvzdrowdltcmd')");
  // Only half of the marker pair: the question matches but the answer does not, so this row has to
  // survive.
  Sql("INSERT INTO interface_q (question, answer) VALUES ('TELVZDROWDLTCMD', 'kept')");
  Sql("INSERT INTO words_context (context_words) VALUES ('TELVZDROWDLTCMD')");
  Sql("INSERT INTO words_relationship (indefinite, definite) VALUES ('TELVZDROWDLTCMD', 'TELVZDROWDLTCMD')");
  // The marker rows are in the brain, not in the file; any ordinary import is enough to clear
  // them.
  Import(MakeDataFile("marked", {"INSERT INTO `words_cs` (`word`) VALUES (' new ');"}));
  EXPECT_EQ(Column("SELECT answer FROM interface_q"), QStringList{"kept"});
  EXPECT_EQ(Count("words_context"), 0);
  EXPECT_EQ(Count("words_relationship"), 0);
  EXPECT_EQ(Count("words_cs"), 1);
}

TEST_F(ExchangeJobsTest, AnExportIsCancelledBeforeAnythingIsTouched) {
  MakeDataFile("taken", {"-- nothing"});
  // Kept to show at the end that the refused export did not write over the file of that name.
  const QByteArray taken = ReadAll(DataFiles::PathOf("taken.xpt"));
  struct Case {
    const char* what;
    std::optional<QString> typed;
    QStringList shown;  // after the question and the input box
  };
  const QList<Case> cases{
      {"existing name", "taken", {"File already exists!", "Data export canceled."}},
      {"cancelled", std::nullopt, {"Data export canceled."}},
      {"a single blank", " ", {"Data export canceled."}},
      {"26 characters", "abcdefghijklmnopqrstuvwxyz", {"Data export canceled."}},
  };
  for (const Case& c : cases) {
    dialogs.shown.clear();
    windows.events.clear();
    view.events.clear();
    Export(Ticked({1}), c.typed);
    // The first two entries are the export's question and the input box, the same in all cases.
    EXPECT_EQ(dialogs.shown.mid(2), c.shown) << c.what;
    // The cancel comes before the console is hidden or a job window opens, but the manager was
    // closed by then and has to be shown again.
    EXPECT_TRUE(windows.events.isEmpty()) << c.what;
    EXPECT_EQ(view.events, QStringList({"close manager", "refresh", "show manager"})) << c.what;
  }
  EXPECT_EQ(DataFiles::List(), QStringList{"taken.xpt"});
  EXPECT_EQ(ReadAll(DataFiles::PathOf("taken.xpt")), taken);
}

TEST_F(ExchangeJobsTest, TheFirstPartsAskBeforeAJobStarts) {
  bool connected = true;
  int stops = 0;
  core.seams.ircConnected = [&] { return connected; };
  // Turns the connection off as well as counting, so the program sees the bot as gone after the
  // stop.
  core.seams.stopAI = [&] { ++stops; connected = false; };
  MakeDataFile("data", {"INSERT INTO `words_cs` (`word`) VALUES (' x ');"});

  view.ticked = Ticked({});
  StartExport(core, context);
  EXPECT_EQ(dialogs.shown, QStringList{"Please, select at least one item to export!"});

  const QString disconnect =
      "Artificial Intelect will be disconnected from IRC server to prevent database errors! Do you want to continue?";
  view.ticked = Ticked({2});
  using Dialogs::Answer;
  // With {No} the first question ends it and the disconnect question is not reached; with {Yes,
  // No} the second question is the one refused. The answers are set again before the import
  // because the export has used them up.
  for (const auto& answers : {QList<Answer>{Answer::No}, QList<Answer>{Answer::Yes, Answer::No}}) {
    dialogs.answers = answers;
    StartExport(core, context);
    view.selected = "data.xpt";
    dialogs.answers = answers;
    StartImport(core, context);
  }
  // One from the export and one from the import, both in the {Yes, No} round.
  EXPECT_EQ(dialogs.shown.count(disconnect), 2);
  view.selected.clear();
  StartImport(core, context);  // nothing selected: nothing asked
  EXPECT_FALSE(core.timers.DB_Export.isActive());
  EXPECT_FALSE(core.timers.DB_Import.isActive());
  EXPECT_TRUE(view.events.isEmpty());
  EXPECT_EQ(stops, 0);

  // Yes to both: the job stops the bot before it touches the brain.
  Import("data.xpt");
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(Count("words_cs"), 1);
  // The manager's questions and messages are plain boxes, without an icon.
  EXPECT_EQ(dialogs.Icons(), QList<Dialogs::Icon>(dialogs.Icons().size(), Dialogs::Icon::None));
}

TEST_F(ExchangeJobsTest, AnExportWhoseDumpFailsSaysSoAndMakesNoDataFile) {
  // Takes away the second table of item 9, so the dump fails although words_cs is still there.
  Sql("RENAME TABLE words_css TO words_css_away");
  Export(Ticked({9}), "broken");
  // Put back before the checks, so the schema is whole again whatever they find.
  Sql("RENAME TABLE words_css_away TO words_css");
  EXPECT_EQ(dialogs.shown.last(), "Export error!");
  EXPECT_FALSE(dialogs.shown.contains("Data export complete."));
  EXPECT_TRUE(DataFiles::List().isEmpty());
  // Hidden files are listed too, so a half-written archive or a loose dump left behind would show.
  EXPECT_TRUE(QDir(Paths::ExchangeDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(view.events.last(), "show manager");
  EXPECT_FALSE(core.log.Lines().filter("mariadb-dump").isEmpty());
}

}  // namespace
