// The rebuild's renumbering of a dump and the backup file box's names, renames and erasures.


#include "fixtures/test_dialogs.h"
#include "irc/irc_test_support.h"
#include "maintenance/backup_files.h"
#include "maintenance/dump_renumber.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Numbers every `index` afresh per table: the rows 5, 9 and 12 of `a` come out as 1, 2 and 3, and
// the count starts again at 1 for `b`, where 3 becomes 1. The lower-case insert is counted like
// the others.
TEST(DumpRenumber, EachTablesRowsAreNumberedFromOneAtTheirFirstValue) {
  // The second row holds a quoted text that looks like the end of a column list and a new VALUES,
  // so a search that ignores the quotes would change the 77. The doubled backslash puts a
  // backslash and an n into the file, which keeps the third row on one line.
  const QByteArray dump =
      "CREATE TABLE `a` (\n"
      "INSERT INTO `a` (`index`, `name`) VALUES (5,'x');\n"
      "INSERT INTO `a` (`index`, `name`) VALUES (9,'y`) VALUES (77, z');\n"
      "insert into `a` (`index`, `name`) values (12,'c\\nd');\n"
      "UNLOCK TABLES;\n"
      "INSERT INTO `b` (`index`, `channel`) VALUES (3,'#a');\n"
      "INSERT INTO `b` (`index`) VALUES (4);\n"
      "-- Dump completed\n";
  // The last row of `b` has `index` as its one column and keeps its 4, although the row above it
  // was renumbered to 1.
  const QByteArray expected =
      "CREATE TABLE `a` (\n"
      "INSERT INTO `a` (`index`, `name`) VALUES (1,'x');\n"
      "INSERT INTO `a` (`index`, `name`) VALUES (2,'y`) VALUES (77, z');\n"
      "insert into `a` (`index`, `name`) values (3,'c\\nd');\n"
      "UNLOCK TABLES;\n"
      "INSERT INTO `b` (`index`, `channel`) VALUES (1,'#a');\n"
      "INSERT INTO `b` (`index`) VALUES (4);\n"
      "-- Dump completed\n";
  QTemporaryDir dir;
  QFile in(dir.filePath("in.sql"));
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write(dump);
  in.close();
  QString error;
  ASSERT_TRUE(RenumberDump(in.fileName(), dir.filePath("out.sql"), &error)) << error.toStdString();
  QFile out(dir.filePath("out.sql"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), expected);

  // An input that cannot be opened has to fail with its name in the error and without leaving an
  // output file behind.
  EXPECT_FALSE(RenumberDump(dir.filePath("missing.sql"), dir.filePath("out2.sql"), &error));
  EXPECT_TRUE(error.contains("missing.sql"));
  EXPECT_FALSE(QFile::exists(dir.filePath("out2.sql")));
}

// A name must pass or fail both functions alike. Letters beyond ASCII and single dots inside the
// name pass; a leading dot, a leading dash, two dots in a row, blanks, path separators, quotes and
// shell signs do not. A leading dash matters because command line tools read it as an option.
TEST(BackupNames, OnlyPlainFileNamesReachTheTools) {
  struct NameCase {
    const char* name;
    bool safe;
  };
  const NameCase cases[] = {
      {"ZD3_20100131_2359.sql", true}, {"before-update.v2.sql", true}, {"Dāvis_ēka.sql", true},
      {"../Data/telv.sql", false},     {"a/b.sql", false},             {"x..sql", false},
      {".hidden.sql", false},          {"-r.sql", false},              {"a b.sql", false},
      {"a;rm.sql", false},             {"$(id).sql", false},           {"a`b`.sql", false},
      {"a|b.sql", false},              {"a'b.sql", false},             {"a\"b.sql", false},
      {"a\\b.sql", false},             {"a*.sql", false},              {"", false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(IsSafeBackupName(QString::fromUtf8(c.name)), c.safe) << c.name;
    // A refused name gives an empty path, so the path function keeps the same rule as the name
    // check by itself.
    EXPECT_EQ(BackupPath(QString::fromUtf8(c.name)).isEmpty(), !c.safe) << c.name;
  }
}

// Works in a temporary program folder with two backups and one other file. The folder has to be
// set before PrepareBackupsDir and Write, since the backup directory is looked up through Paths.
// TearDown resets it while the temporary folder still exists, as members are destroyed after
// TearDown.
class BackupBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetProgramFolder(folder.path());
    ASSERT_TRUE(PrepareBackupsDir());
    for (const char* name : {"ZD3_20100131_2359.sql", "old.sql"}) Write(name);
    // Not a backup: the listing must leave it out, and erasing a backup must leave it on the disk.
    Write("notes.txt");
  }
  void TearDown() override { Paths::SetProgramFolder({}); }

  void Write(const QString& name) {
    QFile file(Paths::BackupsDir() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-- " + name.toUtf8() + "\n");
  }

  QTemporaryDir folder;
  TestDialogs dialogs;
  int refreshed = 0;
  // Handed to renaming and erasing as their callback; the count shows at the end of a test how
  // often the list was told to reload.
  std::function<void()> refresh = [this] { ++refreshed; };
};

// The cases share one folder and run in order. The one that succeeds stands last, because it
// replaces the file that the cases before it select.
TEST_F(BackupBoxTest, RenamingTakesANewNameOfOneToTwentyFiveCharacters) {
  EXPECT_EQ(BackupFileNames(), (QStringList{"ZD3_20100131_2359.sql", "old.sql"}));
  struct RenameCase {
    const char* answer;  // null: the input box is cancelled
    const char* shown;   // the message after the prompt; null: none
    QStringList files;
  };
  // The 26 letters are one over the limit and are dropped without a message, as are an empty
  // answer and the file's present name. "old" clashes with old.sql, which must not be overwritten.
  // In the last case the blanks become underscores and the ending is added: "before the update"
  // gives before_the_update.sql.
  const QList<RenameCase> cases{
      {nullptr, nullptr, {"ZD3_20100131_2359.sql", "old.sql"}},
      {"", nullptr, {"ZD3_20100131_2359.sql", "old.sql"}},
      {"abcdefghijklmnopqrstuvwxyz", nullptr, {"ZD3_20100131_2359.sql", "old.sql"}},
      {"../../Main/Options", "Invalid backup file name!", {"ZD3_20100131_2359.sql", "old.sql"}},
      {"x; rm -rf ~", "Invalid backup file name!", {"ZD3_20100131_2359.sql", "old.sql"}},
      {"ZD3_20100131_2359", nullptr, {"ZD3_20100131_2359.sql", "old.sql"}},
      {"old", "Could not rename file.", {"ZD3_20100131_2359.sql", "old.sql"}},
      {"before the update", "Backup file renamed.", {"before_the_update.sql", "old.sql"}},
  };
  for (const RenameCase& c : cases) {
    dialogs.shown.clear();
    // A cancelled box and an empty answer are different inputs, so null must become nullopt and
    // not an empty text.
    dialogs.inputAnswer = c.answer ? std::optional<QString>(QString::fromUtf8(c.answer)) : std::nullopt;
    const QString selected = BackupFileNames().first();
    const bool renamed = RenameBackupFile(selected, refresh);
    // The test dialogs record a prompt with "input:" in front, which tells it apart from a
    // message.
    const QStringList expected = c.shown ? QStringList{"input:Enter new filename:", c.shown} : QStringList{"input:Enter new filename:"};
    EXPECT_EQ(dialogs.shown, expected) << (c.answer ? c.answer : "(cancelled)");
    EXPECT_EQ(renamed, c.shown && QString(c.shown) == "Backup file renamed.");
    EXPECT_EQ(BackupFileNames(), c.files) << (c.answer ? c.answer : "(cancelled)");
  }
  // Eight tries, one rename: the refused and cancelled ones must not reload the list.
  EXPECT_EQ(refreshed, 1);
}

// The queued No is used up by the first call, so the second call for the same file goes through.
// The third then meets a file that is gone, and the last a name that is refused before any file is
// looked for by that path.
TEST_F(BackupBoxTest, ErasingAsksAndTellsWhatBecameOfTheFile) {
  dialogs.answers = {Dialogs::Answer::No};
  EXPECT_FALSE(EraseBackupFile("old.sql", refresh));
  EXPECT_EQ(dialogs.shown, QStringList{"Do you want to erase selected backup file \"old.sql\"?"});
  EXPECT_EQ(BackupFileNames().size(), 2);

  dialogs.shown.clear();
  EXPECT_TRUE(EraseBackupFile("old.sql", refresh));
  EXPECT_EQ(dialogs.shown.last(), "Backup file erased.");
  EXPECT_EQ(BackupFileNames(), QStringList{"ZD3_20100131_2359.sql"});
  EXPECT_TRUE(QFile::exists(Paths::BackupsDir() + "/notes.txt"));

  EXPECT_FALSE(EraseBackupFile("old.sql", refresh));
  EXPECT_EQ(dialogs.shown.last(), "File does not exist!");
  EXPECT_FALSE(EraseBackupFile("../../Main/x.sql", refresh));
  EXPECT_EQ(dialogs.shown.last(), "Invalid backup file name!");
  // The callback ran twice over four calls although one of them returned true, so its count is not
  // the number of erased files.
  EXPECT_EQ(refreshed, 2);
}

}  // namespace
