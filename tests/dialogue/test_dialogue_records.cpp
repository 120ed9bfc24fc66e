// The dialogue records on the private brain: the user's last input and teacher state, the
// repetition checks with their block, the dialogue history and the unsolved phrases.

#include "core/phrase_tokens.h"
#include "dialogue/dialogue_records.h"
#include "dialogue_test_support.h"

#include <functional>
#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

class DialogueRecordsTest : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    if (HasFatalFailure()) return;
    At(QTime(9, 7, 3));
  }

  // Pins the clock and the current input's date and time texts.
  void At(const QTime& time, const QDate& date = QDate(2024, 3, 5)) {
    const QDateTime now(date, time);
    TimeSource::SetNowForTests(now);
    core.state.TodayText = now.toString("yyyy.MM.dd");
    core.state.NowText = now.toString("HH:mm:ss");
  }

  // The current input as the pass holds it after the reset.
  void Input(const QString& phrase, InputFrom kind = InputFrom::Private, const QString& nick = "al") {
    EngineState& s = core.state;
    static_cast<PassFlags&>(s) = PassFlags{};
    s.Input.InputKind = kind;
    s.Input.UserNick = nick;
    s.CurrentUserKey = nick;
    s.Input.IsPrivateInput = kind == InputFrom::Private ? 1 : 0;
    s.Input.Highlighted = kind == InputFrom::ChannelNamingBot ? 1 : 0;
    s.InputPhrase = phrase;
    s.InterfaceTable = phrase.endsWith('?') ? "interface_q" : "interface_s";
    s.PrivilegeLevel = 0;
    s.EventName.clear();
    s.ResponseText.clear();
  }

  QStringList UserRow(const QString& user = "al") {
    return Column("SELECT CONCAT_WS('|', phrase, teacher, contextual, mmas_question, mmas_answer, "
                  "original_question, interface_type) FROM lastphrase_user WHERE user = ?",
                  {user});
  }

  QStringList HistoryRows() {
    return Column("SELECT CONCAT_WS('|', `index`, user, phrase, type, date_said, time_said, times_said) "
                  "FROM users_history ORDER BY `index`");
  }

  QStringList UnsolvedRows() {
    return Column("SELECT CONCAT_WS('|', `index`, user, phrase, date_said, time_said) FROM unsolved_data "
                  "ORDER BY `index`");
  }

  // Runs the step until the outcome has shown both ways; the draws are random.
  static bool SeenBothWays(const std::function<bool()>& step) {
    bool yes = false, no = false;
    for (int round = 0; round < 200 && !(yes && no); ++round) (step() ? yes : no) = true;
    return yes && no;
  }
};

TEST_F(DialogueRecordsTest, TheInputContextIsTheCleanedPhraseOfInputsMeantForTheBot) {
  Sql("INSERT INTO system_commands (command) VALUES ('XXSTATUSYY')");
  struct Case {
    const char* name;
    InputFrom kind;
    QString phrase;
    QString stored;  // the row after the step; empty: no row
    QString phraseAfter;
  };
  const Case cases[] = {
      {"private", InputFrom::Private, "HELLO THERE", "HELLO THERE|NO|NO|ZODOZADE|MERIDANE|ZODOZADE MERIDANE|interface_s",
       "HELLO THERE"},
      {"naming the bot", InputFrom::ChannelNamingBot, "HELLO", "HELLO|NO|NO|ZODOZADE|MERIDANE|ZODOZADE MERIDANE|interface_s", "HELLO"},
      {"a channel message", InputFrom::Channel, "HELLO", "", "HELLO"},
      {"pattern signs", InputFrom::Private, "%HOW%ARE%YOU%", "HOW ARE YOU|NO|NO|ZODOZADE|MERIDANE|ZODOZADE MERIDANE|interface_s",
       "HOW ARE YOU"},
      {"only signs", InputFrom::Private, "%%", "", ""},
      {"a teach phrase", InputFrom::Private, "# HELLO", "", "# HELLO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("TRUNCATE TABLE lastphrase_user");
    Input(c.phrase, c.kind);
    SaveInputContext(core);
    EXPECT_EQ(Text(UserRow()), c.stored.toStdString());
    EXPECT_EQ(core.state.InputPhrase, c.phraseAfter);
  }

  // A row already there keeps its teaching columns; a system command stands for itself as the
  // original question, and only the command test sees brackets as XX and YY.
  Sql("TRUNCATE TABLE lastphrase_user");
  Sql("INSERT INTO lastphrase_user (user, phrase, teacher, contextual, mmas_question, mmas_answer, "
      "original_question) VALUES ('al', 'OLD', '', 'YES', 'Q', 'A', 'WHAT WAS ASKED')");
  const std::pair<QString, QString> kept[] = {
      {"[STATUS]", "[STATUS]|NO|YES|Q|A|[STATUS]|interface_s"},
      {"XXL SIZE", "XXL SIZE|NO|YES|Q|A||interface_s"},
      {"FINE THANKS", "FINE THANKS|NO|YES|Q|A||interface_s"},
  };
  for (const auto& [phrase, row] : kept) {
    SCOPED_TRACE(phrase.toStdString());
    Input(phrase);
    SaveInputContext(core);
    EXPECT_EQ(Text(UserRow()), row.toStdString());
  }
  EXPECT_EQ(Column("SELECT COUNT(*) FROM lastphrase_user"), QStringList({"1"}));
}

TEST_F(DialogueRecordsTest, ATeacherIsANormalUserAgainAfterHisNextOtherInput) {
  Input("HELLO");
  UpdateTeacherStatus(core);
  EXPECT_EQ(Text(UserRow()),
            "ZODOZADE MERIDANE|NO|NO|ZODOZADE|MERIDANE|ZODOZADE MERIDANE|interface_s");

  Sql("UPDATE lastphrase_user SET teacher = 'YES', contextual = '', mmas_question = 'HI', "
      "mmas_answer = ' HELLO '");
  Input("# HELLO AGAIN");
  UpdateTeacherStatus(core);
  EXPECT_EQ(Column("SELECT teacher FROM lastphrase_user"), QStringList({"YES"}));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Users al statuss set as: Teacher."));

  Input("THANKS");
  UpdateTeacherStatus(core);
  EXPECT_EQ(Text(UserRow()), "ZODOZADE MERIDANE|NO|NO|HI| HELLO |ZODOZADE MERIDANE|interface_s");
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Users al status set as: Normal user."));
}

// The user's own last phrase again is answered one time in two; the bot's last phrase said back
// three times in four. Each answer saves the input as the user's context.
TEST_F(DialogueRecordsTest, RepeatingHimselfOrTheBotIsAnsweredByChance) {
  Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES ('al', ' HELLO , HOW ARE YOU ? [SYSMSG]')");
  const auto repeated = [&](const QString& phrase, const QString& event) {
    Sql("DELETE FROM lastphrase_user");
    Sql("INSERT INTO lastphrase_user (user, phrase) VALUES ('al', 'SAME AGAIN')");
    core.state.UserVariables.clear();
    Input(phrase);
    DetectUserRepetition(core);
    if (core.state.RepetitionState == 0) return false;
    EXPECT_EQ(core.state.RepetitionState, 1);
    EXPECT_EQ(core.state.Answered, 1);
    EXPECT_EQ(core.state.EventName, event);
    EXPECT_TRUE(core.state.ResponseText.endsWith(" [SYSMSG]"));
    EXPECT_EQ(Column("SELECT phrase FROM lastphrase_user"), QStringList({phrase.toUpper()}));
    return true;
  };
  EXPECT_TRUE(SeenBothWays([&] { return repeated("same again", "On User Repeated Himself"); }));
  EXPECT_TRUE(SeenBothWays([&] { return repeated("HELLO! HOW ARE YOU", "On User Repeated A.I."); }));
}

TEST_F(DialogueRecordsTest, RepetitionsAreNotCheckedWhereTheyAreAllowed) {
  Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES ('al', 'SAME AGAIN')");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    InputFrom kind;
  };
  const Case cases[] = {
      {"a channel message", [] {}, InputFrom::Channel},
      {"a teacher", [&] { Sql("UPDATE lastphrase_user SET teacher = 'YES'"); }, InputFrom::Private},
      {"the owner while admin repetitions are ignored",
       [&] {
         core.state.PrivilegeLevel = 1;
         core.settings.SetBox("CheckBox49", true);
       },
       InputFrom::Private},
      {"a user in training mode",
       [&] {
         core.settings.SetBox("CheckBox22", true);
         Sql("INSERT INTO users_options (user, ease_teaching) VALUES ('al', 'YES')");
       },
       InputFrom::Private},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("DELETE FROM lastphrase_user");
    Sql("DELETE FROM users_options");
    Sql("INSERT INTO lastphrase_user (user, phrase) VALUES ('al', 'SAME AGAIN')");
    core.settings.SetBox("CheckBox49", false);
    core.settings.SetBox("CheckBox22", false);
    // Said to and by the bot, so that a check that ran would answer at least one time in four.
    for (int round = 0; round < 20; ++round) {
      Input("SAME AGAIN", c.kind);
      c.arrange();
      DetectUserRepetition(core);
      ASSERT_EQ(core.state.RepetitionState, 0);
      ASSERT_EQ(core.state.Answered, 0);
    }
  }
}

// Two repetition events within one block, then silence until the block has passed; the block is
// counted in real minutes, also across the hour. Each saying comes within two minutes of the last.
TEST_F(DialogueRecordsTest, ARepeatingUserIsIgnoredUntilTheBlockHasPassed) {
  core.settings.SetText("HistoryRepeatings", "5");
  struct Step {
    QTime at;
    int state;  // RepetitionState after the history step: 0 no event, 2 ignored
    bool answered;
  };
  const Step steps[] = {
      {QTime(10, 57, 0), 0, false},  // said for the first time
      {QTime(10, 58, 0), 0, true},   // first event
      {QTime(10, 59, 0), 0, true},   // second event: the block runs to 11:04
      {QTime(11, 1, 0), 2, false},
      {QTime(11, 3, 0), 2, false},
      {QTime(11, 4, 30), 2, false},  // the block's last minute
      {QTime(11, 5, 0), 0, true},    // the block has passed
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.toString().toStdString());
    At(step.at);
    core.log.TakeLines();
    Input("SAME AGAIN");
    UpdateDialogueHistory(core);
    EXPECT_EQ(core.state.RepetitionState, step.state);
    EXPECT_EQ(core.state.Answered, step.answered ? 1 : 0);
    if (step.answered) EXPECT_EQ(core.state.EventName, "On User Repeated Himself");
    EXPECT_EQ(core.log.Lines().contains("A.I. > Ignoring user al. User repeating himself."), step.state == 2);
  }
  // The own-repetition check keeps to the same block: its first event after the block ends in
  // silence for the next repetition.
  At(QTime(11, 6, 0));
  Sql("INSERT INTO lastphrase_user (user, phrase) VALUES ('al', 'SAME AGAIN')");
  for (int round = 0; round < 40 && core.state.RepetitionState != 1; ++round) {
    Input("SAME AGAIN");
    DetectUserRepetition(core);
  }
  ASSERT_EQ(core.state.RepetitionState, 1);
  Input("SAME AGAIN");
  DetectUserRepetition(core);
  EXPECT_EQ(core.state.RepetitionState, 2);
}

TEST_F(DialogueRecordsTest, TheHistoryRaisesItsEventsWithinTheTimeout) {
  core.settings.SetText("HistoryTimeout", "30");
  struct Case {
    const char* name;
    QString phrase;
    QTime saidBefore;  // at 09:07 today
    QString event;     // empty: none
    int minutes;
    QString saidBy = "bo";  // the user of the stored row
  };
  const Case cases[] = {
      {"a question after ten minutes", "WHAT TIME IS IT?", QTime(8, 57, 59), "On User Repeated History - Question", 10},
      {"a phrase after twenty", "NICE WEATHER", QTime(8, 47, 0), "On User Repeated History - Standard", 20},
      {"his own within two minutes", "NICE WEATHER", QTime(9, 5, 0), "On User Repeated Himself", 2, "al"},
      {"his own, the key in other letters", "NICE WEATHER", QTime(9, 6, 0), "On User Repeated Himself", 1, "AL"},
      {"another user's within two minutes", "NICE WEATHER", QTime(9, 5, 0), "On User Repeated History - Standard", 2},
      {"another user's question just now", "WHAT TIME IS IT?", QTime(9, 7, 0), "On User Repeated History - Question", 0},
      {"his own after twenty", "NICE WEATHER", QTime(8, 47, 0), "On User Repeated History - Standard", 20, "al"},
      {"at the timeout", "NICE WEATHER", QTime(8, 37, 0), "", 30},
      {"the day before", "NICE WEATHER", QTime(9, 8, 0), "", 1439},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("TRUNCATE TABLE users_history");
    core.state.UserVariables.clear();
    const QString date = c.minutes > 1000 ? "2024.03.04" : "2024.03.05";
    const QString type = c.phrase.endsWith('?') ? "Question" : "Standard";
    Sql("INSERT INTO users_history (user, phrase, type, date_said, time_said, times_said) "
        "VALUES (?, ?, ?, ?, ?, 4)",
        {c.saidBy, c.phrase, type, date, c.saidBefore.toString("HH:mm:ss")});
    Input(c.phrase);
    UpdateDialogueHistory(core);
    EXPECT_EQ(core.state.EventName, c.event);
    // Another user's saying never counts towards this user's repetition block.
    EXPECT_EQ(core.state.UserVariablesFor("al").RepeatBlockMinute != 0, c.event == "On User Repeated Himself");
    EXPECT_EQ(core.state.Answered, c.event.isEmpty() ? 0 : 1);
    EXPECT_EQ(core.state.UserVariablesFor("al").HistMinDif, c.minutes);
    EXPECT_EQ(core.state.UserVariablesFor("al").HistPhrase, c.phrase);
    EXPECT_EQ(Text(HistoryRows()), ("1|al|" + c.phrase + "|" + type + "|2024.03.05|09:07:03|5").toStdString());
  }
}

// Many users greeting in turn: each one after the first meets the history event, none is counted as
// repeating himself or ignored; the one who then says it again himself is.
TEST_F(DialogueRecordsTest, OtherUsersSayingThePhraseIsHistoryNotRepetition) {
  for (int n = 0; n < 10; ++n) {
    const QString nick = "user" + QString::number(n);
    SCOPED_TRACE(nick.toStdString());
    At(QTime(9, 7, 3 + n));
    core.log.TakeLines();
    Input("HELLO EVERYONE", InputFrom::Private, nick);
    UpdateDialogueHistory(core);
    EXPECT_EQ(core.state.RepetitionState, 0);
    EXPECT_EQ(core.state.EventName, n == 0 ? "" : "On User Repeated History - Standard");
    EXPECT_EQ(core.state.UserVariablesFor(nick).RepeatCount, 0);
    EXPECT_FALSE(core.log.Lines().join('\n').contains("Ignoring user"));
  }
  At(QTime(9, 8, 0));
  Input("HELLO EVERYONE", InputFrom::Private, "user9");
  UpdateDialogueHistory(core);
  EXPECT_EQ(core.state.EventName, "On User Repeated Himself");
  EXPECT_EQ(Text(HistoryRows()), "1|user9|HELLO EVERYONE|Standard|2024.03.05|09:08:00|11");
}

// A question answered from the brain is recorded as the stored question; the event replaces the
// answer found.
TEST_F(DialogueRecordsTest, AnAnsweredInputIsRecordedAsTheQuestionThatAnsweredIt) {
  Input("HOW ARE YOU DOING TODAY?");
  core.state.Answered = 1;
  core.state.MatchedFromDatabase = true;
  core.state.MatchedQuestion = "HOW ARE YOU";
  core.state.ResponseText = " FINE ";
  UpdateDialogueHistory(core);
  EXPECT_EQ(Text(HistoryRows()), "1|al|HOW ARE YOU|Question|2024.03.05|09:07:03|1");

  At(QTime(9, 17, 3));
  UpdateDialogueHistory(core);
  EXPECT_EQ(core.state.EventName, "On User Repeated History - Question");
  EXPECT_NE(core.state.ResponseText, " FINE ");
  EXPECT_EQ(core.state.UserVariablesFor("al").HistMinDif, 10);

  // A reply that did not come from the brain leaves the phrase itself (here the dialogue intro).
  Sql("TRUNCATE TABLE users_history");
  Input("GOOD MORNING");
  core.state.Answered = 1;
  core.state.MatchedQuestion = "HOW ARE YOU";
  UpdateDialogueHistory(core);
  EXPECT_EQ(Text(HistoryRows()), "1|al|GOOD MORNING|Standard|2024.03.05|09:17:03|1");
}

TEST_F(DialogueRecordsTest, SomeInputsAreNotRecordedInTheHistory) {
  Sql("INSERT INTO words_context (context_words) VALUES (' WEATHER ')");
  struct Case {
    const char* name;
    QString phrase;
    std::function<void(EngineState&)> flag;
  };
  const Case cases[] = {
      {"taught", "A", [](EngineState& s) { s.Learned = 1; }},
      {"erased", "B", [](EngineState& s) { s.Erased = 1; }},
      {"a pending context choice", "C", [](EngineState& s) { s.KeyEventActive = 1; }},
      {"an empty input", "D", [](EngineState& s) { s.EmptyInputHandled = 1; }},
      {"the bot's nick alone", "E", [](EngineState& s) { s.HighlightHandled = 1; }},
      {"stop lonely talking", "F", [](EngineState& s) { s.StopLonelyHandled = 1; }},
      {"stop the answer", "G", [](EngineState& s) { s.StopMmasHandled = 1; }},
      {"the converter", "H", [](EngineState& s) { s.ConverterHandled = 1; }},
      {"a repetition event", "I", [](EngineState& s) { s.RepetitionState = 1; }},
      {"an ignored repetition", "J", [](EngineState& s) { s.RepetitionState = 2; }},
      {"contextual", "WEATHER " + PhraseToken::ContextLink + " NICE", [](EngineState&) {}},
      {"contextual back", "NICE " + PhraseToken::ContextBack + " WEATHER", [](EngineState&) {}},
      {"a context keyword", "weather", [](EngineState&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input(c.phrase);
    c.flag(core.state);
    UpdateDialogueHistory(core);
  }
  EXPECT_EQ(Text(HistoryRows()), "");
}

// A stored moment that is no date cannot fail every later saying of its phrase: it counts as long
// ago, and the row is set right.
TEST_F(DialogueRecordsTest, ABrokenStoredMomentIsMendedWithoutAnEvent) {
  Sql("INSERT INTO users_history (user, phrase, type, date_said, time_said, times_said) "
      "VALUES ('bo', 'NICE WEATHER', 'Standard', 'yesterday', '9 o''clock', 2)");
  Input("NICE WEATHER");
  UpdateDialogueHistory(core);
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_EQ(Text(HistoryRows()), "1|al|NICE WEATHER|Standard|2024.03.05|09:07:03|3");
}

TEST_F(DialogueRecordsTest, StoredDatesAndTimesSplitIntoNumbers) {
  const StoredDate date = SplitStoredDate("2024.03.05");
  EXPECT_TRUE(date.valid);
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.day, 5);
  const StoredTime time = SplitStoredTime("09:07:59");
  EXPECT_TRUE(time.valid);
  EXPECT_EQ(time.hour, 9);
  EXPECT_EQ(time.minute, 7);
  EXPECT_TRUE(SplitStoredTime("23:15").valid);
  for (const char* bad : {"", "2024-03-05", "2024.03", "year.03.05"}) EXPECT_FALSE(SplitStoredDate(bad).valid) << bad;
  for (const char* bad : {"", "0907", "nine:07"}) EXPECT_FALSE(SplitStoredTime(bad).valid) << bad;
}

TEST_F(DialogueRecordsTest, AnUnansweredPhraseIsKeptOnceWithItsLastSpeaker) {
  Input("WHAT IS A QUASAR?");
  SaveUnsolvedPhrase(core);
  EXPECT_EQ(Text(UnsolvedRows()), "1|al|WHAT IS A QUASAR?|2024.03.05|09:07:03");

  At(QTime(9, 30, 0));
  Input("what is a quasar?", InputFrom::Private, "bo");
  SaveUnsolvedPhrase(core);
  EXPECT_EQ(Text(UnsolvedRows()), "1|bo|WHAT IS A QUASAR?|2024.03.05|09:30:00");

  struct Case {
    const char* name;
    QString phrase;
    bool nickRemoved;
  };
  const Case skipped[] = {
      {"empty", "", false},
      {"a blank", " ", false},
      {"about an online user", "IS HERE", true},
      {"contextual", "WEATHER " + PhraseToken::ContextLink + " NICE", false},
      {"contextual back", "NICE " + PhraseToken::ContextBack + " WEATHER", false},
  };
  for (const Case& c : skipped) {
    SCOPED_TRACE(c.name);
    Input(c.phrase);
    core.state.NickRemoved = c.nickRemoved ? 1 : 0;
    SaveUnsolvedPhrase(core);
  }
  EXPECT_EQ(Text(UnsolvedRows()), "1|bo|WHAT IS A QUASAR?|2024.03.05|09:30:00");
}

}  // namespace
