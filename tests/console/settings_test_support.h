/*
 * Moves the program's process-wide state (program folder, secret key file, clock, time scale) into
 * a temporary directory before each test, and gives the folder, clock and scale back afterwards. A
 * derived fixture therefore calls this SetUp first and this TearDown last. The static helpers seed
 * files in that folder and read back what was saved.
 */
#pragma once
// A temporary program folder for the console's settings tests, with a fixed clock and the
// settings' log lines collected.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/line_file.h"
#include "platform/program_folder.h"
#include "platform/secret_store.h"
#include "platform/time_source.h"

// GoogleTest finds this by argument-dependent lookup, so a failed comparison shows the text in
// quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct SettingsFolderTest : ::testing::Test {
  QTemporaryDir dir;
  QStringList log;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Paths::SetProgramFolder(dir.path() + "/program");
    SecretStore::SetKeyFilePath(dir.path() + "/secret.key");
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 7, 15), QTime(12, 0)));
    TimeSource::SetScale(0.001);
    WriteLines(Paths::AdditionalIni(), {"meridane", "Zodozade Meridane", ""});
  }
  void TearDown() override {
    Paths::SetProgramFolder({});
    TimeSource::SetNowForTests({});
    TimeSource::SetScale(1);
  }

  // Settings that report into `log`.
  void Watch(Settings& settings) {
    settings.SetLog([this](const QString& line) { log += line; });
  }

  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE leaves only this helper; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  static void WriteLines(const QString& path, const QStringList& lines) {
    WriteBytes(path, (lines.join('\n') + '\n').toUtf8());
  }
  // A file that cannot be read gives the same empty list as an empty one.
  static QStringList ReadLines(const QString& path) { return LineFile::Read(path).value_or(QStringList()); }

  // The lines a fresh program folder holds, with some lines replaced (line number -> text).
  static QStringList DefaultLinesWith(const QMap<int, QString>& changes) {
    QStringList lines = Settings().OptionsFileLines();
    // Keys count from 1: key 51 replaces lines[50].
    for (auto it = changes.begin(); it != changes.end(); ++it) lines[it.key() - 1] = it.value();
    return lines;
  }

  bool Logged(const QString& part) const {
    for (const QString& line : log) {
      if (line.contains(part)) return true;
    }
    return false;
  }
};
