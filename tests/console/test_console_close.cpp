// The main console's closing: the bot is stopped, the online users emptied, the input history and
// the options kept, in this order.

#include "console/console_close.h"
#include "core/console_seams.h"
#include "settings_test_support.h"

namespace {

using ConsoleClose = SettingsFolderTest;

// Every seam adds its name to one list, so a single comparison covers both the order and the steps
// left out. The second case shows that the connection is asked again after the stop: still
// connected means no sound.
TEST_F(ConsoleClose, StepsRunInOrderAndOnlyWhenTheyApply) {
  struct Case {
    const char* name;
    bool connected;
    bool stopDisconnects;
    bool sounds;
    bool dbReady;
    QStringList expected;
  };
  const Case cases[] = {
      {"connected, everything on", true, true, true, true,
       {"StopAI", "sound stopai.wav", "TRUNCATE users_online", "repaint"}},
      {"still connected after the stop: no sound", true, false, true, true,
       {"StopAI", "TRUNCATE users_online", "repaint"}},
      {"offline with sounds", false, false, true, false, {"sound stopai.wav", "repaint"}},
      {"offline, no sounds, no database", false, false, false, false, {"repaint"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are removed in each round, so the existence checks inside the repaint step cannot
    // be met by files of the round before.
    QFile::remove(Paths::OptionsIni());
    QFile::remove(Paths::LihDat());
    Settings settings;
    settings.SetBox("CheckBox17", c.sounds);
    settings.SetLocalInputHistory({"hello"});
    ConsoleSeams seams;
    // A copy for this round, because the stop seam changes it while the case itself stays
    // constant.
    bool connected = c.connected;
    QStringList steps;
    seams.ircConnected = [&connected] { return connected; };
    seams.stopAI = [&] {
      steps += "StopAI";
      if (c.stopDisconnects) connected = false;
    };
    seams.playSound = [&steps](const QString& file) { steps += "sound " + QFileInfo(file).fileName(); };
    seams.dbReady = [&c] { return c.dbReady; };
    seams.truncateUsersOnline = [&steps] { steps += "TRUNCATE users_online"; };

    // The repaint function is called between the two saves, which makes it the place to see that
    // the history is already written and the options are not.
    CloseMainConsole(settings, seams, [&steps] {
      steps += "repaint";
      EXPECT_TRUE(QFile::exists(Paths::LihDat())) << "the history is kept before the options";
      EXPECT_FALSE(QFile::exists(Paths::OptionsIni()));
    });
    EXPECT_EQ(steps, c.expected);
    EXPECT_EQ(ReadLines(Paths::LihDat()), QStringList{"hello"});
    // The sixth line, index 5, is taken from the file itself and so is not compared; the five
    // before it and all after it must match the settings.
    EXPECT_EQ(ReadLines(Paths::OptionsIni()), settings.OptionsFileLines().mid(0, 5) +
                                                  ReadLines(Paths::OptionsIni()).mid(5, 1) +
                                                  settings.OptionsFileLines().mid(6));
  }
}

// With no seam set and no repaint function given, the closing still has to write the complete
// options file of 100 lines.
TEST_F(ConsoleClose, EmptySeamsDoNothing) {
  Settings settings;
  CloseMainConsole(settings, ConsoleSeams{});
  EXPECT_EQ(ReadLines(Paths::OptionsIni()).size(), 100);
}

}  // namespace
