// The local chat end to end on the private brain: the owner's line goes through the input queue,
// the dialogue pass and the answer queue, with every handler on its timer, and the prepared answer
// comes back into the chat window.

#include "console/local_input.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "platform/log_sink.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/event_wait.h"

#include <QDir>
#include <QFile>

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
