// The cleanup page's buttons on the real brain: the key, the criteria, every button's tables and
// messages, the rows that always stay, the state in memory that goes with cleared rows, and the
// unsafe-configuration reminder.


#include "core/user_key.h"
#include "dialogue/stages.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/cleanup.h"
#include "platform/time_source.h"
#include "teaching/teaching_state.h"
#include "tests/fixtures/core_fixture.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Click passes this both as the expected key and, by default, as the typed one, so tests that are
// not about the key get past the check.
const QString kKey = QStringLiteral("A10B20C30");

// Each test sets criteria as settings, clicks a button through RunCleanup and compares the
// messages and the rows left. The owner's nick and the default channel set here decide which rows
// survive a full clearing, so expectations in the tests depend on "Boss" and "#home".
class CleanupTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone; without this check the
    // lines below would go on with a core that was not set up.
    if (HasFatalFailure()) return;
    // CheckBox15 drops the need for the key, CheckBox16 turns on the date and time criterion and
    // CheckBox20 the nick criterion, which reads Edit2. All start off, so a click asks for the key
    // and clears without criteria until a test says otherwise.
    for (const char* box : {"CheckBox15", "CheckBox16", "CheckBox20"}) core.settings.SetBox(box, false);
    core.settings.SetText("ownersnick", "Boss");
    core.settings.SetText("ichannel", "#home");
  }

  // An empty result also counts as 0, because value(0) of an empty list is an empty text and toInt
  // turns that into 0.
  int Count(const QString& table) { return Column("SELECT COUNT(*) FROM " + table).value(0).toInt(); }

  CleanupResult Click(const QString& button, const QString& typed = kKey) {
    return RunCleanup(core, button, typed, kKey);
  }

  // A taught row of a date-and-time table.
  void Taught(const QString& table, const QString& owner, const QString& date = "2010.01.31",
              const QString& time = "23:59:10") {
    // These two tables record what a user said and name their columns accordingly; the others name
    // an owner and when the row was learned. Names cannot be bound in SQL, so they are put into
    // the text while the values are bound.
    const bool said = table == "unsolved_data" || table == "users_history";
    Sql(QString("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
            .arg(table, said ? "user" : "owner", said ? "date_said" : "date_learned",
                 said ? "time_said" : "time_learned"),
        {owner, date, time});
  }
  // The user is stored as given. To stand for a nick that a button will look up, it has to be
  // encoded by the caller first.
  void UserRow(const QString& table, const QString& user) {
    Sql("INSERT INTO " + table + " (user) VALUES (?)", {user});
  }

  TestDialogs dialogs;
};

// The three wrong keys differ in the last digit, are empty, or differ in letter case alone, so the
// comparison has to be exact. The row must survive each of them. With CheckBox15 on, the same
// empty text is accepted.
TEST_F(CleanupTest, AWrongKeyClearsNothingAndKeepsTheKey) {
  Taught("interface_s", "x");
  for (const QString& typed : {QString("A10B20C31"), QString(), QString("a10b20c30")}) {
    dialogs.shown.clear();
    const CleanupResult result = Click("SXSkinButton3", typed);
    EXPECT_FALSE(result.cleared) << typed.toStdString();
    EXPECT_EQ(dialogs.shown, QStringList{"Wrong security key!"});
    EXPECT_EQ(Count("interface_s"), 1);
  }
  core.settings.SetBox("CheckBox15", true);  // no key needed
  EXPECT_TRUE(Click("SXSkinButton3", QString()).cleared);
  EXPECT_EQ(Count("interface_s"), 0);
}

// With no criterion each button empties exactly its own tables and says so.
TEST_F(CleanupTest, EveryButtonClearsItsOwnTablesWhole) {
  struct ButtonCase {
    const char* button;
    QStringList tables;
    const char* message;
  };
  const QList<ButtonCase> cases{
      {"SXSkinButton3", {"interface_s"}, "All standard phrases cleared!"},
      {"SXSkinButton2", {"interface_q"}, "All questions cleared!"},
      {"SXSkinButton4", {"words_context"}, "All defined context keywords cleared!"},
      {"SXSkinButton5", {"words_relationship"}, "All defined word synonyms cleared!"},
      {"SXSkinButton16", {"words_correction"}, "All defined word corrections cleared!"},
      {"SXSkinButton22", {"words_cmd_syn"}, "All defined command synonyms cleared!"},
      {"SXSkinButton9", {"words_positive"}, "All defined positives cleared!"},
      {"SXSkinButton13", {"words_negative"}, "All defined negatives cleared!"},
      {"SXSkinButton27", {"words_bc"}, "All defined bad content words cleared!"},
      {"SXSkinButton15", {"words_cs", "words_css"}, "All defined case sensitive words cleared!"},
      {"SXSkinButton18", {"unsolved_data"}, "All unsolved data entrys cleared!"},
      {"SXSkinButton23", {"users_history"}, "All dialogue history entrys cleared!"},
      {"SXSkinButton6", {"users_stats"}, "All user training stats entrys cleared!"},
      {"SXSkinButton8", {"users_personality"}, "All information entrys on users personalities cleared!"},
      {"SXSkinButton7", {"lastphrase_ai", "lastphrase_user", "mmas"}, "All dialogue context entrys cleared!"},
      {"SXSkinButton14", {"users_options", "users_privileges", "users_banned"},
       "All user / moderator personal settings entrys cleared!"},
      {"SXSkinButton12", {"system_messages"}, "All event system messages cleared!"},
      {"SXSkinButton28", {"system_channels"}, "All misc temporary data cleared!"},
  };
  // Ties the table above to the program's own list: a button added there without a case here fails
  // the test.
  ASSERT_EQ(CleanupButtons().size(), cases.size());
  QStringList all;
  for (const ButtonCase& c : cases) all << c.tables;

  for (const ButtonCase& c : cases) {
    QMap<QString, int> before;
    for (const QString& table : all) {
      // Gives an empty table one row of column defaults, so every click has something to clear and
      // something to spare. It is done again for each button, because the click before it emptied
      // its tables, and the counts are taken after the filling.
      if (Count(table) == 0) Sql("INSERT INTO " + table + " () VALUES ()");
      before[table] = Count(table);
    }
    dialogs.shown.clear();
    const CleanupResult result = Click(c.button);
    EXPECT_TRUE(result.cleared) << c.button;
    EXPECT_EQ(dialogs.shown, QStringList{c.message}) << c.button;
    for (const QString& table : all) {
      // A table of the clicked button must be empty, any other must keep its count.
      // system_channels is the exception and ends at 1, since the default channel's row has to be
      // there afterwards.
      const int expected = c.tables.contains(table) ? (table == "system_channels" ? 1 : 0) : before[table];
      EXPECT_EQ(Count(table), expected) << c.button << " " << table.toStdString();
    }
    // Of all the buttons, the one for system_messages alone may ask for the event editor to be
    // cleared.
    EXPECT_EQ(result.clearEventEditor, c.tables.contains("system_messages")) << c.button;
  }
  // What stays of the channels is the default channel alone.
  EXPECT_EQ(Column("SELECT channel FROM system_channels"), QStringList{"#home"});
}

// The nick in Edit2 is compared in its encoded form. Of the four rows two belong to a[b]; the
// owner "ab" must stay, so the brackets count as part of the nick.
TEST_F(CleanupTest, ByTeachersNickOnlyThatTeachersRowsGoAndTheCountIsReported) {
  const QString teacher = EncodeUserKey("a[b]");
  Taught("interface_s", teacher);
  Taught("interface_s", teacher, "2011.05.05");
  Taught("interface_s", EncodeUserKey("ab"));
  Taught("interface_s", "x");
  core.settings.SetBox("CheckBox20", true);

  struct NickCase {
    const char* nick;
    int gone;
    const char* message;
  };
  // A quote or a percent sign in the nick is matched as plain text and clears nothing here.
  // Repeating a[b] shows that a second run reports 0 and not the earlier count.
  const NickCase cases[] = {
      {"x' OR '1'='1", 0, "0 standard phrase(s) cleared!"},
      {"%", 0, "0 standard phrase(s) cleared!"},
      {"a[b]", 2, "2 standard phrase(s) cleared!"},
      {"a[b]", 0, "0 standard phrase(s) cleared!"},
  };
  // The rows are not put back between the cases, so this runs on from case to case: 4, 4, 2, 2.
  int left = 4;
  for (const NickCase& c : cases) {
    core.settings.SetText("Edit2", c.nick);
    dialogs.shown.clear();
    Click("SXSkinButton3");
    left -= c.gone;
    EXPECT_EQ(dialogs.shown, QStringList{c.message}) << c.nick;
    EXPECT_EQ(Count("interface_s"), left) << c.nick;
  }
  EXPECT_EQ(Column("SELECT owner FROM interface_s ORDER BY owner"), (QStringList{EncodeUserKey("ab"), "x"}));
}

// Four rows serve every case: a and b fall in the same minute, a with seconds and b without, c is
// on the same day at another hour, and d is a year later. A criterion of 23:59 has to take both a
// and b.
TEST_F(CleanupTest, ByDateAndTimeTheUnderscoresStandForAnyValueAndAMinuteHoldsItsSeconds) {
  struct DateCase {
    const char* name;
    QStringList date;  // year, month, day, hour, minute
    const char* button;
    bool withNick;
    QStringList gone;  // owners of the rows that go
  };
  // In a LIKE pattern an underscore matches any one character, so "____" takes every year of four
  // digits. For the case-sensitive words an equals sign makes it plain text that matches no row,
  // yet the minute still covers 23:59 and 23:59:10. Adding a nick brings the pattern back, and
  // just a goes.
  const QList<DateCase> cases{
      {"any date, any minute", {"____", "__", "__", "__", "__"}, "SXSkinButton2", false, {"a", "b", "c", "d"}},
      {"one day", {"2010", "01", "31", "__", "__"}, "SXSkinButton2", false, {"a", "b", "c"}},
      {"one minute", {"2010", "01", "31", "23", "59"}, "SXSkinButton2", false, {"a", "b"}},
      {"one minute of one teacher", {"2010", "01", "31", "23", "59"}, "SXSkinButton2", true, {"a"}},
      {"no such day", {"2010", "02", "30", "__", "__"}, "SXSkinButton2", false, {}},
      // The case-sensitive words compare "=" when the date is the only criterion.
      {"exact: underscores are no wildcards", {"____", "__", "__", "__", "__"}, "SXSkinButton15", false, {}},
      {"exact: one minute", {"2010", "01", "31", "23", "59"}, "SXSkinButton15", false, {"a", "b"}},
      {"exact with a nick: LIKE again", {"____", "__", "__", "__", "__"}, "SXSkinButton15", true, {"a"}},
  };
  core.settings.SetBox("CheckBox16", true);
  // Stays filled for all cases; it has an effect only in those that switch CheckBox20 on.
  core.settings.SetText("Edit2", "a");
  for (const DateCase& c : cases) {
    const QString table = QString(c.button) == "SXSkinButton2" ? "interface_q" : "words_cs";
    // Every case starts from the same four rows, whatever the case before it removed.
    Sql("TRUNCATE TABLE " + table);
    Taught(table, "a", "2010.01.31", "23:59:10");
    Taught(table, "b", "2010.01.31", "23:59");
    Taught(table, "c", "2010.01.31", "08:00:00");
    Taught(table, "d", "2011.01.31", "23:59:10");
    core.settings.SetBox("CheckBox20", c.withNick);
    // The order follows the date list, not the numbers: the month is in ComboBox3 and the day in
    // ComboBox2. In numeric order 2010, 01, 31 would ask for month 31 and day 01.
    const char* boxes[] = {"ComboBox1", "ComboBox3", "ComboBox2", "ComboBox4", "ComboBox5"};
    for (int i = 0; i < 5; ++i) core.settings.SetText(boxes[i], c.date.at(i));
    dialogs.shown.clear();
    Click(c.button);
    QStringList left{"a", "b", "c", "d"};
    for (const QString& owner : c.gone) left.removeOne(owner);
    EXPECT_EQ(Column("SELECT owner FROM " + table + " ORDER BY owner"), left) << c.name;
    ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
    // The blank after the number makes it match as a whole, so a count of 1 is not satisfied by
    // 10.
    EXPECT_TRUE(dialogs.shown.first().startsWith(QString::number(c.gone.size()) + " ")) << c.name;
  }
}

// These tables are cleared by user, and the date criterion makes the button clear nothing even
// though the nick would match. One row of a[b] and one of "other" go into each of the three
// tables, six in all.
TEST_F(CleanupTest, PerUserButtonsClearNothingByDateAndByNickTheUsersRowsOfEveryTable) {
  const QString key = EncodeUserKey("a[b]");
  for (const QString table : {"lastphrase_ai", "lastphrase_user", "mmas"}) {
    UserRow(table, key);
    UserRow(table, "other");
  }
  core.settings.SetBox("CheckBox16", true);
  core.settings.SetBox("CheckBox20", true);
  core.settings.SetText("Edit2", "a[b]");
  // The result says cleared although no row went, so it must not be read as a sign that rows were
  // removed.
  EXPECT_TRUE(Click("SXSkinButton7").cleared);
  EXPECT_EQ(dialogs.shown, QStringList{"0 dialogue context entry(s) cleared!"});
  EXPECT_EQ(Count("lastphrase_ai") + Count("lastphrase_user") + Count("mmas"), 6);

  core.settings.SetBox("CheckBox16", false);
  dialogs.shown.clear();
  Click("SXSkinButton7");
  // The number is the sum over the button's tables: one row of a[b] from each of the three.
  EXPECT_EQ(dialogs.shown, QStringList{"3 dialogue context entry(s) cleared!"});
  for (const QString table : {"lastphrase_ai", "lastphrase_user", "mmas"})
    EXPECT_EQ(Column("SELECT user FROM " + table), QStringList{"other"}) << table.toStdString();
}

// Privileges and options are found by the encoded key, bans by the nick as typed. The owner's rows
// stay only when their type is OWNER, so the owner's BASIC USER row can go.
TEST_F(CleanupTest, TheOwnersOwnRowsStayAndBansMatchTheNickAsTyped) {
  const QString owner = EncodeUserKey("Boss");
  Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, '127.0.0.1', 'OWNER'), "
      "(?, 'boss@home.example', 'OWNER'), (?, 'x@elsewhere', 'BASIC USER'), "
      "(?, 'm@host', 'COOWNER'), (?, 'i@host', 'BASIC USER')",
      {owner, owner, owner, EncodeUserKey("a[b]"), EncodeUserKey("intruder")});
  // The two bans differ in the form of the nick alone, which shows the form the button compares.
  Sql("INSERT INTO users_banned (user, host) VALUES ('a[b]', '*!*@bad'), (?, '*!*@worse')", {EncodeUserKey("a[b]")});
  UserRow("users_options", EncodeUserKey("a[b]"));

  core.settings.SetBox("CheckBox20", true);
  core.settings.SetText("Edit2", "a[b]");
  Click("SXSkinButton14");
  // The three are the COOWNER row, the options row and the ban stored as 'a[b]'. The ban stored
  // under the encoded key is left.
  EXPECT_EQ(dialogs.shown.last(), "3 entry(s) cleared from user / moderator personal settings!");
  EXPECT_EQ(Column("SELECT host FROM users_banned"), QStringList{"*!*@worse"});

  core.settings.SetText("Edit2", "Boss");
  Click("SXSkinButton14");
  // Of the owner's three privilege rows just the BASIC USER one goes.
  EXPECT_EQ(dialogs.shown.last(), "1 entry(s) cleared from user / moderator personal settings!");

  core.settings.SetBox("CheckBox20", false);
  // Without a criterion the intruder's row and the remaining ban go as well, but the two OWNER
  // rows still have to survive.
  Click("SXSkinButton14");
  EXPECT_EQ(Column("SELECT host FROM users_privileges ORDER BY host"),
            (QStringList{"127.0.0.1", "boss@home.example"}));
  EXPECT_EQ(Count("users_banned") + Count("users_options"), 0);

  core.settings.SetBox("CheckBox20", true);
  dialogs.shown.clear();
  Click("SXSkinButton14");
  // Edit2 still holds "Boss", whose two remaining rows are kept, so the count is 0. The text for 0
  // ends without the exclamation mark that the other counts carry.
  EXPECT_EQ(dialogs.shown, QStringList{"0 entry(s) cleared from user / moderator personal settings"});
}

// Deleting rows is not enough when the engine holds copies of them: an answer could still be
// found, or a queued one still be sent. Each part fills the memory first, clicks, then checks what
// went and what stayed.
TEST_F(CleanupTest, WhatTheEngineKeepsInMemoryGoesWithTheClearedRows) {
  // The answer search's copy of the questions.
  Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%HELLO%THERE%', ' HI ! ', 'x')");
  // Sets everything the search needs again on every call, so two calls differ only in what the
  // engine still knows. Answered goes back to 0 first, or a hit from the earlier call would count
  // for the later one.
  const auto finds = [this] {
    EngineState& s = core.state;
    s.Answered = 0;
    s.InterfaceTable = "interface_s";
    s.Category = "DEFAULT";
    s.Daytime = "Morning";
    s.Personality = "Normal";
    s.CurrentUserKey = "TESTER";
    s.Input.IsPrivateInput = 1;
    s.InputPhrase = "HELLO THERE";
    SearchAnswer(core);
    return s.Answered == 1;
  };
  // Has to succeed before the click; otherwise the failed search after it would prove nothing.
  ASSERT_TRUE(finds());
  core.settings.SetBox("CheckBox15", true);
  Click("SXSkinButton3");
  EXPECT_FALSE(finds());

  // The per-user state of the users whose rows went.
  core.state.UserVariablesFor("a[b]").LastAnswer = " HI ! ";
  // Belongs to the dialogue history and must outlast the context button below. The variables are
  // reached by nick, while the queue entries carry the encoded key, so both forms have to lead to
  // the same user.
  core.state.UserVariablesFor("a[b]").HistPhrase = "HELLO";
  core.state.UserVariablesFor("other").LastAnswer = " YO ! ";
  core.state.MmasQueue = {TMMAS{EncodeUserKey("a[b]"), "HI", "a[b]", InputFrom::Private},
                          TMMAS{"other", "YO", "other", InputFrom::Private}};
  // Names the same users as the queue. An entry left in one after it has gone from the other would
  // make the two disagree.
  core.state.MmasStartOrder = {EncodeUserKey("a[b]"), "other"};
  core.Part<TeachingState>().KeyEvents = {TKeyEvents{EncodeUserKey("a[b]"), "CONTEXT", true, {}, {}}};
  core.settings.SetBox("CheckBox20", true);
  core.settings.SetText("Edit2", "a[b]");
  Click("SXSkinButton7");
  EXPECT_TRUE(core.state.UserVariablesFor("a[b]").LastAnswer.isEmpty());
  EXPECT_EQ(core.state.UserVariablesFor("a[b]").HistPhrase, "HELLO");  // history is another button's
  EXPECT_EQ(core.state.UserVariablesFor("other").LastAnswer, " YO ! ");
  // Stops the test when the queue is empty, since first() may not be called on an empty list.
  ASSERT_EQ(core.state.MmasQueue.size(), 1);
  EXPECT_EQ(core.state.MmasQueue.first().UserKey, "other");
  EXPECT_EQ(core.state.MmasStartOrder, QStringList{"other"});
  EXPECT_TRUE(core.Part<TeachingState>().KeyEvents.isEmpty());

  core.settings.SetBox("CheckBox20", false);
  // With the nick criterion off the history is cleared for everybody, and now the phrase kept
  // above has to go.
  Click("SXSkinButton23");
  EXPECT_TRUE(core.state.UserVariablesFor("a[b]").HistPhrase.isEmpty());
}

// Drives the timer's handler by hand and reads its interval. A tick that warns doubles the pause;
// one that does not warn leaves it as it was.
TEST_F(CleanupTest, TheReminderWarnsOnlyWhileTheKeyIsOffAndWaitsTwiceAsLongEachTime) {
  TimeSource::SetScale(1);
  QStringList balloons;
  QStringList sounds;
  // The callbacks refer to the local lists, so they may be called only while this test runs.
  core.seams.showWarningBalloon = [&](const QString& title, const QString& text) { balloons << title + ": " + text; };
  core.seams.playSound = [&](const QString& file) { sounds << file; };
  core.timers.safety_checker.setInterval(120000);
  core.settings.SetBox("CheckBox13", true);
  core.settings.SetBox("CheckBox17", true);

  safety_checkerTimer(core);  // the key is on: nothing
  EXPECT_TRUE(balloons.isEmpty());
  EXPECT_EQ(core.timers.safety_checker.interval(), 120000);

  core.settings.SetBox("CheckBox15", true);
  safety_checkerTimer(core);
  safety_checkerTimer(core);
  ASSERT_EQ(balloons.size(), 2);
  EXPECT_TRUE(balloons.first().startsWith("T.E.L.V™: Current program configuration is not safe"));
  EXPECT_EQ(sounds.size(), 2);
  EXPECT_TRUE(sounds.first().endsWith("/sounds/alert.wav"));
  // Two warnings doubled the pause twice: 120000, 240000, 480000.
  EXPECT_EQ(core.timers.safety_checker.interval(), 480000);

  core.settings.SetBox("CheckBox13", false);  // no notifications: nothing, and the pause stays
  safety_checkerTimer(core);
  EXPECT_EQ(balloons.size(), 2);
  EXPECT_EQ(core.timers.safety_checker.interval(), 480000);

  // Clicking the box sets the pause back; the advice comes only in the active console.
  CheckBox15Click(core);
  EXPECT_EQ(core.timers.safety_checker.interval(), 120000);
  EXPECT_TRUE(dialogs.shown.isEmpty());
  core.seams.isMainConsoleActive = [] { return true; };
  CheckBox15Click(core);
  EXPECT_EQ(dialogs.shown, QStringList{"It is not recommended to enable this option!"});

  // The longest pause a timer takes is kept once the doubling would pass it.
  core.settings.SetBox("CheckBox13", true);
  // Twice this is 4000000000, more than the 2147483647 an int holds. The pause must stop at
  // INT_MAX, and the next tick must keep it there and not overflow.
  core.timers.safety_checker.setInterval(2000000000);
  safety_checkerTimer(core);
  EXPECT_EQ(core.timers.safety_checker.interval(), INT_MAX);
  safety_checkerTimer(core);
  EXPECT_EQ(core.timers.safety_checker.interval(), INT_MAX);
  TimeSource::SetScale(0);
}

}  // namespace
