// The update installer end to end: a program folder with the old program, the unpacked update and
// the settings, the real updater started in it.

#include "program_run.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ProgramRun;

const QString kManualUse =
    QString::fromUtf8("T.E.L.V™: This is automatic T.E.L.V™ Zodozade Meridane™ updater. Do not use it manually!");

const QByteArray kOldUpdateDat = "\r\n7\r\nold build\r\n";
const QByteArray kNewUpdateDat = "\r\n8\r\nnew build\r\n";

struct UpdaterTest : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.path() + "/" + name; }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Install("updater", dir.path());
    WriteFile(Path("Meridane"), "#!/bin/sh\necho old\n", kExecutable);
    // The new program tells what it was started with, and from where.
    WriteFile(Path("meridane.tmp"), "#!/bin/sh\necho \"$(pwd) $*\" > \"" + Path("started").toUtf8() + "\"\n");
    // The console leaves the update's Update.dat beside the one in use.
    WriteFile(Path("Main/Update.dat"), kOldUpdateDat);
    WriteFile(Path("Main/Update.dat.new"), kNewUpdateDat);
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

// Main/Update.dat names the installed build, so the update's own waits beside it and takes its place
// only with the new program. A program that cannot be replaced takes the update back: the waiting
// Update.dat goes and line 24 is "0" again, the other bytes of the settings as they were, so the
// next start reports no update and the update is offered again.
TEST_F(UpdaterTest, UpdateDatChangesOnlyWithTheProgram) {
  // CRLF line ends and a line in the Baltic code page, as an older version may have left them.
  const auto options = [](const char* flag) {
    QByteArray text;
    for (int line = 1; line <= 100; ++line)
      text += (line == 24 ? QByteArray(flag) : line == 5 ? QByteArray("R\xEEga") : QByteArray::number(line)) + "\r\n";
    return text;
  };
  const QByteArray oldProgram = ReadAll(Path("Meridane"));
  const QByteArray fresh = ReadAll(Path("meridane.tmp"));
  struct Case {
    const char* what;
    std::function<void()> arrange;  // what stands in the rename's way; empty: nothing
    bool installed;
  };
  const QList<Case> cases = {
      {"the program is replaced", {}, true},
      {"the program's place is a folder with files in it",
       [&] {
         QFile::remove(Path("Meridane"));
         WriteFile(Path("Meridane/kept"), "kept");
       },
       false},
      {"no unpacked program", [&] { QFile::remove(Path("meridane.tmp")); }, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    QDir(Path("Meridane")).removeRecursively();
    QFile::remove(Path("Meridane"));
    QFile::remove(Path("started"));
    WriteFile(Path("Meridane"), oldProgram, kExecutable);
    WriteFile(Path("meridane.tmp"), fresh);
    WriteFile(Path("Main/Update.dat"), kOldUpdateDat);
    WriteFile(Path("Main/Update.dat.new"), kNewUpdateDat);
    WriteFile(Path("Main/Options.ini"), options("1"));
    ASSERT_TRUE(QFile::setPermissions(Path("Main/Options.ini"), QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions private_ = QFileInfo(Path("Main/Options.ini")).permissions();
    if (item.arrange) item.arrange();

    const Result run = RunProgram(Path("updater"), 0.001);
    EXPECT_FALSE(QFile::exists(Path("Main/Update.dat.new")));
    if (item.installed) {
      EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
      EXPECT_TRUE(run.dialogs.isEmpty()) << run.dialogs.join('\n').toStdString();
      EXPECT_EQ(WaitForFile(Path("started")), (dir.path() + " open\n").toUtf8());
      EXPECT_EQ(ReadAll(Path("Meridane")), fresh);
      EXPECT_EQ(ReadAll(Path("Main/Update.dat")), kNewUpdateDat);
      EXPECT_EQ(ReadAll(Path("Main/Options.ini")), options("1")) << "the new console resets the flag";
    } else {
      EXPECT_EQ(run.exitCode, 1);
      ASSERT_EQ(run.dialogs.size(), 1) << run.errorText.toStdString();
      EXPECT_TRUE(run.dialogs[0].startsWith(QString::fromUtf8("T.E.L.V™: The update was not installed: ")));
      EXPECT_TRUE(run.dialogs[0].endsWith("The program was left as it was.")) << run.dialogs[0].toStdString();
      EXPECT_EQ(ReadAll(Path("Main/Update.dat")), kOldUpdateDat);
      EXPECT_EQ(ReadAll(Path("Main/Options.ini")), options("0"));
      EXPECT_EQ(QFileInfo(Path("Main/Options.ini")).permissions(), private_);
      if (QFileInfo(Path("Meridane")).isDir())
        EXPECT_EQ(ReadAll(Path("Meridane/kept")), "kept");
      else
        EXPECT_EQ(ReadAll(Path("Meridane")), oldProgram);
      EXPECT_FALSE(QFile::exists(Path("started")));
    }
  }
}

// Every way of being started without an update to install: a message, the end, the program files
// as they were.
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
    WriteFile(Path("Main/Update.dat"), kOldUpdateDat);
    WriteFile(Path("Main/Update.dat.new"), kNewUpdateDat);
    WriteOptions(24, "1");

    const Result run = RunProgram(Path("updater"), 0.05);
    EXPECT_FALSE(QFile::exists(Path("Main/Update.dat.new")));
    if (item.installed) {
      EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
      EXPECT_EQ(WaitForFile(Path("started")), "alone\n");
      EXPECT_EQ(ReadAll(Path("Meridane")), fresh);
      EXPECT_EQ(ReadAll(Path("Main/Update.dat")), kNewUpdateDat);
    } else {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.dialogs, QStringList{QString::fromUtf8("T.E.L.V™: The update was not installed: Meridane is still running.")});
      EXPECT_EQ(ReadAll(Path("Meridane")), oldProgram);
      EXPECT_EQ(ReadAll(Path("meridane.tmp")), fresh);
      EXPECT_EQ(ReadAll(Path("Main/Update.dat")), kOldUpdateDat);
      EXPECT_EQ(ReadAll(Path("Main/Options.ini")).split('\n').value(23), "0") << "the next start reports no update";
      EXPECT_FALSE(QFile::exists(Path("started")));
    }
    old.kill();
    old.waitForFinished();
    QFile::remove(Path("started"));
  }
}

}  // namespace
