// What the option boxes do when clicked: dependents follow their masters, and the questions of
// Test Mode, admin repetitions and automatic start-up.

#include <QMap>

#include "console/option_reactions.h"
#include "core/console_seams.h"
#include "core/settings.h"
#include "fixtures/test_dialogs.h"
#include "settings_test_support.h"

namespace {

// The real Settings and OptionReactions run here, while the console behind the seams is replaced
// by recorders that add one line to calls for each request. reactions is built from settings and
// seams, so both must stay declared above it. SetUp fills the seams only after that construction.
// Tests drive a box through reactions, then compare the settings, the recorded calls or the saved
// file.
struct OptionReactionsTest : SettingsFolderTest {
  Settings settings;
  ConsoleSeams seams;
  OptionReactions reactions{settings, seams};
  QStringList calls;
  bool active = true;
  bool talkersWaiting = false;

  // The base SetUp comes first. The lambdas capture this and read active and talkersWaiting when
  // they are called, so a test can change either flag between two clicks without installing the
  // seams again.
  void SetUp() override {
    SettingsFolderTest::SetUp();
    seams.isMainConsoleActive = [this] { return active; };
    seams.lonelyTalkersWaiting = [this] { return talkersWaiting; };
    seams.setLonelyTimer = [this](bool on) { calls += on ? "LonelyTimer on" : "LonelyTimer off"; };
    seams.registerAutostart = [this] { calls += "register"; };
    seams.unregisterAutostart = [this] { calls += "unregister"; };
    seams.otherBoxClicked = [this](const QString& box) { calls += "clicked " + box; };
  }

  // In each pair, first is the expected tick and second the expected enabled state. Only the boxes
  // in the map are compared, so a case that lists CheckBox52 alone says nothing about CheckBox5.
  void ExpectBoxes(const QMap<QString, std::pair<bool, bool>>& checkedEnabled) {
    for (auto it = checkedEnabled.begin(); it != checkedEnabled.end(); ++it) {
      EXPECT_EQ(settings.Box(it.key()), it.value().first) << it.key().toStdString() << " ticked";
      EXPECT_EQ(settings.Enabled(it.key()), it.value().second) << it.key().toStdString() << " enabled";
    }
  }
};

TEST_F(OptionReactionsTest, DependentsFollowTheirMasters) {
  struct Case {
    const char* name;
    QMap<QString, bool> start;
    const char* box;
    bool click;
    QMap<QString, std::pair<bool, bool>> after;  // ticked, enabled
  };
  // The cases share one Settings object, so their order counts. The second starts from the
  // unticked, disabled boxes that the first left behind, and "latvian mode off" starts from the
  // ticks of the case before it. Moved elsewhere, such a case could pass without anything having
  // changed.
  const Case cases[] = {
      {"public processing off unticks and disables both", {{"CheckBox5", true}, {"CheckBox52", true}},
       "CheckBox6", false, {{"CheckBox5", {false, false}}, {"CheckBox52", {false, false}}}},
      {"public processing on again ticks both", {}, "CheckBox6", true,
       {{"CheckBox5", {true, true}}, {"CheckBox52", {true, true}}}},
      {"answering off unticks intelligent mode", {{"CheckBox52", true}}, "CheckBox5", false,
       {{"CheckBox52", {false, false}}}},
      {"latvian mode on ticks its dependents", {}, "CheckBox9", true,
       {{"CheckBox32", {true, true}}, {"CheckBox48", {true, true}}}},
      {"latvian mode off unticks its dependents", {}, "CheckBox9", false,
       {{"CheckBox32", {false, false}}, {"CheckBox48", {false, false}}}},
      {"protected context locks keep-linked, tick kept", {{"CheckBox40", true}}, "CheckBox25", true,
       {{"CheckBox40", {true, false}}}},
      {"unprotected context frees keep-linked", {{"CheckBox40", true}}, "CheckBox25", false,
       {{"CheckBox40", {true, true}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto it = c.start.begin(); it != c.start.end(); ++it) settings.SetBox(it.key(), it.value());
    // The box first gets the opposite value so that the click is a real change: a case with click
    // false ticks the box here and unticks it on the next line.
    settings.SetBox(c.box, !c.click);
    reactions.SetBoxAsClick(c.box, c.click);
    ExpectBoxes(c.after);
  }
}

// The first half looks for a report of CheckBox48 with contains, so reports of other dependents
// are allowed. The second half follows a chain of two steps, CheckBox6 to CheckBox5 to CheckBox52,
// and looks only at its far end.
TEST_F(OptionReactionsTest, DependentBoxesReactAsIfClicked) {
  settings.SetBox("CheckBox9", false);
  settings.SetBox("CheckBox48", false);
  reactions.SetBoxAsClick("CheckBox9", true);
  EXPECT_TRUE(calls.contains("clicked CheckBox48"));

  // Unticking "Process Public Messages" goes through "Answer On Public Messages"'s own reaction.
  settings.SetBox("CheckBox6", true);
  settings.SetBox("CheckBox5", true);
  settings.SetBox("CheckBox52", true);
  // CheckBox52 is ticked and enabled beforehand, so finding it unticked and disabled at the end
  // can only come from the reaction.
  settings.SetEnabled("CheckBox52", true);
  // The handler takes no argument and works from the stored tick, so the new value has to be set
  // before CheckBox6Click is called.
  settings.SetBox("CheckBox6", false);
  reactions.CheckBox6Click();
  ExpectBoxes({{"CheckBox52", {false, false}}});
}

TEST_F(OptionReactionsTest, LonelyTalkingStartsOnlyWithSomeoneToTalkTo) {
  const struct {
    bool ticked;
    bool waiting;
    QStringList expected;
  } cases[] = {
      {true, false, {}},
      {true, true, {"LonelyTimer on"}},
      {false, true, {"LonelyTimer off"}},
  };
  // calls is emptied for each row because all rows share the fixture. A ticked box with nobody
  // waiting must leave it empty: neither "on" nor "off" is sent.
  for (const auto& c : cases) {
    calls.clear();
    talkersWaiting = c.waiting;
    settings.SetBox("CheckBox10", c.ticked);
    reactions.CheckBox10Click();
    EXPECT_EQ(calls, c.expected) << c.ticked << c.waiting;
  }
}

TEST_F(OptionReactionsTest, QuestionsDecideTheFlagsAndTheAutostartEntry) {
  TestDialogs dialogs;
  struct Case {
    const char* name;
    const char* box;
    bool ticked;
    bool consoleActive;
    Dialogs::Answer answer;
    QStringList calls;
    int questions;
  };
  // A tick asks one question, and the answer picks register or unregister. Unticking unregisters
  // at once. With the console not active, a tick leads to no question and no call, which is how a
  // box set by the program differs from one set by the owner.
  const Case cases[] = {
      {"startup ticked, yes registers", "CheckBox19", true, true, Dialogs::Answer::Yes, {"register"}, 1},
      {"startup ticked, no unregisters", "CheckBox19", true, true, Dialogs::Answer::No, {"unregister"}, 1},
      {"startup unticked unregisters without asking", "CheckBox19", false, true, Dialogs::Answer::Yes,
       {"unregister"}, 0},
      {"startup set while the console is not active", "CheckBox19", true, false, Dialogs::Answer::Yes,
       {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    dialogs.shown.clear();
    dialogs.answer = c.answer;
    active = c.consoleActive;
    settings.SetBox(c.box, c.ticked);
    reactions.BoxClicked(c.box);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(dialogs.shown.size(), c.questions);
  }
  // The last case asks nothing and the list was cleared at its start, so it is empty here and
  // value(0) below is the question of the next click. A case that asks, placed last in the table,
  // would break this.
  EXPECT_EQ(dialogs.shown, QStringList{});
  active = true;
  settings.SetBox("CheckBox19", true);
  reactions.CheckBox19Click();
  EXPECT_EQ(dialogs.shown.value(0),
            QStringLiteral("Automatic T.E.L.V™ startup online enabled. Do you also want to start main "
                           "console automatically when Windows starts?"));
}

TEST_F(OptionReactionsTest, TestModeAndAdminRepetitionFlagsReachTheFile) {
  TestDialogs dialogs;
  struct Case {
    const char* name;
    const char* box;
    int line;
    bool ticked;
    bool consoleActive;
    Dialogs::Answer answer;
    const char* saved;
    const char* hint;
  };
  // The hint follows the tick while the saved flag follows the answer, so "no" gives a disabled
  // flag beside an enabled hint. The inactive case relies on the row before it: the box is ticked,
  // yet flag and hint stay as "test mode off" left them.
  const Case cases[] = {
      {"test mode, yes", "CheckBox33", 97, true, true, Dialogs::Answer::Yes, "TMON ENABLED",
       "online notice is enabled"},
      {"test mode, no leaves the hint", "CheckBox33", 97, true, true, Dialogs::Answer::No,
       "TMON DISABLED", "online notice is enabled"},
      {"test mode off", "CheckBox33", 97, false, true, Dialogs::Answer::Yes, "TMON DISABLED",
       "online notice is disabled"},
      {"test mode set while not active keeps the flag", "CheckBox33", 97, true, false,
       Dialogs::Answer::No, "TMON DISABLED", "online notice is disabled"},
      {"admin repetitions, yes", "CheckBox49", 100, true, true, Dialogs::Answer::Yes,
       "HISTREPEATING ENABLED", "dialogue history repeating also will be ignored"},
      {"admin repetitions, no", "CheckBox49", 100, true, true, Dialogs::Answer::No,
       "HISTREPEATING DISABLED", "dialogue history repeating also will be ignored"},
      {"admin repetitions off", "CheckBox49", 100, false, true, Dialogs::Answer::Yes,
       "HISTREPEATING DISABLED", "dialogue history repeating will not be ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.answer = c.answer;
    active = c.consoleActive;
    settings.SetBox(c.box, c.ticked);
    reactions.BoxClicked(c.box);
    // The test stops if saving fails, because the next line would otherwise read the file written
    // for the previous case.
    ASSERT_TRUE(settings.SaveOptionsFile());
    EXPECT_EQ(ReadLines(Paths::OptionsIni()).value(c.line - 1), c.saved);
    EXPECT_EQ(settings.Hint(c.box), c.hint);
  }
}

}  // namespace
