// The local chat end to end on the private brain: the owner's line goes through the input queue,
// the dialogue pass and the answer queue, with every handler on its timer, and the prepared answer
// comes back into the chat window.

#include "console/local_input.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "irc/irc_supervision.h"
#include "platform/log_sink.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/event_wait.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>

namespace {

// Lines as one text that a failure message shows readably.
std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

class LocalConversationTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    QDir(Paths::LogsDir()).removeRecursively();
    TimeSource::SetScale(0.01);
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    LogSink::SetSink([this](const QString& line) { reported << line; });
    core.timers.Configure(false);
    core.settings.SetText("ownersnick", "Owner");
    core.settings.SetText("inickname", "MeridaneBOT");
    // A new user's first input would be met with the dialogue intro instead of the unknown answer.
    core.settings.SetBox("CheckBox23", false);
    core.chatWindow = [this](const QString& line) { chat << line; };
    InstallDialogueDriverHandlers(core);
    InstallMultiLineAnsweringHandlers(core);
    InstallIrcConnectionHandlers(core);
    InstallIrcEventHandlers(core);
  }

  void TearDown() override {
    for (QTimer* timer : {&core.timers.NLPtimer, &core.timers.MultiLineAnswering, &core.timers.MMASStarter,
                          &core.timers.LonelyTimer, &core.timers.Iconic})
      timer->stop();
    LogSink::SetSink({});
    TimeSource::SetNowForTests({});
    TimeSource::SetScale(0);
    CoreTest::TearDown();
  }

  // One English and one Latvian text for an event, in the editor's stored form.
  void OnlyMessages(const QString& event, const QString& english, const QString& latvian = " nezinu . ") {
    Sql("DELETE FROM system_messages WHERE event_name IN (?, ?)", {event, event + "_en"});
    Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, 'en', ?), "
        "(?, 'lv', ?)",
        {event + "_en", english, event, latvian});
  }

  // Every input processed and every answer sent, the engine's timers at rest.
  bool Idle() {
    const EngineState& s = core.state;
    return s.InputQueue.isEmpty() && s.MmasQueue.isEmpty() && !core.timers.NLPtimer.isActive() &&
           !core.timers.MultiLineAnswering.isActive() && !core.timers.MMASStarter.isActive() &&
           !LineBeingTyped(core) && Column("SELECT user FROM mmas WHERE finished = 'NO'").isEmpty();
  }

  // The owner types a line; the test waits until it is answered.
  void Say(const QString& text) {
    SubmitLocalInput(core, text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Idle(); }, 20000)) << text.toStdString();
  }

  // The bot's lines in the chat window, without their clock.
  QStringList Answers() const {
    QStringList answers;
    for (const QString& line : chat)
      if (line.section(" > ", 1, 1) == "MeridaneBOT") answers << line.section(" > ", 1);
    return answers;
  }

  static QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QStringList Errors() const { return reported.filter("Error in "); }

  QStringList chat;
  QStringList reported;
};

// Each unknown input raises the owner's unknown level by one; questions and phrases have their own
// series of event messages; the English one is said, prepared for the chat window.
TEST_F(LocalConversationTest, UnknownInputsAreMetWithTheirEventMessagesAtRisingLevels) {
  OnlyMessages("On Unknown Answer - Standard Level 1", " hmm , i see . ");
  OnlyMessages("On Unknown Answer - Question Level 2", " still no idea , sorry ! ");
  OnlyMessages("On Unknown Answer - Standard Level 3", " you lost me there . ");
  struct Step {
    QString input;
    QString shown;   // the chat window line after the clock
    QString logged;  // the NLP log's record of the step
  } steps[] = {
      {"hello there", "MeridaneBOT > Owner : Hmm, i see.",
       "System received: hello there | System response: hmm, i see . [sysmsg]"},
      {"what is this?", "MeridaneBOT > Owner : Still no idea, sorry!",
       "System received: what is this | System response: still no idea, sorry! [sysmsg]"},
      {"blah blah", "MeridaneBOT > Owner : You lost me there.",
       "System received: blah blah | System response: you lost me there . [sysmsg]"},
  };
  QStringList shown;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.input.toStdString());
    Say(step.input);
    shown << step.shown;
    EXPECT_EQ(Text(Answers()), Text(shown));
    EXPECT_TRUE(ReadText(Paths::NlpLogDir() + "/Owner.log").contains(step.logged))
        << ReadText(Paths::NlpLogDir() + "/Owner.log").toStdString();
  }
  EXPECT_EQ(Text(Column("SELECT CONCAT_WS(',', unanswered, answered, unknowns) FROM lastphrase_ai "
                        "WHERE user = ?",
                        {"Owner"})),
            "3,0,3");
  EXPECT_EQ(Text(chat.filter("SYSMSG", Qt::CaseInsensitive)), "");
  EXPECT_EQ(Text(Errors()), "");
}

// The second line comes before the first is taken from the queue: both are echoed, the owner's
// second input is refused while his first waits, and one answer comes back.
TEST_F(LocalConversationTest, TwoLinesTypedWithinOneTickAreBothShownAndOneIsAnswered) {
  OnlyMessages("On Unknown Answer - Standard Level 1", " hmm , i see . ");
  EXPECT_TRUE(SubmitLocalInput(core, "first line").queued);
  EXPECT_FALSE(SubmitLocalInput(core, "second line").queued);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Idle(); }, 20000));

  ASSERT_EQ(chat.size(), 3) << chat.join('\n').toStdString();
  EXPECT_TRUE(chat[0].endsWith(" > Owner : first line"));
  EXPECT_TRUE(chat[1].endsWith(" > Owner : second line"));
  EXPECT_EQ(Text(Answers()), "MeridaneBOT > Owner : Hmm, i see.");
  EXPECT_EQ(Text(core.log.Lines().filter("A.I. > NLP (Natural Language Processing) preparing process: ")),
            "A.I. > NLP (Natural Language Processing) preparing process: 1\n"
            "A.I. > NLP (Natural Language Processing) preparing process: 2");
  EXPECT_EQ(core.state.NlpCount, 1);
  EXPECT_TRUE(ReadText(Paths::NlpLogDir() + "/Owner.log").contains("System received: first line"));
  EXPECT_FALSE(ReadText(Paths::NlpLogDir() + "/Owner.log").contains("second line"));
}

// A taught answer, found by the answer search, reaches the chat window prepared; inputs holding
// pattern signs of the server's matching are taken literally and the conversation goes on.
TEST_F(LocalConversationTest, ATaughtQuestionIsAnsweredAndPatternSignsBreakNothing) {
  Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%HI%', ' HELLO , HOW ARE YOU ? ', 'TEACHER')");
  OnlyMessages("On Unknown Answer - Standard Level 1", " hmm , i see . ");
  // The owner says "hi" again within the minute: his repetitions are not held against him here.
  core.settings.SetBox("CheckBox49", true);
  core.settings.SetFlag("HistRepeatingIgnored", true);
  // Each answered input takes the unknown level down again.
  const struct {
    QString input;
    QString answer;
  } steps[] = {
      {"hi", "MeridaneBOT > Owner : Hello, how are you?"},
      {"look at http://x.y/a(b", "MeridaneBOT > Owner : Hmm, i see."},
      {"hi", "MeridaneBOT > Owner : Hello, how are you?"},
      {"a_b", "MeridaneBOT > Owner : Hmm, i see."},
      {"hi", "MeridaneBOT > Owner : Hello, how are you?"},
  };
  QStringList answers;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.input.toStdString());
    Say(step.input);
    answers << step.answer;
    EXPECT_EQ(Text(Answers()), Text(answers));
  }
  EXPECT_EQ(Text(Errors()), "");
  EXPECT_TRUE(ReadText(Paths::NlpLogDir() + "/Owner.log")
                  .contains("System received: hi | System response: hello, how are you?"));
}

// The owner's local lines are never held back by the answers that wait: six lines typed one after
// the other, each as soon as the one before has left the queue, are all answered in full.
TEST_F(LocalConversationTest, EveryLocalLineIsAnsweredWhileEarlierAnswersWait) {
  const QStringList words{"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
  for (const QString& word : words) {
    const QString upper = word.toUpper();
    Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
        "VALUES ('Normal', 'Morning', 'DEFAULT', ?, ?, 'TEACHER')",
        {"%" + upper + "%", " " + upper + " ONE # " + upper + " TWO # " + upper + " THREE # " + upper + " FOUR "});
  }
  for (const QString& word : words) {
    EXPECT_TRUE(SubmitLocalInput(core, word).queued) << word.toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.InputQueue.isEmpty(); }, 20000));
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return Idle(); }, 30000));
  for (const QString& word : words)
    EXPECT_EQ(Answers().filter(word + " four", Qt::CaseInsensitive).size(), 1) << Text(Answers());
  EXPECT_EQ(Text(core.log.Lines().filter("inputs waiting")), "");
  EXPECT_EQ(Text(Errors()), "");
}

// The words rows use to mark a context, typed by the owner: the console names them, the engine
// takes them as plain text with a doubled second character, and no stored context answers them.
// The tokens that stand for a nick's characters stay the text they are, no bracketed command. What
// is taught on such an input is an ordinary response, stored and answered as plain text.
TEST_F(LocalConversationTest, TypedReservedWordsStayPlainText) {
  Sql("INSERT INTO words_context (context_words) VALUES (' WHY ')");
  Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) VALUES "
      "('Normal', 'Morning', 'DEFAULT', '%WHY%0Y1Z0X1Y%I%LIKE%CARS%', ' A STORED CONTEXT ', 'TEACHER'), "
      "('Normal', 'Morning', 'DEFAULT', '%HI%', ' HELLO ', 'TEACHER')");
  const QString line = "A.I. > Reserved word(s) in the input taken as plain text: ";
  struct Case {
    QString typed;
    QString named;   // the console line's list, empty for none
    QString phrase;  // the user's last phrase as stored
  } cases[] = {
      {"why 0Y1Z0X1Y i like cars", "\"0Y1Z0X1Y\"", "WHY 0YY1Z0X1Y I LIKE CARS"},
      // The two words overlapping.
      {"why 0y1z0x1y0Z1X0Y", "\"0Y1Z0X1Y\", \"1Y0Z1X0Y\"", "WHY 0YY1Z0X1YY0Z1X0Y"},
      {"spclftbrcktstopmasspcrgtbrckt", "", "SPCLFTBRCKTSTOPMASSPCRGTBRCKT"},
      {"say SPCBRACKETS", "", "SAY SPCBRACKETS"},
      {"why 0YY1Z0X1Y", "", "WHY 0YY1Z0X1Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    chat.clear();
    core.log.TakeLines();
    Say(c.typed);
    EXPECT_EQ(core.log.Lines().filter(line).join('\n'), c.named.isEmpty() ? "" : line + c.named + ".");
    EXPECT_EQ(Column("SELECT phrase FROM lastphrase_user WHERE user = 'Owner'"), QStringList{c.phrase});
    EXPECT_TRUE(chat.first().endsWith(" > Owner : " + c.typed)) << "the chat window shows the line as typed";
    EXPECT_TRUE(core.state.EventName.startsWith("On Unknown Answer - Standard Level")) << core.state.EventName.toStdString();
    EXPECT_EQ(core.state.ContextKeywordFound, 0);
  }

  // Taught on such an input, a response is no contextual one: no choice is asked for, and the
  // question is stored and found as the plain text it is.
  core.settings.SetBox("CheckBox49", true);
  core.settings.SetFlag("HistRepeatingIgnored", true);
  Say("why 0Y1Z0X1Y i like cars");
  Say("#a plain answer");
  EXPECT_EQ(core.state.EventName, "On Manual Learning - Response - success");
  EXPECT_EQ(Column("SELECT question FROM interface_s WHERE answer = ' A PLAIN ANSWER '"),
            QStringList{"%WHY%0YY1Z0X1Y%I%LIKE%CARS%"});
  chat.clear();
  Say("why 0Y1Z0X1Y i like cars");
  EXPECT_EQ(Text(Answers()), "MeridaneBOT > Owner : A plain answer.");
  EXPECT_EQ(Text(Errors()), "");
}

// Whatever a conversation stores, nothing of the engine's own stand-ins reaches a row: operators,
// punctuation, bracket pairs, further links and the context's markers, which rows spell as words.
TEST_F(LocalConversationTest, NoStandInOfTheEngineReachesARow) {
  Sql("INSERT INTO words_context (context_words) VALUES (' WHY ')");
  Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%HI%', ' HELLO , HOW ARE YOU ? ', 'TEACHER')");
  for (const QString& typed :
       {"hi", "why?", "#because, it is [fun]! = yes <> no >> << ##", "a", "hi", "why", "b",
        "see http://a.b/c, http://d.e/f and www.x.y [x] [y z]!", "#well ## done", "a = b", "x <> y",
        ">> why not", "<< why not", "why"})
    Say(typed);
  QStringList holding;
  bool spelt = false;
  for (const QString& table : Column("SHOW TABLES")) {
    const QStringList columns = Column("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                       "TABLE_SCHEMA = 'telv' AND TABLE_NAME = ? AND DATA_TYPE LIKE '%text%' "
                                       "OR TABLE_SCHEMA = 'telv' AND TABLE_NAME = ? AND DATA_TYPE LIKE '%char%'",
                                       {table, table});
    for (const QString& column : columns) {
      for (const QString& value : Column("SELECT `" + column + "` FROM `" + table + "`")) {
        spelt = spelt || value.contains("0Y1Z0X1Y");
        if (std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.category() == QChar::Other_PrivateUse; }))
          holding << table + "." + column + ": " + value;
      }
    }
  }
  EXPECT_EQ(Text(holding), "");
  EXPECT_TRUE(spelt) << "a contextual phrase was stored";
  EXPECT_EQ(Text(Errors()), "");
}

// The console's counter line counts the finished passes up with every input, and the log shows a
// pass in red and the delivery of its answer in green, lime in between.
TEST_F(LocalConversationTest, TheCounterLineCountsUpAndTheLogColoursFollowPassAndDelivery) {
  OnlyMessages("On Unknown Answer - Standard Level 1", " hmm , i see . ");
  QStringList captions;
  QList<LogColour> colours;
  core.seams.showCounters = [&captions](const QString& caption) { captions << caption; };
  core.log.SetColourSink([&colours](LogColour colour) { colours << colour; });
  for (int input = 0; input < 3; ++input) {
    SCOPED_TRACE(input);
    captions.clear();
    colours.clear();
    Say(QStringLiteral("line %1").arg(input));
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.first(), QStringLiteral("NLP COUNT: %1, PROCESSES REMAINING: 0/0").arg(input));
    EXPECT_EQ(colours, (QList<LogColour>{LogColour::Red, LogColour::Lime, LogColour::Green, LogColour::Lime}));
  }
  EXPECT_EQ(core.state.NlpCount, 3);
}

}  // namespace
