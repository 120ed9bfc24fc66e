// The special inputs on the private brain: the credits phrases, an empty input, an input that only
// named the bot, and the in-dialogue commands with their gates and events.

#include "core/phrase_tokens.h"
#include "brain/answer_queue_store.h"
#include "dialogue/special_inputs.h"
#include "dialogue_test_support.h"
#include "core/user_key.h"

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

constexpr const char* kIrcHost = "user@host.example";

class SpecialInputsTest : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    if (HasFatalFailure()) return;
    core.settings.SetText("inickname", "MeridaneBOT");
    core.settings.SetText("ownersnick", "boss");
    core.settings.SetBox("CheckBox23", false);  // no dialogue intro in place of the events
  }

  // The current input as a pass holds it when the stage runs; level as the privilege lookup left it.
  void Input(const QString& phrase, InputFrom kind = InputFrom::Private, const QString& nick = "al",
             int level = 0) {
    EngineState& s = core.state;
    static_cast<PassFlags&>(s) = PassFlags{};
    s.Input.InputKind = kind;
    s.Input.UserNick = nick;
    s.CurrentUserKey = nick;
    s.Input.ReplyTarget = kind == InputFrom::Channel || kind == InputFrom::ChannelNamingBot ? "#chan" : nick;
    s.Input.IsPrivateInput = kind == InputFrom::Private || kind == InputFrom::Local ? 1 : 0;
    s.Input.Highlighted = kind == InputFrom::ChannelNamingBot ? 1 : 0;
    s.InputPhrase = phrase;
    s.InterfaceTable = "interface_s";
    s.PrivilegeLevel = level;
    s.EventName.clear();
    s.ResponseText.clear();
    s.MmasQueue.clear();
  }

  // A stored privilege for the address the tests' IRC messages come from.
  void Privilege(const QString& nick, const QString& type) {
    Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, ?, ?)", {nick, kIrcHost, type});
  }

  QStringList MmasRows() {
    return Column("SELECT CONCAT_WS('|', `index`, user, phrase, finished, original, total) FROM mmas "
                  "ORDER BY `index`");
  }
};

// The three phrases, whatever case they were typed in, are answered with the credits over several
// lines; anything else is not, and an ignored user is not answered at all.
TEST_F(SpecialInputsTest, TheCreditsPhrasesAreAnsweredWithTheCreditsLines) {
  Privilege("shh", "IGNORED");
  struct Case {
    const char* name;
    const char* nick;
    const char* text;
    bool credits;
  } cases[] = {
      {"first phrase", "al", "PLAXWINBORKUTHEMYF", true},
      {"typed in lower case", "bo", "864209pluwenmoskar", true},
      {"third phrase", "cy", "PLUWENMOSKAR864209", true},
      {"with more around it", "di", "PLAXWINBORKUTHEMYF please", false},
      {"an ignored user", "shh", "PLAXWINBORKUTHEMYF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core.state.MmasQueue.clear();
    Receive(InputFrom::Private, c.nick, c.text);
    NLPtimerTimer(core);
    EXPECT_EQ(core.state.CreditsAnswered, c.credits ? 1 : 0);
    const QStringList row =
        Column("SELECT CONCAT_WS('|', original, total) FROM mmas WHERE user = ?", {QString(c.nick)});
    if (c.credits)
      EXPECT_EQ(row, QStringList{CreditsAnswer() + "|5"});
    else if (QString(c.nick) == "shh")
      EXPECT_TRUE(row.isEmpty());
    else
      EXPECT_NE(row, QStringList{CreditsAnswer() + "|5"});
  }
}

TEST_F(SpecialInputsTest, AnEmptyInputIsAnsweredOnlyWhenMeantForTheBot) {
  struct Case {
    const char* name;
    QString phrase;
    InputFrom kind;
    bool handled;
    bool warned;
  } cases[] = {
      {"private and empty", "", InputFrom::Private, true, true},
      {"naming the bot and empty", "", InputFrom::ChannelNamingBot, true, true},
      {"channel message and empty", "", InputFrom::Channel, false, true},
      {"private with words", "HELLO", InputFrom::Private, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core.log.TakeLines();
    Input(c.phrase, c.kind);
    HandleEmptyInput(core);
    EXPECT_EQ(core.state.EmptyInputHandled, c.handled ? 1 : 0);
    EXPECT_EQ(core.state.Answered, c.handled ? 1 : 0);
    EXPECT_EQ(core.state.EventName, c.handled ? "On Unknown User Input" : "");
    EXPECT_EQ(core.log.Lines().contains("A.I. > Warning! Empty input string."), c.warned);
  }
}

// A channel message that only named the bot is met with its event and, with Intelligent Mode's
// options on, starts the channel's highlight clock; a private "highlighted" is only a word.
TEST_F(SpecialInputsTest, OnlyNamingTheBotIsAnsweredAndStampsTheChannel) {
  core.settings.SetBox("CheckBox5", true);
  core.settings.SetBox("CheckBox52", true);
  Receive(InputFrom::ChannelNamingBot, "al", "MeridaneBOT");
  NLPtimerTimer(core);
  EXPECT_EQ(core.state.HighlightHandled, 1);
  EXPECT_EQ(core.state.EventName, "On A.I. Highlighted");
  ASSERT_EQ(core.state.HighlightTimes.size(), 1);
  EXPECT_EQ(core.state.HighlightTimes[0].Channel, "#chan");
  EXPECT_EQ(QTime(core.state.HighlightTimes[0].Hour, core.state.HighlightTimes[0].Minute,
                  core.state.HighlightTimes[0].Second),
            QTime(9, 7, 3));

  Input("HIGHLIGHTED", InputFrom::Private);
  HandleHighlightOnly(core);
  EXPECT_EQ(core.state.HighlightHandled, 0);

  core.state.HighlightTimes.clear();
  core.settings.SetBox("CheckBox52", false);
  Input("HIGHLIGHTED", InputFrom::ChannelNamingBot);
  HandleHighlightOnly(core);
  EXPECT_EQ(core.state.HighlightHandled, 1);
  EXPECT_TRUE(core.state.HighlightTimes.isEmpty());
}

// Who taught the bot's last answer: the asking teacher himself, a name kept secret from everyone
// but the owner's nick, the name itself, or nobody (an event message, or nothing said yet).
TEST_F(SpecialInputsTest, AnswerOwnerNamesTheTeacherOfTheLastAnswer) {
  Sql("INSERT INTO interface_s (question, answer, owner) VALUES ('%HI%', ' HELLO THERE ! ', 'tSPCUNDRSMBLea')");
  Sql("INSERT INTO interface_q (question, answer, owner) VALUES ('%READY%', ' ARE YOU SURE ? ', 'quin')");
  Sql("INSERT INTO interface_s (question, answer, owner) VALUES ('%YO%', ' YO ! ', '')");
  struct Case {
    const char* name;
    const char* nick;
    QString lastPhrase;  // the user's lastphrase_ai phrase; empty: no row
    bool coverTeachers;
    const char* event;
    QString owner;  // the [answerowner] value kept for the user
    const char* logLine;
  } cases[] = {
      {"the teacher asks", "t_ea", " HELLO THERE ! ", true, "On Answer Owner - You Owner", "tSPCUNDRSMBLea",
       "A.I. > Owners nickname: tSPCUNDRSMBLea"},
      {"someone else, covered", "al", " HELLO THERE ! ", true, "On Answer Owner - Secret Info",
       "tSPCUNDRSMBLea", "A.I. > Owners nickname: tSPCUNDRSMBLea"},
      {"the owner's nick, covered", "boss", " HELLO THERE ! ", true, "On Answer Owner - Owner Is",
       "tSPCUNDRSMBLea", "A.I. > Owners nickname: tSPCUNDRSMBLea"},
      {"the owner's nick in another letter case, covered", "BOSS", " HELLO THERE ! ", true,
       "On Answer Owner - Owner Is", "tSPCUNDRSMBLea", "A.I. > Owners nickname: tSPCUNDRSMBLea"},
      {"someone else, not covered", "al", " HELLO THERE ! ", false, "On Answer Owner - Owner Is",
       "tSPCUNDRSMBLea", "A.I. > Owners nickname: tSPCUNDRSMBLea"},
      {"a question's answer as the queue keeps it", "al", " ARE YOU SURE? ", false,
       "On Answer Owner - Owner Is", "quin", "A.I. > Answer owners nickname: quin"},
      {"an event message", "al", " HMM . [SYSMSG]", false, "On Answer Owner - System Owner", "Unknown",
       "A.I. > Can`t get owners nickname for answer."},
      {"a row without a teacher", "al", " YO ! ", false, "On Answer Owner - System Owner", "Unknown",
       "A.I. > Can`t get owners nickname for answer."},
      {"nothing said yet", "al", "", false, "On Answer Owner - System Owner", "Unknown",
       "A.I. > Can`t get owners nickname for answer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = EncodeUserKey(c.nick);
    Sql("DELETE FROM lastphrase_ai");
    if (!c.lastPhrase.isEmpty()) Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES (?, ?)", {key, c.lastPhrase});
    core.settings.SetBox("CheckBox11", c.coverTeachers);
    core.log.TakeLines();
    Input("[ANSWEROWNER]", InputFrom::Private, c.nick);
    core.state.CurrentUserKey = key;
    HandleAnswerOwner(core);
    EXPECT_EQ(core.state.AnswerOwnerHandled, 1);
    EXPECT_EQ(core.state.Answered, 1);
    EXPECT_EQ(core.state.EventName, c.event);
    EXPECT_EQ(core.state.UserVariablesFor(c.nick).AnswerOwner, c.owner);
    EXPECT_TRUE(core.log.Lines().contains(c.logLine)) << Text(core.log.Lines());
  }
}

TEST_F(SpecialInputsTest, AnswerOwnerIsNoCommandInsideTeachingAndLeavesUnknownForOtherInputs) {
  Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES ('al', ' HELLO THERE ! ')");
  for (const QString phrase : {"# WHO [ANSWEROWNER]", "WHO = [ANSWEROWNER]", "WHO <> [ANSWEROWNER]", "HELLO"}) {
    SCOPED_TRACE(phrase.toStdString());
    core.state.UserVariablesFor("al").AnswerOwner = "someone";
    Input(phrase);
    HandleAnswerOwner(core);
    EXPECT_EQ(core.state.AnswerOwnerHandled, 0);
    EXPECT_EQ(core.state.Answered, 0);
    EXPECT_EQ(core.state.UserVariablesFor("al").AnswerOwner, "Unknown");
  }
}

// "[STOPMAS]" drops the rest of the user's running answer (the row keeps its index) and answers
// at once; without a running answer it still answers; inside a contextual phrase it is no command.
TEST_F(SpecialInputsTest, StopMmasDropsTheRestOfTheRunningAnswer) {
  Sql("INSERT INTO mmas (user, phrase, finished, original, channel, total, type) "
      "VALUES ('al', 'THREE#FOUR#', 'NO', 'ONE # TWO # THREE # FOUR', 'al', 4, 3)");
  const QString index = Column("SELECT `index` FROM mmas")[0];

  Input("PLEASE [STOPMAS]");
  HandleStopMmas(core);
  EXPECT_EQ(core.state.StopMmasHandled, 1);
  EXPECT_EQ(core.state.Answered, 1);
  EXPECT_EQ(core.state.EventName, "On Stop MMAS");
  // The stop message has taken the row over: nothing of the old answer is left to send.
  const QString reply = core.state.ResponseText;
  EXPECT_EQ(Text(MmasRows()), (index + "|al|" + reply + "#|NO|" + reply + "|1").toStdString());
  EXPECT_TRUE(core.state.MmasQueue.isEmpty());

  Sql("DELETE FROM mmas");
  Input("[STOPMAS]", InputFrom::Private, "bo");
  HandleStopMmas(core);
  EXPECT_EQ(core.state.StopMmasHandled, 1);
  EXPECT_EQ(Column("SELECT user FROM mmas"), QStringList{"bo"});

  Sql("DELETE FROM mmas");
  Input("WHY " + PhraseToken::ContextLink + " [STOPMAS] NOW");
  HandleStopMmas(core);
  EXPECT_EQ(core.state.StopMmasHandled, 0);
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_TRUE(MmasRows().isEmpty());
}

TEST_F(SpecialInputsTest, StopLonelyTakesTheUserOffTheListAndAnswers) {
  core.state.LonelyTimers = {TLTimers{InputFrom::Private, "bo", "bo", "09:00:00"},
                             TLTimers{InputFrom::Private, "al", "al", "09:00:00"}};
  Input("[STOPLONELY] THANKS");
  HandleStopLonely(core);
  EXPECT_EQ(core.state.StopLonelyHandled, 1);
  EXPECT_EQ(core.state.EventName, "On Stop Lonely");
  ASSERT_EQ(core.state.LonelyTimers.size(), 1);
  EXPECT_EQ(core.state.LonelyTimers[0].UserKey, "bo");
  EXPECT_EQ(Column("SELECT user FROM mmas"), QStringList{"al"});

  // The pass asks it only of input meant for the bot.
  core.state.LonelyTimers.append(TLTimers{InputFrom::Channel, "#chan", "cy", "09:00:00"});
  Receive(InputFrom::Channel, "cy", "[stoplonely]");
  NLPtimerTimer(core);
  EXPECT_EQ(core.state.StopLonelyHandled, 0);
  EXPECT_EQ(core.state.LonelyTimers.size(), 2);
}

// Owners, co-owners, super moderators and moderators flip the saved option, basic users do not; the
// command also takes them off the Lonely Talking list.
TEST_F(SpecialInputsTest, TheConverterCommandsSwitchTheOptionForModeratorsAndAbove) {
  struct Case {
    const char* name;
    int level;
    const char* phrase;
    bool acted;
    bool keepLetters;  // CheckBox32 afterwards (it starts the other way)
    const char* event;
  } cases[] = {
      {"basic user", 0, "[DISABLECONVERTER]", false, false, ""},
      {"owner disables", 1, "[DISABLECONVERTER]", true, true, "On Macron Command Disable"},
      {"super moderator enables", 2, "[ENABLECONVERTER] PLEASE", true, false, "On Macron Command Enable"},
      {"basic moderator disables", 3, "[DISABLECONVERTER]", true, true, "On Macron Command Disable"},
      {"temporary moderator enables", 3, "[ENABLECONVERTER]", true, false, "On Macron Command Enable"},
      {"ignored", 4, "[ENABLECONVERTER]", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool before = QString(c.phrase).contains("[ENABLE");
    core.settings.SetBox("CheckBox32", before);
    core.state.LonelyTimers = {TLTimers{InputFrom::Private, "al", "al", "09:00:00"}};
    Input(c.phrase, InputFrom::Private, "al", c.level);
    HandleConverterCommand(core);
    EXPECT_EQ(core.state.ConverterHandled, c.acted ? 1 : 0);
    EXPECT_EQ(core.state.Answered, c.acted ? 1 : 0);
    EXPECT_EQ(core.settings.Box("CheckBox32"), c.keepLetters);
    EXPECT_EQ(core.state.EventName, c.event);
    EXPECT_EQ(core.state.LonelyTimers.isEmpty(), c.acted);
  }
}

// Through the whole pass: a data teacher's "[ADMEXPAND]" to the bot turns a one-word question
// into the form Advanced Data Matching takes; nobody else changes a stored question with it.
TEST_F(SpecialInputsTest, AdmExpandRewritesAOneWordQuestionForDataTeachersOnly) {
  Privilege("boss", "OWNER");
  Privilege("sup", "SUPER MODERATOR");
  Privilege("mod", "BASIC MODERATOR");
  struct Case {
    const char* name;
    const char* nick;
    InputFrom kind;
    const char* text;
    bool dataTeaching;
    const char* event;  // empty: the command is not taken
    const char* question;
  } cases[] = {
      {"owner, one word", "boss", InputFrom::Private, "hello [admexpand]", true, "On ADM - Expand Question", "%%HELLO%%"},
      {"owner, naming the bot", "boss", InputFrom::ChannelNamingBot, "MeridaneBOT: hello [ADMEXPAND]", true, "On ADM - Expand Question",
       "%%HELLO%%"},
      {"super moderator", "sup", InputFrom::Private, "hello [admexpand]", true, "On ADM - Expand Question", "%%HELLO%%"},
      {"owner, several words", "boss", InputFrom::Private, "how are you [admexpand]", true, "On ADM - Expand Error", "%HELLO%"},
      {"owner, nothing to expand", "boss", InputFrom::Private, "goodbye [admexpand]", true, "On ADM - Expand Error", "%HELLO%"},
      {"basic user", "al", InputFrom::Private, "hello [admexpand]", true, "", "%HELLO%"},
      {"moderator", "mod", InputFrom::Private, "hello [admexpand]", true, "", "%HELLO%"},
      {"data teaching off", "boss", InputFrom::Private, "hello [admexpand]", false, "", "%HELLO%"},
      {"owner, channel message", "boss", InputFrom::Channel, "hello [admexpand]", true, "", "%HELLO%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("DELETE FROM interface_s");
    Sql("DELETE FROM users_history");
    Sql("INSERT INTO interface_s (question, answer, owner) VALUES ('%HELLO%', ' HI ! ', 'boss')");
    core.settings.SetBox("CheckBox2", c.dataTeaching);
    Receive(c.kind, c.nick, c.text);
    NLPtimerTimer(core);
    EXPECT_EQ(core.state.AdmExpandHandled, QString(c.event).isEmpty() ? 0 : 1);
    if (!QString(c.event).isEmpty()) {
      EXPECT_EQ(core.state.EventName, c.event);
    }
    EXPECT_EQ(Column("SELECT question FROM interface_s"), QStringList{c.question});
  }
}

}  // namespace
