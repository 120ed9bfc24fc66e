// Main/Options.ini and its sibling files: round trip, the interlocks at load, and what reading and
// writing do with damaged files.

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "core/options_layout.h"
#include "platform/secret_store.h"
#include "settings_test_support.h"

namespace {

const QString kPassword = QStringLiteral("nick pass 7");

// A file the system could have written, with every line away from its default.
QStringList FullFixture() {
  QStringList lines;
  for (const OptionLine& row : OptionsFileLayout()) {
    const QString value = QString::fromUtf8(row.defaultText);
    // Each kind has to add exactly one line. A kind without a case here would add none, and every
    // later value would move up to the wrong line.
    switch (row.kind) {
      case OptionKind::Box:
      case OptionKind::AdditionalBox:
        // A box gets the opposite of its default, so a line that is not read shows up as a
        // difference.
        lines += value == "1" ? "0" : "1";
        break;
      case OptionKind::Text:
      case OptionKind::Choice:
        lines += QStringLiteral("value %1 ĀČŠ").arg(row.line);
        break;
      case OptionKind::Password:
        lines += SecretStore::Protect(kPassword);
        break;
      case OptionKind::Number:
        lines += "2500";
        break;
      case OptionKind::Page:
        lines += "3";
        break;
      case OptionKind::Month:
        lines += "03";
        break;
      case OptionKind::Flag:
        lines += QString::fromLatin1(row.flag->on);
        break;
    }
  }
  // Masters ticked, so that every dependent keeps the value of its own line.
  for (int master : {11, 12, 14}) lines[master - 1] = "1";
  return lines;
}

// The tests that compare a complete saved or shipped file need both loaders; most of the others
// call only the first.
void LoadAll(Settings& settings) {
  settings.LoadMainConsoleSettings();
  settings.LoadAdditionalConsoleOptions();
}

// The last line gets its line feed too, as in a file that ends properly.
QByteArray Joined(const QStringList& lines) { return (lines.join('\n') + '\n').toUtf8(); }

// A missing file gives -1, which no permission value can equal.
int Mode(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

using SettingsFile = SettingsFolderTest;

TEST_F(SettingsFile, SavingRightAfterLoadingWritesTheSameLines) {
  const QStringList fixture = FullFixture();
  WriteLines(Paths::OptionsIni(), fixture);
  Settings settings;
  Watch(settings);
  LoadAll(settings);
  ASSERT_TRUE(settings.SaveOptionsFile());

  const QStringList saved = ReadLines(Paths::OptionsIni());
  ASSERT_EQ(saved.size(), kOptionsFileLines);
  for (int line = 1; line <= kOptionsFileLines; ++line) {
    if (line == 6 || line == 20) continue;
    EXPECT_EQ(saved[line - 1], fixture[line - 1]) << "line " << line;
  }
  EXPECT_EQ(saved[19], "07") << "line 20 holds the month of the save";
  // Saving does not touch the month that was loaded: the file now says 07, while the object still
  // answers 03.
  EXPECT_EQ(settings.SavedMonth(), "03");
  EXPECT_EQ(settings.Text("nsidentify"), kPassword);
  EXPECT_NE(saved[5], kPassword);
  EXPECT_FALSE(saved[5].contains(kPassword));
  // The two checks before this one show only that the password is hidden; this one shows that it
  // can be recovered.
  EXPECT_EQ(SecretStore::Unprotect(saved[5]), kPassword);
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

  // Written as UTF-8 with LF only, readable by the owner only.
  QFile file(Paths::OptionsIni());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains('\r'));
  EXPECT_TRUE(bytes.contains(QStringLiteral("ĀČŠ").toUtf8()));
  EXPECT_EQ(Mode(Paths::OptionsIni()), 0600);
}

TEST_F(SettingsFile, SpecialLinesReadAsTheirOptions) {
  WriteLines(Paths::OptionsIni(), DefaultLinesWith({{2, ""}, {16, ""}, {24, "1"}, {60, "4"},
                                                     {97, "TMON ENABLED"},
                                                     {100, "HISTREPEATING DISABLED"}}));
  Settings settings;
  settings.LoadMainConsoleSettings();
  EXPECT_EQ(settings.Text("inickname"), "MeridaneBOT");
  EXPECT_EQ(settings.SavedNickname(), "MeridaneBOT");
  EXPECT_EQ(settings.ConnectTimeout(), 0);
  EXPECT_TRUE(settings.UpdateInstalled());
  EXPECT_EQ(settings.Number("panell"), 4);
  EXPECT_TRUE(settings.TestModeNotice());
  EXPECT_EQ(settings.Hint("CheckBox33"), "online notice is enabled");
  EXPECT_FALSE(settings.HistRepeatingIgnored());
  EXPECT_EQ(settings.Hint("CheckBox49"), "dialogue history repeating will not be ignored");
}

TEST_F(SettingsFile, ClearPasswordIsAcceptedAndSavedSealed) {
  WriteLines(Paths::OptionsIni(), DefaultLinesWith({{6, kPassword}}));
  Settings settings;
  settings.LoadMainConsoleSettings();
  EXPECT_EQ(settings.Text("nsidentify"), kPassword);
  ASSERT_TRUE(settings.SaveOptionsFile());
  const QString line6 = ReadLines(Paths::OptionsIni()).value(5);
  EXPECT_NE(line6, kPassword);
  EXPECT_FALSE(line6.contains(kPassword));

  // A second object has nothing but the file to go by, so this proves that the sealed line can be
  // read back.
  Settings again;
  again.LoadMainConsoleSettings();
  EXPECT_EQ(again.Text("nsidentify"), kPassword);
}

// The interlocks at load: line changes, the lines the next save writes, and the enabled boxes.
struct InterlockCase {
  const char* name;
  // Line number to text, put into the file before loading; lines not named here keep their
  // defaults.
  QMap<int, QString> lines;
  // Line number to the text expected after the next save; only the lines named here are compared.
  QMap<int, QString> saved;
  // Box name to whether it can be changed, which is separate from whether it is ticked.
  QMap<QString, bool> enabled;
};

TEST_F(SettingsFile, InterlocksAtLoad) {
  const InterlockCase cases[] = {
      {"latvian off unticks symbol conversion and event system",
       {{14, "0"}, {49, "1"}, {89, "1"}}, {{49, "0"}, {89, "0"}},
       {{"CheckBox32", false}, {"CheckBox48", false}}},
      {"latvian on keeps its dependents' lines",
       {{14, "1"}, {49, "1"}, {89, "0"}}, {{49, "1"}, {89, "0"}},
       {{"CheckBox32", true}, {"CheckBox48", true}}},
      {"intelligent mode needs answering on public messages",
       {{11, "1"}, {12, "0"}, {93, "1"}}, {{12, "0"}, {93, "0"}},
       {{"CheckBox5", true}, {"CheckBox52", false}}},
      {"no public processing unticks both of its dependents",
       {{11, "0"}, {12, "1"}, {93, "1"}}, {{12, "0"}, {93, "0"}},
       {{"CheckBox5", false}, {"CheckBox52", false}}},
      {"public processing and answering keep intelligent mode",
       {{11, "1"}, {12, "1"}, {93, "1"}}, {{12, "1"}, {93, "1"}},
       {{"CheckBox5", true}, {"CheckBox52", true}}},
      {"protected context locks keep-linked and keeps its tick",
       {{42, "1"}, {59, "1"}}, {{59, "1"}}, {{"CheckBox40", false}}},
      {"unprotected context frees keep-linked",
       {{42, "0"}, {59, "1"}}, {{59, "1"}}, {{"CheckBox40", true}}},
  };
  for (const InterlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLines(Paths::OptionsIni(), DefaultLinesWith(c.lines));
    Settings settings;
    settings.LoadMainConsoleSettings();
    // Saving shows that a dependent was really changed and not merely displayed as off.
    ASSERT_TRUE(settings.SaveOptionsFile());
    const QStringList saved = ReadLines(Paths::OptionsIni());
    for (auto it = c.saved.begin(); it != c.saved.end(); ++it) {
      EXPECT_EQ(saved.value(it.key() - 1), it.value()) << "line " << it.key();
    }
    for (auto it = c.enabled.begin(); it != c.enabled.end(); ++it) {
      EXPECT_EQ(settings.Enabled(it.key()), it.value()) << it.key().toStdString();
    }
  }
}

// A damaged file leaves the options at their defaults, names the trouble in the log and reads on.
struct DamageCase {
  const char* name;
  std::optional<QByteArray> file;  // nothing: no file at all
  // Text that must turn up in the log after the load.
  QString logged;
  // Runs on the loaded object, after the log has been checked.
  std::function<void(const Settings&)> check;
};


TEST_F(SettingsFile, DamagedFilesGiveDefaults) {
  // This object never loads a file, so it holds the built-in values. The checks refer to it by
  // reference, so it has to outlive the table of cases.
  const Settings defaults;
  const auto keepsDefaults = [&defaults](const Settings& s) {
    EXPECT_EQ(s.OptionsFileLines(), defaults.OptionsFileLines());
  };
  QStringList shortFile = FullFixture().mid(0, 10);
  // The first line is given a known value to show that lines which are present count, even though
  // the other 90 are missing.
  shortFile[0] = "irc.short.test";

  const DamageCase cases[] = {
      {"missing file", std::nullopt, "cannot be read", keepsDefaults},
      {"empty file", QByteArray(), "holds 0 of its 100 lines", keepsDefaults},
      {"short file", Joined(shortFile), "holds 10 of its 100 lines",
       [&defaults](const Settings& s) {
         EXPECT_EQ(s.Text("iserver"), "irc.short.test");
         EXPECT_EQ(s.ConnectTimeout(), defaults.ConnectTimeout());
         EXPECT_EQ(s.Text("HistoryTimeout"), defaults.Text("HistoryTimeout"));
       }},
      {"line 16 not a number", Joined(DefaultLinesWith({{16, "ten"}, {99, "77"}})), "line 16",
       [&defaults](const Settings& s) {
         EXPECT_EQ(s.ConnectTimeout(), defaults.ConnectTimeout());
         EXPECT_EQ(s.Text("HistoryTimeout"), "77");
       }},
      {"line 60 not a number", Joined(DefaultLinesWith({{60, "2x"}, {99, "77"}})), "line 60",
       [](const Settings& s) {
         // "2x" is refused as a whole; the 2 at its start is not taken as the page.
         EXPECT_EQ(s.Number("panell"), 0);
         EXPECT_EQ(s.Text("HistoryTimeout"), "77");
       }},
      {"line 60 beyond the pages", Joined(DefaultLinesWith({{60, "9"}})), "line 60",
       [](const Settings& s) { EXPECT_EQ(s.Number("panell"), 0); }},
      {"box line neither 1 nor 0", Joined(DefaultLinesWith({{9, "yes"}})), "line 9",
       [](const Settings& s) { EXPECT_TRUE(s.Box("CheckBox2")); }},
      {"binary garbage", QByteArray("\x00\xff\xfe garbage\r\n\x01\x02\x03", 16),
       "holds 2 of its 100 lines",
       [&defaults](const Settings& s) {
         // The data starts with a NUL byte, which would end a plain C string at once, so its
         // length is given: 3 bytes, 8 of text, 2 for the line end and 3 more make 16. The single
         // line end makes it 2 lines.
         EXPECT_EQ(s.Box("CheckBox2"), defaults.Box("CheckBox2"));
         EXPECT_EQ(s.ConnectTimeout(), defaults.ConnectTimeout());
       }},
      {"100 lines of junk", Joined(QStringList(100, QStringLiteral("#~junk"))), "line 7",
       [&defaults](const Settings& s) {
         // This file does have 100 lines, so the count raises no complaint and the lines have to
         // be refused one by one.
         EXPECT_EQ(s.Box("CheckBox2"), defaults.Box("CheckBox2"));
         EXPECT_EQ(s.ConnectTimeout(), defaults.ConnectTimeout());
         EXPECT_EQ(s.Number("panell"), defaults.Number("panell"));
         EXPECT_EQ(s.TestModeNotice(), defaults.TestModeNotice());
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the previous case has to go, or the case without a file would read it.
    QFile::remove(Paths::OptionsIni());
    if (c.file) WriteBytes(Paths::OptionsIni(), *c.file);
    log.clear();
    Settings settings;
    Watch(settings);
    settings.LoadMainConsoleSettings();
    EXPECT_TRUE(Logged(c.logged)) << log.join('\n').toStdString();
    EXPECT_TRUE(Logged("Main/Options.ini")) << log.join('\n').toStdString();
    c.check(settings);
  }
}

TEST_F(SettingsFile, WindowsLineEndsByteOrderMarkAndOldCodePageAreRead) {
  const QStringList fixture = FullFixture();
  WriteLines(Paths::OptionsIni(), fixture);
  Settings fromLf;
  LoadAll(fromLf);

  WriteBytes(Paths::OptionsIni(), "\xEF\xBB\xBF" + (fixture.join("\r\n") + "\r\n").toUtf8());
  Settings fromCrlf;
  Watch(fromCrlf);
  LoadAll(fromCrlf);
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
  QStringList crlfLines = fromCrlf.OptionsFileLines();
  QStringList lfLines = fromLf.OptionsFileLines();
  crlfLines.removeAt(5);  // the sealed password differs at every save
  lfLines.removeAt(5);
  EXPECT_EQ(crlfLines, lfLines);
  // A byte-order mark that was not removed would stand at the front of this first value.
  EXPECT_EQ(fromCrlf.Text("iserver"), fixture[0]);
  EXPECT_EQ(fromCrlf.Text("nsidentify"), kPassword);

  // A file written by an older version: Windows-1257 bytes (0xD0 is "Š", 0xE2 is "ā").
  QByteArray old = Joined(DefaultLinesWith({})).replace("localhost", "R\xE2ga\xD0");
  // In UTF-8, 0xE2 opens a sequence of three bytes and the "g" after it cannot continue one. The
  // file is therefore not valid UTF-8, which is how the old code page can be told apart.
  WriteBytes(Paths::OptionsIni(), old);
  Settings fromOld;
  fromOld.LoadMainConsoleSettings();
  EXPECT_EQ(fromOld.Text("iserver"), QStringLiteral("RāgaŠ"));
}

TEST_F(SettingsFile, FailedSaveLeavesThePreviousFile) {
  const QStringList previous = FullFixture();
  WriteLines(Paths::OptionsIni(), previous);
  Settings settings;
  Watch(settings);
  settings.SetText("iserver", "irc.changed.test");

  // Every write past 64 bytes fails (even for root): the save breaks off in the middle of the file.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process. Once it is ignored, a write past the limit simply
  // fails and the save can report it.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard one stays, because a process without privileges could
  // not raise it again.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here and checked after the limit and the handler are back; an ASSERT
  // in between could leave the test and keep the limit for the whole process.
  const bool saved = settings.SaveOptionsFile();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadLines(Paths::OptionsIni()), previous);
  // The wildcard and the hidden files take in a temporary copy beside the real file, whether it
  // has a suffix or not.
  EXPECT_EQ(QDir(Paths::MainDir()).entryList({"Options.ini*"}, QDir::Files | QDir::Hidden),
            QStringList{"Options.ini"})
      << "no unfinished copy is left behind";
  EXPECT_TRUE(Logged("could not be saved")) << log.join('\n').toStdString();

  // The same object saves once the limit is gone, so the failed attempt did not lose the changed
  // server.
  ASSERT_TRUE(settings.SaveOptionsFile());
  EXPECT_EQ(ReadLines(Paths::OptionsIni()).value(0), "irc.changed.test");
}

TEST_F(SettingsFile, LineBreaksInAValueKeepEveryLineInItsPlace) {
  Settings settings;
  settings.SetText("iserver", "irc.one\r\nirc.two");
  settings.SetText("ownersnick", "Owner\nNick");
  ASSERT_TRUE(settings.SaveOptionsFile());
  const QStringList lines = ReadLines(Paths::OptionsIni());
  // Written as they are, the two values would each add a line, and all that follow would be read
  // as the wrong options.
  ASSERT_EQ(lines.size(), kOptionsFileLines);
  // The pair CR LF becomes one blank, not two.
  EXPECT_EQ(lines[0], "irc.one irc.two");
  EXPECT_EQ(lines[4], "Owner Nick");
  EXPECT_EQ(lines[99], "HISTREPEATING DISABLED");
}

TEST_F(SettingsFile, NewFilesArePrivate) {
  // With the folder gone, the first save below has to create it, so its mode is the program's
  // choice and not the fixture's.
  ASSERT_TRUE(QDir(Paths::MainDir()).removeRecursively());
  Settings settings;
  settings.SetLocalInputHistory({"hello there", "how are you?"});
  ASSERT_TRUE(settings.SaveLocalInputHistory());
  ASSERT_TRUE(settings.SaveOptionsFile());
  EXPECT_EQ(Mode(Paths::MainDir()), 0700);
  EXPECT_EQ(Mode(Paths::LihDat()), 0600);
  EXPECT_EQ(Mode(Paths::OptionsIni()), 0600);
  Settings again;
  ASSERT_TRUE(again.LoadLocalInputHistory());
  EXPECT_EQ(again.LocalInputHistory(), (QStringList{"hello there", "how are you?"}));
}

TEST_F(SettingsFile, AdditionalIniAndSkinContent) {
  WriteLines(Paths::AdditionalIni(), {"botuser", "Bot Real Name", "https://example.org/bot"});
  WriteLines(Paths::SkinContentDat(), {"Default", "", "Night"});
  Settings settings;
  Watch(settings);
  settings.LoadMainConsoleSettings();
  EXPECT_EQ(settings.Username(), "botuser");
  EXPECT_EQ(settings.RealName(), "Bot Real Name");
  EXPECT_EQ(settings.ProductLink(), "https://example.org/bot");
  ASSERT_TRUE(settings.LoadSkinContent());
  // The empty line between the two names is dropped and does not become a skin without a name.
  EXPECT_EQ(settings.SkinNames(), (QStringList{"Default", "Night"}));

  QFile::remove(Paths::AdditionalIni());
  Settings missing;
  Watch(missing);
  log.clear();
  missing.LoadAdditionalIni();
  // Without the file there is still a user name, so a built-in one takes its place.
  EXPECT_FALSE(missing.Username().isEmpty());
  EXPECT_TRUE(Logged("Main/Additional.ini")) << log.join('\n').toStdString();
}

// The files a fresh program folder ships with read without complaint into the built-in defaults.
TEST_F(SettingsFile, ShippedFilesHoldTheDefaults) {
  const QString shipped = QStringLiteral(MERIDANE_SOURCE_DIR "/resources/program/Main");
  for (const char* name : {"Options.ini", "Additional.ini", "SkinContent.dat", "Lih.dat"}) {
    // QFile::copy does not overwrite, so a file already in the folder would make it fail.
    QFile::remove(Paths::MainDir() + "/" + name);
    ASSERT_TRUE(QFile::copy(shipped + "/" + name, Paths::MainDir() + "/" + name)) << name;
  }
  const QStringList lines = ReadLines(Paths::OptionsIni());
  EXPECT_EQ(lines.size(), kOptionsFileLines);
  Settings settings;
  Watch(settings);
  LoadAll(settings);
  settings.LoadSkinContent();
  settings.LoadLocalInputHistory();
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
  QStringList expected = Settings().OptionsFileLines();
  expected[19] = lines.value(19);
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(settings.SkinNames().contains(settings.Text("Skinbox")));
}

}  // namespace
