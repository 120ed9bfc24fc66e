// The update installer end to end: a program folder with the old program, the unpacked update and
// the settings, the real updater started in it.

#include "program_run.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ProgramRun;

const QString kManualUse =
    QString::fromUtf8("T.E.L.V™: This is automatic T.E.L.V™ Zodozade Meridane™ updater. Do not use it manually!");

struct UpdaterTest : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.path() + "/" + name; }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Install("updater", dir.path());
    WriteFile(Path("Meridane"), "#!/bin/sh\necho old\n", kExecutable);
    // The new program tells what it was started with, and from where.
    WriteFile(Path("meridane.tmp"), "#!/bin/sh\necho \"$(pwd) $*\" > \"" + Path("started").toUtf8() + "\"\n");
    WriteOptions(24, "1");
  }

  // 100 settings lines, line 24 the update flag; lineCount cuts the file short.
  void WriteOptions(int lineCount, const QString& flag) {
    QByteArray text;
    for (int line = 1; line <= lineCount; ++line) text += (line == 24 ? flag.toUtf8() : "x") + "\n";
    WriteFile(Path("Main/Options.ini"), text);
  }
};

TEST_F(UpdaterTest, PutsTheNewProgramInPlaceAndStartsIt) {
  WriteOptions(100, "1");
  const QByteArray fresh = ReadAll(Path("meridane.tmp"));
  const QByteArray options = ReadAll(Path("Main/Options.ini"));

  const Result run = RunProgram(Path("updater"), 0.001);
  EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
  EXPECT_TRUE(run.dialogs.isEmpty()) << run.dialogs.join('\n').toStdString();
  EXPECT_EQ(WaitForFile(Path("started")), (dir.path() + " open\n").toUtf8());
  EXPECT_EQ(ReadAll(Path("Meridane")), fresh);
  EXPECT_TRUE(QFileInfo(Path("Meridane")).isExecutable());
  EXPECT_FALSE(QFile::exists(Path("meridane.tmp")));
  EXPECT_EQ(ReadAll(Path("Main/Options.ini")), options) << "the started console resets the flag, not the updater";
}

// Every way of being started without an update to install: a message, the end, nothing touched.
TEST_F(UpdaterTest, RefusesWithoutAnUpdateToInstall) {
  struct Case {
    const char* what;
    int optionLines;  // 0: no settings file
    QString flag;
    bool withUpdate;
    QString dialog;
  };
  const QString unreadable = QString::fromUtf8("T.E.L.V™: Cannot read the update flag in Main/Options.ini: ");
  const QList<Case> cases = {
      {"started by hand", 100, "0", true, kManualUse},
      {"a flag of neither value", 100, "yes", true, kManualUse},
      {"no settings file", 0, "1", true, unreadable},
      {"settings cut short", 23, "1", true, unreadable},
      {"no unpacked update", 100, "1", false,
       QString::fromUtf8("T.E.L.V™: The update was not installed: meridane.tmp is missing. The program was left as it was.")},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    QFile::remove(Path("Main/Options.ini"));
    if (item.optionLines > 0) WriteOptions(item.optionLines, item.flag);
    if (!item.withUpdate) QFile::remove(Path("meridane.tmp"));
    const QByteArray fresh = ReadAll(Path("meridane.tmp"));

    const Result run = RunProgram(Path("updater"), 0.001);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.dialogs.size(), 1) << run.errorText.toStdString();
    EXPECT_TRUE(run.dialogs[0].startsWith(item.dialog)) << run.dialogs[0].toStdString();
    EXPECT_EQ(ReadAll(Path("Meridane")), "#!/bin/sh\necho old\n");
    EXPECT_EQ(ReadAll(Path("meridane.tmp")), fresh);
    EXPECT_FALSE(QFile::exists(Path("started")));
  }
}

// The console starts the updater while it closes: the program file is replaced only after the old
// program has ended, and not at all while it keeps running.
TEST_F(UpdaterTest, WaitsForTheOldProgramToEnd) {
  struct Case {
    const char* what;
    const char* runFor;  // seconds the old program still runs
    bool installed;
  };
  // At this scale the updater gives the old program 1.5 s.
  const QList<Case> cases = {{"ends while the updater waits", "0.8", true}, {"keeps running", "30", false}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    QFile::remove(Path("Meridane"));
    ASSERT_TRUE(QFile::copy("/bin/sleep", Path("Meridane")));
    QProcess old;
    old.start(Path("Meridane"), {item.runFor});
    ASSERT_TRUE(old.waitForStarted());
    const QByteArray oldProgram = ReadAll(Path("Meridane"));
    WriteFile(Path("meridane.tmp"),
              QStringLiteral("#!/bin/sh\nif readlink /proc/%1/exe >/dev/null 2>&1; then s=overlap; else s=alone; fi\n"
                             "echo \"$s\" > \"%2\"\n")
                  .arg(old.processId())
                  .arg(Path("started"))
                  .toUtf8());
    const QByteArray fresh = ReadAll(Path("meridane.tmp"));

    const Result run = RunProgram(Path("updater"), 0.05);
    if (item.installed) {
      EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
      EXPECT_EQ(WaitForFile(Path("started")), "alone\n");
      EXPECT_EQ(ReadAll(Path("Meridane")), fresh);
    } else {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.dialogs, QStringList{QString::fromUtf8("T.E.L.V™: The update was not installed: Meridane is still running.")});
      EXPECT_EQ(ReadAll(Path("Meridane")), oldProgram);
      EXPECT_EQ(ReadAll(Path("meridane.tmp")), fresh);
      EXPECT_FALSE(QFile::exists(Path("started")));
    }
    old.kill();
    old.waitForFinished();
    QFile::remove(Path("started"));
  }
}

}  // namespace
