// The local chat as the engine sees it: a line the owner types becomes his private input, without
// IRC. Its answer comes back through the answer queue (tests/dialogue).

#include <QFile>

#include "console/local_input.h"
#include "core/core.h"
#include "fixtures/input_from_print.h"
#include "fixtures/test_dialogs.h"
#include "settings_test_support.h"

namespace {

// Feeds typed lines to SubmitLocalInput on a Core whose chat window, sounds, tray icon and view
// changes are replaced by recorders. The tests then look at the queue entry, the echo, the log,
// the timers and the files that result. Nothing here takes entries off the queue except the tests
// themselves, and a waiting entry of the owner blocks his next line, so tests that need several
// lines accepted clear the queue in between. The last tests cover the chat window's filter,
// closing the window and switching the input history off.
struct LocalInputTest : SettingsFolderTest {
  Core core;
  QStringList chat;
  QStringList calls;

  void SetUp() override {
    SettingsFolderTest::SetUp();
    core.settings.SetText("ownersnick", "Owner");
    core.chatWindow = [this](const QString& line) { chat += line; };
    // Sounds and tray icons are recorded by bare file name, so expectations don't depend on where
    // the program folder lies.
    core.seams.playSound = [this](const QString& file) { calls += "sound " + QFileInfo(file).fileName(); };
    core.seams.showLogView = [this](bool shown) { calls += shown ? "log view shown" : "log view hidden"; };
    core.seams.showPauseState = [this](bool paused) { calls += paused ? "shown paused" : "shown running"; };
    core.seams.setTrayIcon = [this](const QString& file) { calls += "tray " + QFileInfo(file).fileName(); };
    core.log.SetClearSink([this] { calls += "log cleared"; });
  }

  // Picks the log lines with this prefix and returns what follows the first ": ", so a line ending
  // in "process: 1" gives "1".
  QStringList PreparingLines() const {
    QStringList lines;
    for (const QString& line : core.log.Lines())
      if (line.startsWith("A.I. > NLP (Natural Language Processing) preparing process: "))
        lines += line.section(": ", 1);
    return lines;
  }
};

TEST_F(LocalInputTest, ALineBecomesTheOwnersPrivateInputOfKindZero) {
  // Starts from another kind, so that the Local found further down must have been set by the call.
  core.state.Input.InputKind = InputFrom::Private;
  const LocalInputResult result = SubmitLocalInput(core, "Hello there");
  EXPECT_TRUE(result.taken);
  EXPECT_TRUE(result.queued);

  ASSERT_EQ(core.state.InputQueue.size(), 1);
  const TInput& input = core.state.InputQueue.first();
  EXPECT_EQ(input.InputKind, InputFrom::Local);
  EXPECT_EQ(input.UserAddress, "127.0.0.1");
  EXPECT_EQ(input.ReplyTarget, "Owner");
  EXPECT_EQ(input.UserNick, "Owner");
  EXPECT_EQ(input.Text, "Hello there");
  EXPECT_EQ(input.TextWide, "Hello there");
  EXPECT_EQ(input.Phrase, "HELLO THERE");
  EXPECT_EQ(input.Highlighted, 0);
  EXPECT_EQ(core.state.Input.InputKind, InputFrom::Local);
  // The kind is what marks the input as local here; this field is 0 even so.
  EXPECT_EQ(core.state.IsLocalInput, 0);
  EXPECT_EQ(core.state.Input.IsPrivateInput, 1);

  EXPECT_EQ(chat, QStringList{"12:00:00 > Owner : Hello there"});
  EXPECT_EQ(PreparingLines(), QStringList{"1"});
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
  EXPECT_TRUE(core.timers.Iconic.isActive());
  EXPECT_TRUE(calls.contains("tray inverted.ico"));
  EXPECT_TRUE(calls.contains("log view shown"));

  EXPECT_TRUE(QFile::exists(Paths::NlpLogDir() + "/Owner.log"));
  EXPECT_TRUE(QFile::exists(Paths::ChatLogDir() + "/Owner.log"));
}

TEST_F(LocalInputTest, AnEmptyLineDoesNothingButBlanksAreALine) {
  EXPECT_FALSE(SubmitLocalInput(core, "").taken);
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
  EXPECT_TRUE(chat.isEmpty());
  EXPECT_FALSE(core.timers.NLPtimer.isActive());

  // Blanks are not trimmed: three of them are queued and reach Phrase unchanged.
  EXPECT_TRUE(SubmitLocalInput(core, "   ").queued);
  ASSERT_EQ(core.state.InputQueue.size(), 1);
  EXPECT_EQ(core.state.InputQueue.first().Phrase, "   ");
}

TEST_F(LocalInputTest, ASecondLineIsRefusedWhileTheOwnersInputIsQueued) {
  TInput other;
  other.InputKind = InputFrom::Private;
  other.UserNick = "Bob";
  // An entry of another user comes first, which shows that a filled queue alone doesn't block the
  // owner.
  core.state.InputQueue.append(other);

  EXPECT_TRUE(SubmitLocalInput(core, "first").queued);
  EXPECT_FALSE(SubmitLocalInput(core, "something else").queued);
  EXPECT_EQ(core.state.InputQueue.size(), 2);
  EXPECT_EQ(core.state.InputQueue.last().Text, "first");
  EXPECT_EQ(chat.size(), 2) << "both lines are echoed";
  // The number is the queue's length plus one, taken before the refusal: with Bob waiting the
  // first line logs 2, and the refused second line still logs 3.
  EXPECT_EQ(PreparingLines(), (QStringList{"2", "3"}));

  // Once the owner's entry is gone, the same text is accepted again.
  core.state.InputQueue.removeLast();
  EXPECT_TRUE(SubmitLocalInput(core, "first").queued);
}

TEST_F(LocalInputTest, TheOwnerNickIsComparedExactly) {
  TInput irc;
  // Differs from the owner's nick "Owner" in case alone, so it counts as somebody else and doesn't
  // block the line.
  irc.UserNick = "owner";
  core.state.InputQueue.append(irc);
  EXPECT_TRUE(SubmitLocalInput(core, "hi").queued);
}

TEST_F(LocalInputTest, ALocalInputResumesAPausedBot) {
  core.state.Paused = 1;
  const LocalInputResult result = SubmitLocalInput(core, "wake up");
  EXPECT_TRUE(result.resumed);
  EXPECT_EQ(core.state.Paused, 0);
  EXPECT_TRUE(calls.contains("sound unpause.wav"));
  EXPECT_TRUE(calls.contains("shown running"));
  EXPECT_FALSE(core.timers.UptimeOnline.isActive()) << "the online clock stays off without IRC";
  EXPECT_EQ(core.state.InputQueue.size(), 1);

  // Without this the "shown running" of the first line would still be in the list. The bot is no
  // longer paused, so the second line has nothing to resume.
  calls.clear();
  EXPECT_FALSE(SubmitLocalInput(core, "again").resumed);
  EXPECT_FALSE(calls.contains("shown running"));
}

TEST_F(LocalInputTest, ResumingIsSilentWithConsoleSoundsOff) {
  // This box silences the sound; the pause itself still ends.
  core.settings.SetBox("CheckBox17", false);
  core.state.Paused = 1;
  SubmitLocalInput(core, "wake up");
  EXPECT_EQ(core.state.Paused, 0);
  EXPECT_FALSE(calls.contains("sound unpause.wav"));
}

TEST_F(LocalInputTest, LonelyTalkingAndTheClearedLogFollowTheirOptions) {
  core.settings.SetBox("CheckBox10", false);
  core.settings.SetBox("CheckBox1", false);
  SubmitLocalInput(core, "one");
  EXPECT_FALSE(core.timers.LonelyTimer.isActive());
  EXPECT_FALSE(calls.contains("log cleared"));

  // "one" is still waiting, and the owner's next line would be refused because of it. The options
  // are tested off first, since a timer already started would spoil the check that it stays off.
  core.state.InputQueue.clear();
  core.settings.SetBox("CheckBox10", true);
  core.settings.SetBox("CheckBox1", true);
  SubmitLocalInput(core, "two");
  EXPECT_TRUE(core.timers.LonelyTimer.isActive());
  EXPECT_TRUE(calls.contains("log cleared"));
}

TEST_F(LocalInputTest, TheHistoryHoldsEachTextOnceInAlphabeticalOrder) {
  core.settings.SetBox("TForm2.CheckBox2", true);
  // The second "b" adds nothing. "Apple" and "APPLE" count as one text, of which the later
  // spelling remains. Sorting ignores case too, which puts "a" before "APPLE".
  for (const char* line : {"b", "a", "b", "Apple", "APPLE"}) {
    SubmitLocalInput(core, line);
    core.state.InputQueue.clear();
  }
  EXPECT_EQ(core.settings.LocalInputHistory(), (QStringList{"a", "APPLE", "b"}));
  ASSERT_TRUE(core.settings.SaveLocalInputHistory());
  EXPECT_EQ(ReadLines(Paths::LihDat()), (QStringList{"a", "APPLE", "b"}));

  // With the option off a new line is not added, but the entries already there stay.
  core.settings.SetBox("TForm2.CheckBox2", false);
  SubmitLocalInput(core, "c");
  EXPECT_EQ(core.settings.LocalInputHistory(), (QStringList{"a", "APPLE", "b"}));
}

TEST_F(LocalInputTest, TextOutsideTheRepertoireIsFoldedWhereItEnters) {
  SubmitLocalInput(core, QString::fromUtf8("Čau ☺ 日本"));
  ASSERT_EQ(core.state.InputQueue.size(), 1);
  // Each character that can't be kept becomes one question mark: one for the symbol, two for the
  // two characters after it. "Č" is kept and the phrase is still put in capitals.
  EXPECT_EQ(core.state.InputQueue.first().Text, QString::fromUtf8("Čau ? ??"));
  EXPECT_EQ(core.state.InputQueue.first().Phrase, QString::fromUtf8("ČAU ? ??"));
  EXPECT_EQ(chat, QStringList{QString::fromUtf8("12:00:00 > Owner : Čau ? ??")});
}

// The conversation's name, its files' modes and header lines are the input queue's rule. The
// owner's nick field drops "*" before the name is made.
TEST_F(LocalInputTest, LogFilesAreNamedAfterTheOwner) {
  // The escaped text is a*b|c\d; without the star, the bar and the backslash it leaves abcd for
  // both log files.
  core.settings.SetText("ownersnick", "a*b|c\\d");
  SubmitLocalInput(core, "hi");
  EXPECT_TRUE(QFile::exists(Paths::NlpLogDir() + "/abcd.log"));
  EXPECT_TRUE(QFile::exists(Paths::ChatLogDir() + "/abcd.log"));
}

TEST_F(LocalInputTest, ALogFileThatCannotBeCreatedLeavesTheInputUnqueued) {
  // A plain file where the folder should be makes it impossible to create the log file in it.
  WriteBytes(Paths::NlpLogDir(), "not a folder");
  EXPECT_ANY_THROW(SubmitLocalInput(core, "hi"));
  // The exception leaves the call before the entry is queued and the timer started, so no
  // half-finished input stays behind.
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
  EXPECT_FALSE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(chat.size(), 1) << "the echo came before";
}

TEST_F(LocalInputTest, ShowOnlyLocalChatKeepsIrcLinesOutOfTheChatWindow) {
  // Local lines are shown with either setting; the three IRC kinds are shown just while the box is
  // off.
  for (const bool onlyLocal : {false, true}) {
    core.settings.SetBox("TForm2.CheckBox1", onlyLocal);
    EXPECT_TRUE(ShowsInChatWindow(core, InputFrom::Local));
    for (const InputFrom kind : {InputFrom::Channel, InputFrom::ChannelNamingBot, InputFrom::Private})
      EXPECT_EQ(ShowsInChatWindow(core, kind), !onlyLocal) << kind;
  }
}

TEST_F(LocalInputTest, ClosingTheWindowOfflineHidesTheLogViewAndSavesTheOptions) {
  core.settings.SetBox("TForm2.CheckBox1", true);
  CloseAdditionalConsole(core);
  EXPECT_TRUE(calls.contains("log view hidden"));
  // Index 50 counts from zero, so this is the file's 51st line, which holds the box set above. A
  // shorter file would give an empty string and fail the comparison.
  EXPECT_EQ(ReadLines(Paths::OptionsIni()).value(50), "1");
}

TEST_F(LocalInputTest, TurningTheHistoryOffAsksFirst) {
  TestDialogs dialogs;
  core.settings.SetLocalInputHistory({"a", "b"});
  // The box is already off when the question is asked, so the answer No has to switch it on again
  // and leave the history as it was.
  core.settings.SetBox("TForm2.CheckBox2", false);

  dialogs.answer = Dialogs::Answer::No;
  EXPECT_FALSE(ConfirmLocalHistoryOff(core));
  EXPECT_TRUE(core.settings.Box("TForm2.CheckBox2"));
  EXPECT_EQ(core.settings.LocalInputHistory(), (QStringList{"a", "b"}));

  // The No above turned the box back on, so it is switched off once more before the answer Yes.
  core.settings.SetBox("TForm2.CheckBox2", false);
  dialogs.answer = Dialogs::Answer::Yes;
  EXPECT_TRUE(ConfirmLocalHistoryOff(core));
  EXPECT_FALSE(core.settings.Box("TForm2.CheckBox2"));
  EXPECT_TRUE(core.settings.LocalInputHistory().isEmpty());
  EXPECT_EQ(dialogs.shown.value(0),
            "Existing local input history will be cleared. Are you sure you want to disable this option?");
}

}  // namespace
