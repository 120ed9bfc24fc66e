// The manager's own work on data files: descriptions shown and changed, files renamed, erased and
// dropped in; a data file is only ever replaced whole, so a failure leaves it byte for byte.

#include "exchange_test_support.h"

#include "maintenance/data_files.h"
#include "tests/fixtures/data_file_maker.h"
#include "tests/fixtures/test_files.h"
#include "platform/zlb_archive.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Calls the manager's functions for data files directly on the recording view, without a database
// server. A test packs or writes files into the exchange folder, sets view.selected and
// view.description as the user would, queues replies in dialogs, and then checks the messages, the
// folder and the bytes of the files. Queued replies are used up one by one; a question that finds
// none passes as a Yes, which is why many calls queue nothing. Later tests cover a job that raises
// and the manager's steps from creation to closing.
class ExchangeManagerTest : public ExchangeFilesTest {
 protected:
  // The entries of a data file: name -> content.
  QMap<QString, QByteArray> Entries(const QString& file) {
    Zlb::ZLBArchive archive;
    archive.Open(DataFiles::PathOf(file));
    QTemporaryDir out;
    archive.ExtractAll(out.path());
    // A QMap sorts by name, so keys() gives the .sql entry before the .txt one whatever their
    // order in the archive.
    QMap<QString, QByteArray> entries;
    for (const Zlb::ArchiveEntryRecord& entry : archive.Entries()) {
      EXPECT_TRUE(entry.storedPath.isEmpty());
      entries[entry.fileName] = ReadAll(out.filePath(entry.fileName));
    }
    return entries;
  }
  // Lists hidden files too, so that a temporary file left by a repack fails the comparison; sorted
  // by name for a fixed order.
  QStringList ExchangeFiles() { return QDir(Paths::ExchangeDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  // Stands for the place outside the program from which files are dropped.
  QTemporaryDir loose;
};

TEST_F(ExchangeManagerTest, ClickingADataFileShowsItsDescription) {
  MakeDataFile("words", "-- rows\n", "Contains: \"positives\".\nŠķūnis \xF0\x9F\x98\x80\n");
  view.selected = "words.xpt";
  view.description = {"typed before"};
  ShowDataFileDescription(view);
  // The four bytes F0 9F 98 80 are one character beyond U+FFFF and come out as a single question
  // mark, while the Latvian letters stay.
  EXPECT_EQ(view.description, QStringList({"Contains: \"positives\".", "Šķūnis ?"}));
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_EQ(ExchangeFiles(), QStringList{"words.xpt"});

  // Damaged in transit: the archive's own message, and no description at all.
  QByteArray bytes = ReadAll(DataFiles::PathOf("words.xpt"));
  // One flipped bit near the start is enough for the archive to refuse the file.
  bytes[3] = char(bytes[3] ^ 0x10);
  WriteFile(DataFiles::PathOf("words.xpt"), bytes);
  // Caught by hand rather than with EXPECT_THROW, because the text of the error is checked too.
  try {
    ShowDataFileDescription(view);
    ADD_FAILURE() << "a damaged data file was read";
  } catch (const Zlb::ArchiveError& error) {
    EXPECT_EQ(error.Message(), "The archive appears to be corrupted");
  }
  // The description of the file shown before must not stay beside one that cannot be read.
  EXPECT_TRUE(view.description.isEmpty());

  // With nothing selected the call leaves the typed description alone.
  view.selected.clear();
  view.description = {"kept"};
  ShowDataFileDescription(view);
  EXPECT_EQ(view.description, QStringList{"kept"});
}

TEST_F(ExchangeManagerTest, ADescriptionIsChangedByRepackingTheFileWhole) {
  MakeDataFile("words", "INSERT INTO `words_cs` (`word`) VALUES (' x ');\n", "old\n");
  view.selected = "words.xpt";
  view.description = {"new", "description"};
  // One answer for the first call; the second call finds the queue empty and goes through.
  dialogs.answers = {Dialogs::Answer::No};
  ModifyDataFileDescription(view);
  EXPECT_EQ(Entries("words.xpt")["words.txt"], "old\n");

  ModifyDataFileDescription(view);
  EXPECT_EQ(dialogs.shown, QStringList({"Do you want to modify description for selected data file \"words.xpt\"?",
                                        "Do you want to modify description for selected data file \"words.xpt\"?",
                                        "Data file description modified."}));
  const QMap<QString, QByteArray> entries = Entries("words.xpt");
  EXPECT_EQ(entries.keys(), QStringList({"words.sql", "words.txt"}));
  // The rows travel through the repack unchanged; only the text entry is new, its lines each ended
  // by a line break.
  EXPECT_EQ(entries["words.sql"], "INSERT INTO `words_cs` (`word`) VALUES (' x ');\n");
  EXPECT_EQ(entries["words.txt"], "new\ndescription\n");
  EXPECT_EQ(ExchangeFiles(), QStringList{"words.xpt"});
}

// Whatever the manager was about to write, a folder that takes no new file keeps the data file as
// it was and the failure is reported.
TEST_F(ExchangeManagerTest, ARepackIntoAReadOnlyFolderLeavesTheDataFileByteForByte) {
  MakeDataFile("words", "-- rows\n", "old\n");
  const QByteArray original = ReadAll(DataFiles::PathOf("words.xpt"));
  view.selected = "words.xpt";
  view.description = {"new"};
  struct Case {
    const char* what;
    std::function<void()> action;
  };
  // Four ways to touch the file, each of which needs to create, replace or remove something in the
  // folder. A cancelled name box makes the rename pack the file again under its own name.
  const QList<Case> cases{
      {"modify description", [&] { ModifyDataFileDescription(view); }},
      {"rename to itself", [&] { dialogs.inputs = {std::nullopt}; RenameDataFile(view); }},
      {"rename", [&] { dialogs.inputs = {QString("other")}; RenameDataFile(view); }},
      {"erase", [&] { EraseDataFile(view); }},
  };
  for (const Case& c : cases) {
    dialogs.shown.clear();
    QString failure;
    {
      // The inner block ends the object's life before the checks, so the folder takes files again
      // for them and for the next case.
      ReadOnlyFolder readOnly(Paths::ExchangeDir());
      try {
        // A raised error is kept as text instead of ending the test, so the file is still compared
        // afterwards.
        c.action();
      } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
      }
    }
    EXPECT_EQ(ReadAll(DataFiles::PathOf("words.xpt")), original) << c.what;
    EXPECT_EQ(ExchangeFiles(), QStringList{"words.xpt"}) << c.what;
    // A failure may reach the user in two ways: as an error raised to the caller, or as the
    // erase's own message. Either counts, silence does not.
    const bool reported = !failure.isEmpty() || dialogs.shown.contains("Could not delete file.");
    EXPECT_TRUE(reported) << c.what;
    EXPECT_FALSE(dialogs.shown.contains("Data file description modified.")) << c.what;
    EXPECT_FALSE(dialogs.shown.contains("Data file renamed.")) << c.what;
    EXPECT_FALSE(dialogs.shown.contains("Data file erased.")) << c.what;
  }
}

TEST_F(ExchangeManagerTest, RenamingFollowsTheNameRuleAndNeverReplacesAnotherFile) {
  MakeDataFile("words", "-- words\n", "words\n");
  MakeDataFile("other", "-- other\n", "other\n");
  const QByteArray other = ReadAll(DataFiles::PathOf("other.xpt"));
  view.selected = "words.xpt";

  dialogs.inputs = {QString("other")};
  RenameDataFile(view);
  EXPECT_EQ(dialogs.shown.last(), "File already exists!");
  EXPECT_EQ(ReadAll(DataFiles::PathOf("other.xpt")), other);
  EXPECT_EQ(ExchangeFiles(), QStringList({"other.xpt", "words.xpt"}));

  dialogs.shown.clear();
  // One reply for each of the two calls. A single blank and a name of 26 characters are both
  // turned down without a message, so only the input boxes are recorded.
  dialogs.inputs = {QString(" "), QString("abcdefghijklmnopqrstuvwxyz")};
  RenameDataFile(view);
  RenameDataFile(view);
  EXPECT_EQ(dialogs.shown, QStringList({"input:Enter new filename:", "input:Enter new filename:"}));
  EXPECT_EQ(ExchangeFiles(), QStringList({"other.xpt", "words.xpt"}));

  dialogs.inputs = {QString("new  name")};
  RenameDataFile(view);
  EXPECT_EQ(dialogs.shown.last(), "Data file renamed.");
  EXPECT_EQ(ExchangeFiles(), QStringList({"new_name.xpt", "other.xpt"}));
  const QMap<QString, QByteArray> entries = Entries("new_name.xpt");
  // The entries inside the archive take the new name as well, not just the file itself.
  EXPECT_EQ(entries.keys(), QStringList({"new_name.sql", "new_name.txt"}));
  EXPECT_EQ(entries["new_name.sql"], "-- words\n");

  // Cancel keeps the proposed name: the file is packed again under its own name.
  view.selected = "new_name.xpt";
  dialogs.inputs = {std::nullopt};
  RenameDataFile(view);
  EXPECT_EQ(dialogs.shown.last(), "Data file renamed.");
  EXPECT_EQ(ExchangeFiles(), QStringList({"new_name.xpt", "other.xpt"}));
  // Compares names and contents, so packing the file onto itself must lose nothing.
  EXPECT_EQ(Entries("new_name.xpt"), entries);
}

TEST_F(ExchangeManagerTest, ErasingSaysErasedOnlyWhenTheFileIsGone) {
  MakeDataFile("words", "-- rows\n", "d\n");
  view.selected = "words.xpt";
  view.description = {"d"};
  dialogs.answers = {Dialogs::Answer::No};
  EraseDataFile(view);
  EXPECT_EQ(ExchangeFiles(), QStringList{"words.xpt"});

  // The earlier No is used up, so this call erases the file and clears its description.
  EraseDataFile(view);
  EXPECT_TRUE(ExchangeFiles().isEmpty());
  EXPECT_TRUE(view.description.isEmpty());
  // The first question, answered No, is skipped.
  EXPECT_EQ(dialogs.shown.mid(1), QStringList({"Do you want to erase selected data file \"words.xpt\"?", "Data file erased."}));

  dialogs.shown.clear();
  // view.selected still names the erased file, as a list would that has not been read again.
  EraseDataFile(view);  // gone meanwhile
  EXPECT_EQ(dialogs.shown.mid(1), QStringList{"File does not exist!"});
}

TEST_F(ExchangeManagerTest, DroppedDataFilesAreCopiedInAndOthersRejectedOneByOne) {
  // The extension in capitals must be accepted, and the name kept as it is.
  const QString first = loose.filePath("Shared.XPT");
  const QString text = loose.filePath("notes.txt");
  const QString last = loose.filePath("words.xpt");
  WriteFile(first, "first");
  WriteFile(text, "notes");
  WriteFile(last, "new words");
  WriteFile(DataFiles::PathOf("words.xpt"), "old words");
  // The rejected file stands in the middle to show that the one after it is still copied. An
  // existing words.xpt is replaced without a question, and the list is read again once for the
  // whole drop.
  AcceptDroppedFiles(view, {first, text, last});
  EXPECT_EQ(dialogs.shown,
            QStringList{"File: \"notes.txt\" rejected, because it is an invalid T.E.L.V™ data file."});
  EXPECT_EQ(ExchangeFiles(), QStringList({"Shared.XPT", "words.xpt"}));
  EXPECT_EQ(ReadAll(DataFiles::PathOf("Shared.XPT")), "first");
  EXPECT_EQ(ReadAll(DataFiles::PathOf("words.xpt")), "new words");
  EXPECT_EQ(view.events, QStringList{"refresh"});
  EXPECT_EQ(DataFiles::List(), QStringList({"Shared.XPT", "words.xpt"}));

  // A file that cannot be read ends the drop with an error; the list is read again all the same.
  view.events.clear();
  EXPECT_THROW(AcceptDroppedFiles(view, {loose.filePath("absent.xpt")}), std::runtime_error);
  EXPECT_EQ(view.events, QStringList{"refresh"});
}

TEST_F(ExchangeManagerTest, AJobThatRaisesStillGivesTheManagerBack) {
  WriteFile(DataFiles::PathOf("damaged.xpt"), "not an archive at all, but long enough to hold a trailer");
  view.selected = "damaged.xpt";
  // Calls the job without StartImport, so there is no question and no "close manager" in the
  // record. The archive fails before the job needs the database.
  EXPECT_THROW(DB_ImportTimer(core, context), Zlb::ArchiveError);
  // The last "close" and "hide" come after the error: the wait window must not stay open when a
  // job ends this way.
  EXPECT_EQ(windows.events, QStringList({"show", "hide", "close", "hide"}));
  EXPECT_FALSE(windows.pleaseWaitOpen);
  EXPECT_EQ(view.events, QStringList({"refresh", "show manager"}));
}

TEST_F(ExchangeManagerTest, TheManagersLifeCycle) {
  // Four lines for ten items. The first three set items 1 to 3; the fourth is neither 0 nor 1, and
  // item 4, ticked beforehand, is still ticked afterwards. Items without a line end up unticked.
  WriteFile(Paths::IemanagerIni(), "1\n0\n1\nx\n");
  view.ticked[3] = true;
  view.description = {"old"};
  ExchangeManagerCreate(view);
  EXPECT_EQ(view.ticked, QList<bool>({true, false, true, true, false, false, false, false, false, false}));
  EXPECT_TRUE(view.description.isEmpty());
  EXPECT_EQ(view.events, QStringList{"refresh"});

  OpenExchangeManager(context);
  EXPECT_EQ(windows.events, QStringList{"hide"});
  EXPECT_EQ(view.events.last(), "show manager");

  // Showing removes loose entries a job may have left, and nothing else.
  MakeDataFile("keep", "-- rows\n", "d\n");
  WriteFile(DataFiles::PathOf("left.sql"), "x");
  // The extension is matched in any letter case, so this one goes as well.
  WriteFile(DataFiles::PathOf("left.TXT"), "x");
  windows.events.clear();
  ExchangeManagerShow(context);
  EXPECT_EQ(ExchangeFiles(), QStringList{"keep.xpt"});
  EXPECT_EQ(windows.events, QStringList{"hide"});

  view.ticked = QList<bool>(kExportItemCount, false);
  view.ticked[9] = true;
  ExchangeManagerClose(view);
  // One line per item in their order, 1 for ticked: index 9 is the tenth line. The file is written
  // anew, so nothing of the four old lines remains.
  EXPECT_EQ(ReadAll(Paths::IemanagerIni()), "0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n");

  windows.events.clear();
  ExchangeManagerTimer1(context);
  // With the manager closed, its timer is what gives the console back.
  EXPECT_EQ(windows.events, QStringList{"restore"});
}

}  // namespace
