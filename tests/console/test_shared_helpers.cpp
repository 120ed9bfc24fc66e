/*
 * Runs the platform helpers against tables of cases, from text search and edit distance to version
 * text and starting programs. The text helpers are pure calls compared with literal results. The
 * version and start tests work on files made in a temporary folder, so their outcome depends on
 * what those files are. A refused start is read from the exception's code and text, while a
 * successful one is recognised by a file the started script leaves behind.
 */
#include "platform/shared_helpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Positions count from 1, and 0 means not found, also when either text is empty. In "straße x" the
// x is the 8th character; turning ß into "ss" while folding case would move it to 9.
TEST(FindText, PositionsIgnoreLetterCase) {
  struct Case { const char* name; QString needle, haystack; int pos; };
  const Case cases[] = {
      {"inside", "abc", "xxABCxx", 3},
      {"first occurrence", "b", "abcb", 2},
      {"empty needle", "", "abc", 0},
      {"empty haystack", "abc", "", 0},
      {"absent", "abd", "xxABCxx", 0},
      {"diacritics match their capitals", "šū", "xxŠŪ", 3},
      {"capital needle", "ĀČ", "āč", 1},
      {"sharp s keeps later positions", "x", "straße x", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(FindText(c.needle, c.haystack), c.pos) << c.name;
}

// A to Z alone make the answer false. Accented capitals such as Ā pass as lower, and an empty text
// counts as lower too.
TEST(IsLowerText, OnlyTheTwentySixCapitalsCount) {
  struct Case { QString text; bool lower; };
  const Case cases[] = {
      {"", true}, {"abc1!", true}, {"aBc", false}, {"Z", false},
      {"ĀČĒ ŠŪŽ", true}, {"šA", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLowerText(c.text), c.lower) << c.text.toStdString();
}

// Letter case counts, so "abc" and "ABC" differ by 3. "flaw" becomes "lawn" by dropping f and
// adding n, which is 2. "ģērbs" against "gerbs" is 2 because characters are compared, not UTF-8
// bytes.
TEST(LevenshteinDistance, EditDistance) {
  struct Case { QString s, t; int distance; };
  const Case cases[] = {
      {"flaw", "lawn", 2}, {"abc", "ABC", 3}, {"", "abc", 3}, {"abc", "", 3},
      {"same", "same", 0}, {"kitten", "sitting", 3}, {"ģērbs", "gerbs", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevenshteinDistance(c.s, c.t), c.distance) << c.s.toStdString() << "/" << c.t.toStdString();
    EXPECT_EQ(LevenshteinDistance(c.t, c.s), c.distance) << "swapped";
  }
  EXPECT_EQ(Min3(3, 1, 2), 1);
}

TEST(GetFileVersionText, OnlyTheRunningProgramHasAVersion) {
  QTemporaryDir dir;
  QFile other(dir.filePath("other"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  struct Case { QString file, format, text; };
  const Case cases[] = {
      {"", "%d.%d.%d.%d", "1.0.0.0"},
      {"   ", "%d.%d.%d.%d", "1.0.0.0"},
      {"", "v%d-%d (100%%)", "v1-0 (100%)"},
      {QCoreApplication::applicationFilePath(), "%d.%d.%d.%d", "1.0.0.0"},
      {other.fileName(), "%d.%d.%d.%d", ""},
      {dir.filePath("missing"), "%d.%d.%d.%d", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileVersionText(c.file, c.format), c.text) << c.file.toStdString();
}

TEST(SystemHelpers, TempDirAndFirewallLine) {
  const QString temp = GetTempDir();
  EXPECT_TRUE(temp.endsWith('/'));
  EXPECT_TRUE(QFileInfo(temp).isDir());

  QStringList logged;
  const QString line = AuthorizeFirewall("Zodozade Meridane", "/opt/meridane/Meridane",
                                         [&logged](const QString& l) { logged << l; });
  // The callback gets one line, and it is the same text the call returns.
  EXPECT_EQ(logged, QStringList{line});
  EXPECT_TRUE(line.startsWith("A.I. > Firewall authorisation is not needed on this system: "));
}

struct ShellOpenTest : ::testing::Test {
  QTemporaryDir dir;
  QString Write(const QString& name, const QByteArray& content, bool executable) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the content before a test starts the file; Linux also refuses to run a file
    // that is still open for writing.
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
    return file.fileName();
  }
};

TEST_F(ShellOpenTest, FailuresRaiseTheirCodeAndText) {
  const QString plain = Write("notes.txt", "text", false);
  // The literal is split after \x7f because the E that follows is a hex digit and would join the
  // escape. One byte plus eleven makes the 12.
  const QString damaged = Write("damaged", QByteArray("\x7f" "ELF garbage", 12), true);
  struct Case { QString file, folder; int code; QString message; };
  const QString missing = dir.filePath("nothere");
  const Case cases[] = {
      {missing, {}, 2, "ShellExecute error #2: File \"" + missing + "\" not found"},
      {"nothere", dir.path(), 2, "ShellExecute error #2: File \"nothere\" not found"},
      {"", dir.path(), 2, "ShellExecute error #2: File \"\" not found"},
      {dir.filePath("gone/prog"), {}, 3, "ShellExecute error #3: Path not found"},
      {"prog", dir.filePath("gone"), 3, "ShellExecute error #3: Path not found"},
      {plain, {}, 5, "ShellExecute error #5: Access denied"},
      {dir.path(), {}, 5, "ShellExecute error #5: Access denied"},
      {damaged, {}, 11, "ShellExecute error #11: Damaged or invalid exe"},
  };
  // A missing folder gives 3 before the file is considered, and a missing file in an existing
  // folder gives 2. The message repeats the name as it was passed, not joined to the folder.
  for (const Case& c : cases) {
    try {
      ShellOpenHidden(c.file, {}, c.folder);
      ADD_FAILURE() << "no error for " << c.file.toStdString();
    } catch (const ShellOpenError& e) {
      EXPECT_EQ(e.code(), c.code) << c.file.toStdString();
      EXPECT_EQ(QString::fromStdString(e.what()), c.message);
    }
  }
}

TEST_F(ShellOpenTest, StartsTheProgramInItsFolderWithItsArguments) {
  // The script writes to a temporary name and renames it when done, so the waiting test can't read
  // a half-written file.
  Write("prog.sh", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > \"$PWD/started.tmp\"\nmv started.tmp started\n", true);
  ShellOpenHidden("prog.sh", {"open", "two words"}, dir.path());
  // The program runs on its own; wait for what it leaves behind.
  QFile started(dir.filePath("started"));
  const QDeadlineTimer deadline(10000);
  while (!started.exists() && !deadline.hasExpired()) QThread::msleep(10);
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  EXPECT_EQ(started.readAll(), "open|two words");
}

// Codes 0 and 8 share one text, and a code without a text of its own, such as 42, still gives a
// message.
TEST(ShellErrorMessage, TextsByCode) {
  struct Case { int code; const char* message; };
  const Case cases[] = {
      {0, "ShellExecute error #0: Out of memory/resources"},
      {8, "ShellExecute error #8: Out of memory/resources"},
      {26, "ShellExecute error #26: Sharing violation"},
      {31, "ShellExecute error #31: Filename association invalid"},
      {29, "ShellExecute error #29: DDE error"},
      {42, "ShellExecute error #42: no text"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShellErrorMessage(c.code, "f"), c.message);
}

}  // namespace
