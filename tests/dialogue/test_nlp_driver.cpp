#include "core/phrase_tokens.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue_test_support.h"
#include "fixtures/test_dialogs.h"
#include "platform/error_guard.h"
#include "teaching/teaching_stages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using NlpDriverTest = DialogueTest;

// What stages stood in by a test did, in order.
QStringList& Calls() {
  // The list lives for the whole test program, so a test that compares it clears it first;
  // otherwise calls recorded by an earlier test or pass would be counted too.
  static QStringList calls;
  return calls;
}

// The standard road with one stage stood in by another function.
DialoguePassPlan With(DialoguePassPlan plan, const char* name, void (*run)(DialoguePass&)) {
  bool found = false;
  for (auto* section : {&plan.stages, &plan.reply, &plan.close})
    for (PassStage& stage : *section)
      if (QString(stage.name) == name) {
        stage.run = run;
        found = true;
      }
  EXPECT_TRUE(found) << name;
  return plan;
}

// Gives the first match, or -1 when the name is absent. Callers have to rule out -1 before using
// it as an index, because cast to size_t it becomes a huge number.
int IndexOf(const std::vector<PassStage>& stages, const QString& name) {
  for (size_t i = 0; i < stages.size(); ++i)
    if (stages[i].name == name) return int(i);
  return -1;
}

TEST_F(NlpDriverTest, AnEmptyQueueCancelsThePass) {
  NLPtimerTimer(core);
  const QStringList lines = core.log.Lines();
  // An assertion rather than an expectation, because the lines below index the list and would read
  // past its end if fewer were logged. The literal time in the first line holds only while the
  // test clock stands at that moment.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QString(100, '_') + "  2024.03.05 09:07:03");
  EXPECT_EQ(lines[1], "A.I. > Dynamic input data is empty!");
  EXPECT_EQ(lines[2], "A.I. > NLP (Natural Language Processing) canceled.");
  // A cancelled pass leaves the timer off and is not counted, so an empty queue does not keep the
  // driver ticking.
  EXPECT_FALSE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(core.state.NlpCount, 0);
}

TEST_F(NlpDriverTest, OneInputPerTickAndTheTimerStaysOnWhileInputsRemain) {
  core.settings.SetBox("CheckBox1", true);  // clear the memo before each pass: no separator line
  Receive(InputFrom::Private, "Ann", "one");
  Receive(InputFrom::Private, "Bob", "two");
  core.timers.NLPtimer.start();

  // The handler is called directly. No events are processed in this test, so the running timer
  // cannot fire by itself and each call is exactly one pass.
  NLPtimerTimer(core);
  EXPECT_EQ(core.state.InputQueue.size(), 1);
  // Two inputs were queued and Ann's was taken, which leaves one. The remaining count is what
  // keeps the timer on; after Bob's pass nothing is left and the timer is found stopped.
  EXPECT_EQ(core.state.InputsLeft, 1);
  EXPECT_EQ(core.state.NlpCount, 1);
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(core.state.Input.UserNick, "Ann");

  NLPtimerTimer(core);
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
  EXPECT_EQ(core.state.NlpCount, 2);
  EXPECT_FALSE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(core.state.Input.UserNick, "Bob");
  EXPECT_TRUE(core.log.Lines().filter(QString(100, '_')).isEmpty());
}

TEST_F(NlpDriverTest, TheInstalledTimerWorksThroughTheQueue) {
  TimeSource::SetScale(0.001);
  core.timers.Configure(false);
  InstallDialogueDriverHandlers(core);
  Receive(InputFrom::Private, "Ann", "one");
  Receive(InputFrom::Private, "Bob", "two");
  Receive(InputFrom::Channel, "Cid", "three");
  core.timers.NLPtimer.start();
  // Here the timer has to fire through the event loop. The deadline turns a queue that has stalled
  // into a failed count after ten seconds instead of a test that hangs.
  QDeadlineTimer deadline(10000);
  while (core.state.NlpCount < 3 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(core.state.NlpCount, 3);
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
}

TEST_F(NlpDriverTest, ResetTakesTheNickAndItsUserKeyAndClearsTheFlags) {
  // Each flag starts with a value other than its reset value, so the zeros and DEFAULT found
  // afterwards must come from the reset itself.
  core.state.Answered = 1;
  core.state.CommandDone = 1;
  core.state.RepetitionState = 2;
  core.state.PrivilegeLevel = 3;
  core.state.Category = "OTHER";
  // The nick holds eight punctuation characters, the last being one backslash written as an
  // escape. In the key each becomes a word starting with SPC while letters stay: "a[b]" gives
  // aSPCLFTBRCKTbSPCRGTBRCKT. The nick itself must come through unchanged, since it is still shown
  // and used for file names.
  core.state.Input.UserNick = "a[b]-_^`|\\";
  core.state.Input.InputKind = InputFrom::Channel;
  ResetInputState(core);
  EXPECT_EQ(core.state.Input.UserNick, "a[b]-_^`|\\");
  EXPECT_EQ(core.state.CurrentUserKey,
            "aSPCLFTBRCKTbSPCRGTBRCKTSPCMNUSYMBLSPCUNDRSMBLSPCUPERSMBLSPCGRMRSMBLSPCGLINSMBLSPCBLINSMBL");
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_EQ(core.state.CommandDone, 0);
  EXPECT_EQ(core.state.RepetitionState, 0);
  EXPECT_EQ(core.state.PrivilegeLevel, 0);
  EXPECT_EQ(core.state.Category, "DEFAULT");
  EXPECT_EQ(core.state.Input.IsPrivateInput, 0);
}

TEST_F(NlpDriverTest, TheNlpRecordIsCompletedByTheQueuedAnswer) {
  // The answer is set in the engine's inner form: upper case, with spaces around the punctuation.
  // The record must show it tidied, so " HELLO , ANN ! HOW ARE YOU ? " is expected as "hello, ann!
  // how are you?".
  const DialoguePassPlan answering = With(StandardDialoguePass(), "SearchAnswer", [](DialoguePass& p) {
    p.core.state.Answered = 1;
    p.core.state.ResponseText = " HELLO , ANN ! HOW ARE YOU ? ";
  });
  core.settings.SetBox("CheckBox23", false);  // no dialogue intro in place of the answer
  Receive(InputFrom::Private, "Ann", "hello there");
  RunDialoguePass(core, answering);
  // The whole file is compared, so the line breaks count as well: one after the header, one after
  // the category, and a last one that comes with the response and closes the record.
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/Ann.log"),
            "NLP LOG CREATED IN: " + Stamp() + "\n" + Stamp() +
                " | Ann | User privileges: basic user | User personality: normal | Current daytime: morning | "
                "Current category: default\n"
                "System language: english | System received: hello there"
                " | System response: hello, ann! how are you?\n");
}

TEST_F(NlpDriverTest, ARecordWithoutAnAnswerLeavesTheNextOnTheSameLine) {
  core.settings.SetBox("CheckBox9", true);
  // The log for this channel is later read as #ChatRoom.log: the bar is dropped from the file
  // name, while the leading # stays.
  Receive(InputFrom::Channel, "Ann", "one", "#Chat|Room");
  Receive(InputFrom::Channel, "Bob", "a context", "#Chat|Room");
  core.settings.SetBox("CheckBox6", false);  // public inputs reach the reply stage unanswered
  // A user ignored for repeating himself gets no answer: his record stays open. Bob's phrase is
  // made contextual with nothing before the link, once substitution has tidied it.
  const DialoguePassPlan silent = With(
      With(StandardDialoguePass(), "UpdateDialogueHistory",
           [](DialoguePass& p) { p.core.state.RepetitionState = 2; }),
      "ApplyWordSynonyms", [](DialoguePass& p) {
        if (p.core.state.Input.UserNick == "Bob")
          p.core.state.InputPhrase = " " + PhraseToken::ContextLink + " A CONTEXT";
      });
  // The same plan runs twice and each run takes one input from the queue: first Ann's, then Bob's.
  RunDialoguePass(core, silent);
  RunDialoguePass(core, silent);
  const QStringList lines = ReadText(Paths::NlpLogDir() + "/#ChatRoom.log").split('\n');
  // The four lines are the header, Ann's first line, Ann's second line with the start of Bob's
  // record run on to it, and Bob's second line. The line break belongs to the response part, which
  // neither user gets, so the file also ends without one and the split yields no empty fifth
  // entry.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[2].startsWith("System language: latvian | System received: one" + Stamp() +
                                  " | Bob | User privileges: basic user"))
      << lines[2].toStdString();
  // With no text before the link, the record says "unknown input" in place of an empty phrase.
  EXPECT_EQ(lines[3], "System language: latvian | System received: unknown input");
}

TEST_F(NlpDriverTest, TheChatLogHoldsTheInputLineOfEachKind) {
  struct Case {
    InputFrom kind;
    QString nick, file, line;
  };
  // A local or private input is logged under the nick, a channel input under the channel. The line
  // also tells the kinds apart: local adds the bot's name and (LOCAL), and a channel message
  // naming the bot puts the bot's name between nick and text. The text is logged in lower case.
  const Case cases[] = {
      {InputFrom::Local, "Owner", "Owner.log", "Owner > MeridaneBOT (LOCAL) > what is love"},
      {InputFrom::Channel, "Ann", "#chan.log", "Ann > what is love"},
      {InputFrom::ChannelNamingBot, "Bob", "#chan.log", "Bob > MeridaneBOT > what is love"},
      {InputFrom::Private, "Cid", "Cid.log", "Cid > what is love"},
  };
  for (const Case& c : cases) {
    Receive(c.kind, c.nick, "What is LOVE");
    NLPtimerTimer(core);
    const QStringList lines = ReadText(Paths::ChatLogDir() + "/" + c.file).split('\n');
    // The channel file is shared by two cases and grows from pass to pass, so the test looks for
    // its line among all the lines instead of comparing the file.
    EXPECT_TRUE(lines.contains(Stamp() + " | " + c.line)) << lines.join("\n").toStdString();
  }
}

// The phrase that a stand-in stage leaves for the reply stage.
QString& LeftPhrase() {
  static QString phrase;
  return phrase;
}

TEST_F(NlpDriverTest, TheConvertedInputTurnsTokensBackAndCutsTheContextLink) {
  namespace T = PhraseToken;
  struct Case {
    QString phrase, converted;
  };
  // In the first row just the opening teach token turns back into "#", while the closing one stays
  // in the text as a token. In the last row the link and everything after it are cut, along with
  // the space before it, so "WHAT IS IT", the link and "THE CONTEXT" become "what is it".
  const Case cases[] = {
      {T::Teach + " HELLO " + T::Teach, "# hello " + T::Teach},
      {T::Extend + " A " + T::Synonym + " B " + T::Unsynonym + " C", "## a = b <> c"},
      {T::ContextTeach + " X " + T::ContextErase + " Y", ">> x << y"},
      {"WHAT IS IT " + T::ContextLink + " THE CONTEXT", "what is it"},
  };
  const DialoguePassPlan leaving = With(StandardDialoguePass(), "ApplyWordSynonyms",
                                        [](DialoguePass& p) { p.core.state.InputPhrase = LeftPhrase(); });
  for (const Case& c : cases) {
    LeftPhrase() = c.phrase;
    Receive(InputFrom::Private, "Ann", "anything");
    RunDialoguePass(core, leaving);
    EXPECT_TRUE(core.state.TrainingHint.endsWith("Your input after conversion: \"" + c.converted + "\"."))
        << core.state.TrainingHint.toStdString();
    EXPECT_TRUE(ReadText(Paths::NlpLogDir() + "/Ann.log").contains("System received: " + c.converted));
  }
  // The start of the hint does not depend on the phrase, so it is checked once, on the hint left
  // by the last case.
  EXPECT_TRUE(core.state.TrainingHint.startsWith("daytime: \"morning\". Current category: \"default\". "
                                                 "Your personality: \"normal\"."))
      << core.state.TrainingHint.toStdString();
}

// The NLP log and the hint show the input as normalisation left it; a link stays whole.
TEST_F(NlpDriverTest, TheNormalisedInputIsWhatTheLogAndTheHintShow) {
  struct Case {
    QString received, converted;
    int hasLink;
  };
  // Plain talk loses its punctuation, so "Hi!! how are you?" becomes "hi how are you". A link
  // keeps its colon, slashes and dot, and an input that opens with "#" keeps its comma and
  // exclamation mark. All three are shown in lower case.
  const Case cases[] = {
      {"Hi!! how are you?", "hi how are you", 0},
      {"see http://example.net/A/b now", "see http://example.net/a/b now", 1},
      {"#Hello, World!", "#hello, world!", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received.toStdString());
    Receive(InputFrom::Private, "Ann", c.received);
    NLPtimerTimer(core);
    EXPECT_TRUE(ReadText(Paths::NlpLogDir() + "/Ann.log").contains("System received: " + c.converted));
    EXPECT_TRUE(core.state.TrainingHint.endsWith("Your input after conversion: \"" + c.converted + "\"."))
        << core.state.TrainingHint.toStdString();
    EXPECT_EQ(core.state.HasLink, c.hasLink);
  }
  // The third input had no link and set HasLink to 0, yet the link found by the second is still
  // here. LinkText therefore holds the last link seen, and HasLink has to be read to know whether
  // it belongs to the current input.
  EXPECT_EQ(core.state.LinkText, "HTTP://EXAMPLE.NET/A/B");
}

// The operators and the context link stand as characters nobody can type: their old spelled names
// typed by a user stay plain words all the way through.
TEST_F(NlpDriverTest, TypedTokenNamesStayPlainText) {
  struct Case {
    QString typed, converted;
  };
  const Case cases[] = {
      {"phraseteachingcmd hello phraseteachingcmd", "phraseteachingcmd hello phraseteachingcmd"},
      {"PHRASETEACHINGCMD HELLO", "phraseteachingcmd hello"},
      {"secondteachingcmd a smeangteachingcmd b", "secondteachingcmd a smeangteachingcmd b"},
      {"contexteachingcmd x contexterasingcmd y", "contexteachingcmd x contexterasingcmd y"},
      {"smeangerasingcmd c", "smeangerasingcmd c"},
      {"what is it 0Y1Z0X1Y the context", "what is it 0y1z0x1y the context"},
  };
  for (const Case& c : cases) {
    Receive(InputFrom::Private, "Ann", c.typed);
    NLPtimerTimer(core);
    EXPECT_TRUE(core.state.TrainingHint.endsWith("Your input after conversion: \"" + c.converted + "\"."))
        << core.state.TrainingHint.toStdString();
    // The hint alone could not show the difference, since it turns tokens back into operators. A
    // typed name taken for a token would leave the phrase starting with an operator or raise a
    // contextual event.
    EXPECT_FALSE(core.state.InputPhrase.startsWith('#')) << c.typed.toStdString();
    EXPECT_FALSE(core.state.EventName.contains("Contextual")) << core.state.EventName.toStdString();
  }
}

class CounterTest : public NlpDriverTest {
 protected:
  // unanswered, answered, dialogcount, unknowns of the user's row; empty without one.
  QString Counters(const QString& user) {
    // CONCAT_WS packs the four counters of a row into one string such as "1,0,1,1". Rows are then
    // joined by a bar, so a duplicate row for the user would show as "1,0,1,1|1,0,1,1" and fail
    // the comparison instead of passing unnoticed.
    return Column("SELECT CONCAT_WS(',', unanswered, answered, dialogcount, unknowns) FROM "
                  "lastphrase_ai WHERE user = ?",
                  {user})
        .join("|");
  }
};

TEST_F(CounterTest, ANewUserIsGreetedAndThenCountedUnknown) {
  Receive(InputFrom::Private, "Ann", "hi");
  NLPtimerTimer(core);
  // The greeting sets Answered, but the counters treat it as no real answer: unanswered,
  // dialogcount and unknowns go to 1 and answered stays 0.
  EXPECT_EQ(Counters("Ann"), "1,0,1,1");
  EXPECT_EQ(Column("SELECT phrase FROM lastphrase_ai WHERE user = ?", {"Ann"}),
            QStringList({"ZODOZADE MERIDANE"}));
  EXPECT_EQ(core.state.EventName, "On Dialog Start");
  EXPECT_EQ(core.state.Answered, 1);
  EXPECT_TRUE(core.state.ResponseText.endsWith(" [SYSMSG]"));
  EXPECT_FALSE(core.state.ResponseText.startsWith("SYSTEM MESSAGE"));

  Receive(InputFrom::Private, "Ann", "what now");
  NLPtimerTimer(core);
  // The second input meets a known user, so no greeting steps in and the pass ends unanswered. The
  // same three counters move to 2, and the event name follows with level 2.
  EXPECT_EQ(Counters("Ann"), "2,0,2,2");
  EXPECT_EQ(core.state.EventName, "On Unknown Answer - Standard Level 2");
  EXPECT_EQ(core.state.Answered, 0);
}

TEST_F(CounterTest, UnknownsStopAtSevenAndAnAnswerTakesOneOff) {
  // The row starts with unknowns at its ceiling and different values in the other counters, so a
  // mixed-up column would show. The first input takes unanswered from 9 to 10 and dialogcount from
  // 11 to 12, while unknowns stays at 7.
  Sql("INSERT INTO lastphrase_ai (user, phrase, unanswered, answered, dialogcount, unknowns) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {"Ann", "SAID BEFORE", 9, 2, 11, 7});
  Receive(InputFrom::Private, "Ann", "one");
  NLPtimerTimer(core);
  EXPECT_EQ(Counters("Ann"), "10,2,12,7");
  EXPECT_EQ(core.state.EventName, "On Unknown Answer - Standard Level 5");

  const DialoguePassPlan answering = With(StandardDialoguePass(), "SearchAnswer", [](DialoguePass& p) {
    p.core.state.Answered = 1;
    p.core.state.ResponseText = "AN ANSWER";
  });
  Receive(InputFrom::Private, "Ann", "two");
  RunDialoguePass(core, answering);
  // An answered input leaves unanswered at 10, raises answered from 2 to 3 and dialogcount from 12
  // to 13, and lowers unknowns from 7 to 6.
  EXPECT_EQ(Counters("Ann"), "10,3,13,6");
  EXPECT_EQ(core.state.ResponseText, "AN ANSWER");
  // Counting must not touch the phrase stored in the row: it is still the seeded one after two
  // passes.
  EXPECT_EQ(Column("SELECT phrase FROM lastphrase_ai WHERE user = ?", {"Ann"}),
            QStringList({"SAID BEFORE"}));
}

TEST_F(CounterTest, GuestsAreRowedOnceAndNeverCounted) {
  // The second nick is written in mixed case and must still be taken for a guest. The repeated
  // input shows two things at once: the zeros did not move, and no second row was added, which
  // would have made the string "0,0,0,0|0,0,0,0".
  for (const QString nick : {"Guest42", "vIeSiS7"}) {
    Receive(InputFrom::Private, nick, "hi");
    NLPtimerTimer(core);
    EXPECT_EQ(Counters(nick), "0,0,0,0");
    Receive(InputFrom::Private, nick, "again");
    NLPtimerTimer(core);
    EXPECT_EQ(Counters(nick), "0,0,0,0");
  }
}

TEST_F(CounterTest, OnlyPrivateAndHighlightedInputsAreCounted) {
  core.settings.SetBox("CheckBox6", false);  // public inputs reach the reply stage
  Receive(InputFrom::Channel, "Ann", "just talking");
  NLPtimerTimer(core);
  // An empty string means there is no row at all, not a row of zeros: plain channel talk does not
  // even register the user. The highlighted message that follows therefore starts the counters
  // from nothing.
  EXPECT_EQ(Counters("Ann"), "");
  Receive(InputFrom::ChannelNamingBot, "Ann", "MeridaneBOT hi");
  NLPtimerTimer(core);
  EXPECT_EQ(Counters("Ann"), "1,0,1,1");
}

TEST_F(NlpDriverTest, UnansweredPublicMessagesEndWithoutAReplyWhileProcessed) {
  Receive(InputFrom::Channel, "Ann", "just talking");
  NLPtimerTimer(core);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Processing public message.."));
  // The log file is created with its header even though the pass writes no record, so the test
  // compares the whole file rather than checking that it is missing.
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/#chan.log"), "NLP LOG CREATED IN: " + Stamp() + "\n");
  EXPECT_TRUE(core.state.ResponseText.isEmpty());

  // Now the message counts as answered, and the option alone stops the reply. The log still holds
  // just its header, so neither of the two passes left a record.
  core.settings.SetBox("CheckBox5", false);
  const DialoguePassPlan answering = With(StandardDialoguePass(), "SearchAnswer", [](DialoguePass& p) {
    p.core.state.Answered = 1;
  });
  Receive(InputFrom::Channel, "Ann", "a question");
  RunDialoguePass(core, answering);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Notice! Option \"Answer On Public Messages\" is disabled."));
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/#chan.log"), "NLP LOG CREATED IN: " + Stamp() + "\n");
}


// Ignored means no processing at all: nothing runs for the user after the privilege lookup; only
// the close keeps his unanswered phrase as unsolved data.
TEST_F(NlpDriverTest, AnIgnoredUserGetsNothingButHisPhraseIsKeptAsUnsolved) {
  const DialoguePassPlan& standard = StandardDialoguePass();
  const int lookup = IndexOf(standard.stages, "ResolveUserPrivileges");
  // This has to hold before the comparisons below mean anything: a missing lookup would give -1,
  // which is less than every real position. With the lookup found, a missing later stage gives -1
  // and fails its own comparison.
  ASSERT_GE(lookup, 0);
  EXPECT_LT(lookup, IndexOf(standard.stages, "RegisterLonelyTalker"));
  EXPECT_LT(lookup, IndexOf(standard.stages, "CheckCreditsPhrase"));
  EXPECT_LT(lookup, IndexOf(standard.stages, "AnnouncePublicMessage"));

  DialoguePassPlan plan = With(standard, "RegisterLonelyTalker", [](DialoguePass&) { Calls() << "lonely"; });
  plan = With(plan, "CheckCreditsPhrase", [](DialoguePass&) { Calls() << "credits"; });
  plan = With(plan, "SaveUnsolvedPhrase", [](DialoguePass&) { Calls() << "unsolved"; });
  const DialoguePassPlan ignoring = With(plan, "ResolveUserPrivileges", [](DialoguePass& p) {
    p.core.state.PrivilegeLevel = 4;
  });
  core.settings.SetBox("CheckBox10", true);

  // The same road for a user who is not ignored reaches all three.
  Calls().clear();
  Receive(InputFrom::Private, "Bob", "hello");
  RunDialoguePass(core, plan);
  EXPECT_EQ(Calls(), QStringList({"lonely", "credits"}));  // answered by the dialogue intro

  Calls().clear();
  // Empties the log, so that the "NLP finished." found below has to come from Ann's pass and not
  // from Bob's.
  core.log.TakeLines();
  Receive(InputFrom::Private, "Ann", "hello");
  RunDialoguePass(core, ignoring);
  EXPECT_EQ(Calls(), QStringList({"unsolved"}));
  EXPECT_EQ(ReadText(Paths::ChatLogDir() + "/Ann.log"), "CHAT LOG CREATED IN: " + Stamp() + "\n");
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/Ann.log"), "NLP LOG CREATED IN: " + Stamp() + "\n");
  EXPECT_TRUE(Column("SELECT user FROM lastphrase_ai WHERE user = ?", {"Ann"}).isEmpty());
  EXPECT_TRUE(core.log.Lines().contains("A.I. > NLP finished."));
  EXPECT_TRUE(core.log.Lines().filter("Processing public message").isEmpty());
  // An ignored input is still a finished pass, so both Bob's and Ann's are counted.
  EXPECT_EQ(core.state.NlpCount, 2);
}

// Every pass that ends without a reply keeps the phrase as unsolved data, an ignored user's too.
TEST_F(NlpDriverTest, UnansweredPhrasesAreKeptAsUnsolvedIgnoredUsersIncluded) {
  // A user already met, so the dialogue intro does not answer.
  Sql("INSERT INTO lastphrase_ai (user, dialogcount) VALUES (?, ?)", {"Bob", 5});
  Receive(InputFrom::Private, "Bob", "something unknown");
  RunDialoguePass(core, StandardDialoguePass());
  const DialoguePassPlan ignoring = With(StandardDialoguePass(), "ResolveUserPrivileges", [](DialoguePass& p) {
    p.core.state.PrivilegeLevel = 4;
  });
  Receive(InputFrom::Private, "Ann", "buy cheap stuff");
  RunDialoguePass(core, ignoring);
  // Sorting by the row number shows the order in which the phrases were stored. The column name
  // needs its backquotes because INDEX is a reserved word in SQL.
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', user, phrase) FROM unsolved_data ORDER BY `index`"),
            QStringList({"Bob|SOMETHING UNKNOWN", "Ann|BUY CHEAP STUFF"}));
}

// A pass that fails is reported; the input it held is lost, but the queue goes on.
TEST_F(NlpDriverTest, APassThatFailsOnAFileReArmsTheTimer) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  Paths::SetProgramFolder(elsewhere.path());
  // A directory cannot be made where a plain file of the same name stands, so the first attempt to
  // write a log under this folder fails.
  QFile blocker(elsewhere.path() + "/Logs");  // a file where the log folder belongs
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  core.state.InputQueue = {TInput{InputFrom::Private, "h", "Ann", "Ann", "hi", "hi", "HI", 0, 1},
                           TInput{InputFrom::Private, "h", "Bob", "Bob", "hi", "hi", "HI", 0, 1}};

  // The tick is the guarded way in: an error inside the pass ends here and restarts the timer,
  // whereas RunDialoguePass lets it through to its caller.
  NLPtimerTick(core);
  // The usual folder is put back before the second tick, which needs working logs to show that the
  // queue recovers.
  TestDb::Get().UseProgramFolder();
  // Ann's input left the queue before the failure and is not put back, so one of two remains. The
  // count stays at 0 because a pass is counted when it finishes.
  EXPECT_EQ(core.state.InputQueue.size(), 1);
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(core.state.NlpCount, 0);

  // Stopped by hand, so that finding it inactive after the next tick shows that a pass which
  // succeeds on the last input does not start it again.
  core.timers.NLPtimer.stop();
  NLPtimerTick(core);
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
  EXPECT_FALSE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(core.state.NlpCount, 1);
}

TEST_F(NlpDriverTest, APassThatFailsOnAStatementReArmsTheTimer) {
  Receive(InputFrom::Private, "Ann", "hi");
  Receive(InputFrom::Private, "Bob", "hi");
  // Renaming the table makes the pass's statements on it fail while the connection stays good. The
  // name is put back straight after the tick, ahead of the checks.
  Sql("RENAME TABLE lastphrase_ai TO lastphrase_ai_away");
  NLPtimerTick(core);
  Sql("RENAME TABLE lastphrase_ai_away TO lastphrase_ai");
  EXPECT_EQ(core.state.InputQueue.size(), 1);
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(core.state.NlpCount, 0);
}

// The user's rows as another client sees them: his last phrase, his history, his queued answer.
QStringList& SeenElsewhere() {
  static QStringList seen;
  return seen;
}

void SeeFromElsewhere() {
  // A second connection is used because changes held in an open transaction are visible to the
  // connection that made them, so asking there would prove nothing. The false means the connection
  // is not opened here: it must be open already, or the list stays empty and the comparison fails.
  QSqlQuery query(QSqlDatabase::database("test_db", false));
  query.exec("SELECT CONCAT('phrase ', phrase) FROM lastphrase_user WHERE user = 'Ann' UNION ALL "
             "SELECT CONCAT('history ', phrase) FROM users_history WHERE user = 'Ann' UNION ALL "
             "SELECT CONCAT('queued ', phrase) FROM mmas WHERE user = 'Ann'");
  SeenElsewhere().clear();
  while (query.next()) SeenElsewhere() << query.value(0).toString();
}

void LookFromElsewhere(DialoguePass&) { SeeFromElsewhere(); }

void AnswerAnn(DialoguePass& p) {
  p.core.state.Answered = 1;
  p.core.state.ResponseText = " HELLO , ANN ! ";
}

void FailAfterTheChanges(DialoguePass&) { throw std::runtime_error("A stage failed."); }

// A pass is finished when its changes are on the server: another client sees the user's rows by
// the time "NLP finished." is logged. A pass that an error ends after its changes leaves them
// stored, as it did when each change went to the server at once.
TEST_F(NlpDriverTest, APassIsFinishedWithItsChangesOnTheServer) {
  core.settings.SetBox("CheckBox23", false);  // no dialogue intro in place of the answer
  // The answer was set as " HELLO , ANN ! " and is queued with its leading space kept and "#" in
  // place of the trailing one. The label adds a space of its own, hence the two spaces after
  // "queued". The order is that of the three parts of the query.
  const QStringList expected{"phrase HELLO THERE", "history HELLO THERE", "queued  HELLO , ANN !#"};
  DialoguePassPlan plan = With(StandardDialoguePass(), "SearchAnswer", AnswerAnn);
  // The look is taken inside the pass, directly after FinishPass. Looking after the pass returns
  // would also succeed if the changes were stored later than the finish.
  InsertStagesAfter(plan.close, "FinishPass", {{"LookFromElsewhere", LookFromElsewhere}});
  Receive(InputFrom::Private, "Ann", "hello there");
  RunDialoguePass(core, plan);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > NLP finished."));
  EXPECT_EQ(SeenElsewhere().join(" | ").toStdString(), expected.join(" | ").toStdString());

  // Clears what the first pass stored, so that the same rows seen at the end can only come from
  // the pass that fails.
  Sql("TRUNCATE TABLE lastphrase_user");
  Sql("TRUNCATE TABLE users_history");
  Sql("TRUNCATE TABLE mmas");
  DialoguePassPlan failing = With(StandardDialoguePass(), "SearchAnswer", AnswerAnn);
  // Placed at the very front of the close, the failure comes after the stages and the reply have
  // made their changes but before FinishPass runs. The rows must therefore be stored on the way
  // out through the error.
  failing.close.insert(failing.close.begin(), {"FailAfterTheChanges", FailAfterTheChanges});
  Receive(InputFrom::Private, "Ann", "hello there");
  EXPECT_THROW(RunDialoguePass(core, failing), std::runtime_error);
  SeeFromElsewhere();
  EXPECT_EQ(SeenElsewhere().join(" | ").toStdString(), expected.join(" | ").toStdString());
}

// The pointer leads into the vector passed in, so it is good only while that vector lives and is
// not changed. Null means there is no such stage.
const PassStage* FindStage(const std::vector<PassStage>& stages, const QString& name) {
  const int i = IndexOf(stages, name);
  return i < 0 ? nullptr : &stages[size_t(i)];
}

// Routes are compared by name so that a failed check prints "close" or "reply" rather than a bare
// enum value.
const char* RouteName(PassRoute route) {
  switch (route) {
    case PassRoute::Next: return "next";
    case PassRoute::Reply: return "reply";
    case PassRoute::Close: return "close";
  }
  return "?";
}

// Where each routed stage sends the pass, for the state its step leaves behind. Every stage of the
// plan that routes has rows here, so a stage added with a route is added to the table too.
TEST_F(NlpDriverTest, EveryRoutedStageSendsThePassWhereItsStateSays) {
  struct Case {
    const char* stage;
    void (*leave)(Core&);  // what the stage's step left in the state
    PassRoute route;
  };
  using R = PassRoute;
  // The learning and erasing stages have a row with the other one's flag. It shows that each reads
  // its own flag: after EraseSynonym, Erased leads to the reply while Learned lets the pass go on.
  const Case cases[] = {
      {"ResolveUserPrivileges", [](Core& c) { c.state.PrivilegeLevel = 4; }, R::Close},
      {"ResolveUserPrivileges", [](Core& c) { c.state.PrivilegeLevel = 1; }, R::Next},
      {"ResolveUserPrivileges", [](Core& c) { c.state.PrivilegeLevel = 3; }, R::Next},
      {"CheckCreditsPhrase", [](Core& c) { c.state.CreditsAnswered = 1; }, R::Reply},
      {"CheckCreditsPhrase", [](Core&) {}, R::Next},
      {"ProcessChatCommands", [](Core& c) { c.state.CommandDone = 1; }, R::Close},
      {"ProcessChatCommands", [](Core& c) { c.state.Answered = 1; }, R::Next},
      {"CheckKeyEvents", [](Core& c) { c.state.KeyEventState = 1; }, R::Close},
      {"CheckKeyEvents", [](Core& c) { c.state.KeyEventState = 2; }, R::Reply},
      {"CheckKeyEvents", [](Core&) {}, R::Next},
      {"DetectUserRepetition", [](Core& c) { c.state.RepetitionState = 1; }, R::Reply},
      {"DetectUserRepetition", [](Core& c) { c.state.RepetitionState = 2; }, R::Close},
      {"DetectUserRepetition", [](Core&) {}, R::Next},
      {"HandleEmptyInput", [](Core& c) { c.state.EmptyInputHandled = 1; }, R::Reply},
      {"HandleEmptyInput", [](Core& c) { c.state.InputPhrase.clear(); }, R::Close},
      {"HandleEmptyInput",
       [](Core& c) {
         // Both conditions hold here, and being handled wins over being empty: the pass goes to
         // the reply, although an empty phrase alone would close it.
         c.state.InputPhrase.clear();
         c.state.EmptyInputHandled = 1;
       },
       R::Reply},
      {"HandleEmptyInput", [](Core&) {}, R::Next},
      {"HandleHighlightOnly", [](Core& c) { c.state.HighlightHandled = 1; }, R::Reply},
      {"HandleHighlightOnly", [](Core&) {}, R::Next},
      {"HandleAnswerOwner", [](Core& c) { c.state.AnswerOwnerHandled = 1; }, R::Reply},
      {"HandleAnswerOwner", [](Core&) {}, R::Next},
      {"EraseSynonym", [](Core& c) { c.state.Erased = 1; }, R::Reply},
      {"EraseSynonym", [](Core& c) { c.state.Learned = 1; }, R::Next},
      {"LearnSynonym", [](Core& c) { c.state.Learned = 1; }, R::Reply},
      {"LearnSynonym", [](Core& c) { c.state.Erased = 1; }, R::Next},
      {"TeachResponse", [](Core& c) { c.state.Learned = 1; }, R::Reply},
      {"TeachResponse", [](Core& c) { c.state.Erased = 1; }, R::Next},
      {"EraseResponse", [](Core& c) { c.state.Erased = 1; }, R::Reply},
      {"EraseResponse", [](Core& c) { c.state.Learned = 1; }, R::Next},
      {"LearnContextKeywords", [](Core& c) { c.state.Learned = 1; }, R::Reply},
      {"LearnContextKeywords", [](Core& c) { c.state.Erased = 1; }, R::Next},
      {"EraseContextKeywords", [](Core& c) { c.state.Erased = 1; }, R::Reply},
      {"EraseContextKeywords", [](Core& c) { c.state.Learned = 1; }, R::Next},
      {"LearnCaseSensitiveWords", [](Core& c) { c.state.Learned = 1; }, R::Reply},
      {"LearnCaseSensitiveWords", [](Core& c) { c.state.Erased = 1; }, R::Next},
      {"EraseCaseSensitiveWords", [](Core& c) { c.state.Erased = 1; }, R::Reply},
      {"EraseCaseSensitiveWords", [](Core& c) { c.state.Learned = 1; }, R::Next},
      {"LearnPositiveWords", [](Core& c) { c.state.Learned = 1; }, R::Reply},
      {"LearnPositiveWords", [](Core& c) { c.state.Erased = 1; }, R::Next},
      {"LearnNegativeWords", [](Core& c) { c.state.Learned = 1; }, R::Reply},
      {"LearnNegativeWords", [](Core& c) { c.state.Erased = 1; }, R::Next},
      {"ErasePositiveWords", [](Core& c) { c.state.Erased = 1; }, R::Reply},
      {"ErasePositiveWords", [](Core& c) { c.state.Learned = 1; }, R::Next},
      {"EraseNegativeWords", [](Core& c) { c.state.Erased = 1; }, R::Reply},
      {"EraseNegativeWords", [](Core& c) { c.state.Learned = 1; }, R::Next},
      {"HandleStopLonely", [](Core& c) { c.state.StopLonelyHandled = 1; }, R::Close},
      {"HandleStopLonely", [](Core&) {}, R::Next},
      {"HandleStopMmas", [](Core& c) { c.state.StopMmasHandled = 1; }, R::Close},
      {"HandleStopMmas", [](Core&) {}, R::Next},
      {"HandleConverterCommand", [](Core& c) { c.state.ConverterHandled = 1; }, R::Reply},
      {"HandleConverterCommand", [](Core&) {}, R::Next},
      {"HandleAdmExpand", [](Core& c) { c.state.AdmExpandHandled = 1; }, R::Reply},
      {"HandleAdmExpand", [](Core&) {}, R::Next},
      {"ApplyIntelligentMode", [](Core& c) { c.state.IntelligentBlocked = true; }, R::Close},
      {"ApplyIntelligentMode", [](Core&) {}, R::Next},
      // A filtered public message goes on to the reply only when answered and answering is on.
      {"FilterPublicMessage", [](Core& c) { c.state.Answered = 1; }, R::Next},
      {"FilterPublicMessage", [](Core&) {}, R::Close},
      {"FilterPublicMessage",
       [](Core& c) {
         c.state.Answered = 1;
         c.settings.SetBox("CheckBox5", false);
       },
       R::Close},
      // In the reply stage: a user ignored for repeating gets no answer; a queued answer ends it.
      {"UpdateDialogueHistory", [](Core& c) { c.state.RepetitionState = 2; }, R::Close},
      {"UpdateDialogueHistory", [](Core& c) { c.state.RepetitionState = 1; }, R::Next},
      {"QueueAnswer", [](Core&) {}, R::Close},
  };

  const DialoguePassPlan& plan = StandardDialoguePass();
  QStringList covered;
  for (const Case& c : cases) {
    const PassStage* stage = FindStage(plan.stages, c.stage);
    if (!stage) stage = FindStage(plan.reply, c.stage);
    ASSERT_NE(stage, nullptr) << c.stage;
    ASSERT_NE(stage->then, nullptr) << c.stage;
    // A fresh state for every row keeps the flags of earlier rows out. The phrase must then be
    // filled, because HandleEmptyInput closes on an empty one and its untouched row expects Next.
    // The box is set again because one row turns it off.
    core.state = EngineState{};
    core.state.InputPhrase = "HELLO";
    core.settings.SetBox("CheckBox5", true);
    c.leave(core);
    const DialoguePass pass{core, {}};
    // Just the route function is called, on a state prepared by hand. The stage itself does not
    // run, so the table tests the routing apart from the work of each step.
    EXPECT_STREQ(RouteName(stage->then(pass)), RouteName(c.route)) << c.stage;
    covered << c.stage;
  }
  // The check in the other direction: a stage with a route but no rows is reported by name, so the
  // table cannot fall behind the plan unnoticed.
  for (const auto* section : {&plan.stages, &plan.reply, &plan.close})
    for (const PassStage& stage : *section)
      if (stage.then) EXPECT_TRUE(covered.contains(stage.name)) << stage.name << " has no rows";
}

// The road a stage's route opens: the next stage, the reply stage, or straight to the close, which
// always runs. A stage whose gate is shut neither runs nor routes.
TEST_F(NlpDriverTest, ThePassFollowsTheRouteOfEachStage) {
  // Static, because the stages below are lambdas turned into function pointers. They may read
  // static variables without capturing them, and each case changes the two before its pass.
  static PassRoute firstRoute;
  static bool firstGate;
  DialoguePassPlan plan;
  // The members after the name and the run function are the gate and the route. Where they are
  // left out the stage runs unconditionally and the pass goes on to the next one, as "second"
  // does.
  plan.stages = {
      {"first", [](DialoguePass&) { Calls() << "first"; }, [](const DialoguePass&) { return firstGate; },
       [](const DialoguePass&) { return firstRoute; }},
      {"second", [](DialoguePass&) { Calls() << "second"; }},
  };
  // The reply stage closes early on the road that came by a reply route, so a close inside the
  // reply stage is on the table too.
  plan.reply = {
      {"reply", [](DialoguePass&) { Calls() << "reply"; }, nullptr,
       [](const DialoguePass&) { return firstRoute == PassRoute::Reply ? PassRoute::Close : PassRoute::Next; }},
      {"reply after", [](DialoguePass&) { Calls() << "reply after"; }},
  };
  plan.close = {{"close", [](DialoguePass&) { Calls() << "close"; }}};

  struct Case {
    PassRoute route;
    bool gate;
    QStringList road;
  };
  // The last row has the same Close route as the one above it. With the gate shut that route is
  // not asked, so the road runs from "second" to the end instead of stopping at once.
  const Case cases[] = {
      {PassRoute::Next, true, {"first", "second", "reply", "reply after", "close"}},
      {PassRoute::Reply, true, {"first", "reply", "close"}},
      {PassRoute::Close, true, {"first", "close"}},
      {PassRoute::Close, false, {"second", "reply", "reply after", "close"}},
  };
  for (const Case& c : cases) {
    firstRoute = c.route;
    firstGate = c.gate;
    Calls().clear();
    Receive(InputFrom::Private, "Ann", "hello");
    RunDialoguePass(core, plan);
    EXPECT_EQ(Calls(), c.road) << RouteName(c.route) << (c.gate ? "" : " behind a shut gate");
  }
}

// The dialogue engine's own plan names no teaching step; the teaching layer adds its steps, each
// right after the engine's stage it follows, and the program runs the plan so assembled.
TEST_F(NlpDriverTest, TheTeachingStagesJoinTheEnginesPlanAtTheirPlaces) {
  // The order matters: the list is later compared with the teaching stages in the order in which
  // the assembled plan holds them.
  const QStringList teaching = {"ResolveUserPrivileges", "ProcessChatCommands", "CheckKeyEvents",
                                "EraseSynonym", "LearnSynonym", "TeachResponse", "EraseResponse",
                                "LearnContextKeywords", "EraseContextKeywords", "LearnCaseSensitiveWords",
                                "EraseCaseSensitiveWords", "LearnPositiveWords", "LearnNegativeWords",
                                "ErasePositiveWords", "EraseNegativeWords"};
  const DialoguePassPlan engine = DialogueEnginePass();
  for (const auto* section : {&engine.stages, &engine.reply, &engine.close})
    for (const PassStage& stage : *section) EXPECT_FALSE(teaching.contains(stage.name)) << stage.name;

  DialoguePassPlan assembled = DialogueEnginePass();
  AddTeachingStages(assembled);
  // HandleStopLonely is not a teaching stage. Its pair fixes the far end of the long teaching
  // block, which starts after HandleAnswerOwner and has to end right before it.
  const std::pair<const char*, const char*> follows[] = {
      {"ResolveUserPrivileges", "ComputeDaytime"}, {"ProcessChatCommands", "CheckCreditsPhrase"},
      {"CheckKeyEvents", "CorrectInput"},          {"EraseSynonym", "HandleAnswerOwner"},
      {"EraseNegativeWords", "ErasePositiveWords"}, {"HandleStopLonely", "EraseNegativeWords"},
  };
  for (const auto& [stage, before] : follows) {
    const int at = IndexOf(assembled.stages, stage);
    // Greater than zero, not merely found: the next line reads the stage before this one, and
    // position 0 has none.
    ASSERT_GT(at, 0) << stage;
    EXPECT_EQ(QString(assembled.stages[size_t(at) - 1].name), before) << stage;
  }
  QStringList added;
  for (const PassStage& stage : assembled.stages)
    if (teaching.contains(stage.name)) added << stage.name;
  EXPECT_EQ(added, teaching);
  // The names matched above show that each teaching stage came in once. The size shows that
  // nothing else was added and no engine stage was lost.
  EXPECT_EQ(assembled.stages.size(), engine.stages.size() + size_t(teaching.size()));

  QStringList running;
  for (const PassStage& stage : StandardDialoguePass().stages) running << stage.name;
  QStringList expected;
  for (const PassStage& stage : assembled.stages) expected << stage.name;
  EXPECT_EQ(running, expected);

  // Works on a copy, since inserting changes the vector it is given. An unknown anchor name must
  // throw and leave the section at its old size, so a wrongly placed stage cannot drop out
  // silently.
  std::vector<PassStage> section = engine.stages;
  EXPECT_THROW(InsertStagesAfter(section, "NoSuchStage", {{"Lost", [](DialoguePass&) {}}}), std::logic_error);
  EXPECT_EQ(section.size(), engine.stages.size());
}

// A failed statement may mean the brain's server has gone: the link is probed before anything is
// reported, and what the probe finds decides the input's fate.
TEST_F(NlpDriverTest, AFailedStatementHasTheBrainLinkProbedFirst) {
  struct LinkCase {
    const char* name;
    bool linkExplains;
    QStringList queueAfter;  // the nicks still queued, in order
    int boxes;
  };
  // In the first case Ann's input is lost, as after any other failure, and one message box
  // appears. In the second it goes back ahead of Bob's and nothing is shown, because the lost link
  // accounts for the error.
  const QList<LinkCase> cases{
      {"the link stood: the statement failed on its own", false, {"Bob"}, 1},
      {"the link was brought back: the input waits in front", true, {"Ann", "Bob"}, 0},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves Bob in the queue, and he would otherwise show up in the second case's
    // list.
    core.state.InputQueue.clear();
    Receive(InputFrom::Private, "Ann", "hi");
    Receive(InputFrom::Private, "Bob", "hello");
    core.timers.NLPtimer.stop();
    Sql("RENAME TABLE lastphrase_ai TO lastphrase_ai_away");
    int probes = 0;
    // The check stands in for the real probe and also puts the table back, so the name is restored
    // while the failure is still being handled. It refers to local variables of this loop, which
    // is why it is removed right after the tick.
    Platform::SetBrainLinkCheck([&] {
      ++probes;
      Sql("RENAME TABLE lastphrase_ai_away TO lastphrase_ai");
      return c.linkExplains;
    });
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    NLPtimerTick(core);
    Platform::SetBrainLinkCheck({});
    QStringList queued;
    for (const TInput& input : core.state.InputQueue) queued << input.UserNick;
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(queued, c.queueAfter);
    // The timer runs again in both cases, since each leaves at least Bob waiting. Neither pass
    // finished, so the count stays at 0.
    EXPECT_TRUE(core.timers.NLPtimer.isActive());
    EXPECT_EQ(dialogs.boxes.size(), c.boxes);
    EXPECT_EQ(core.state.NlpCount, 0);
  }
  // The input that waited is answered by the next tick.
  core.timers.NLPtimer.stop();
  // The queue is the one left by the second case, Ann before Bob, and the table is back. A count
  // of 1 shows that this is the first pass to finish.
  NLPtimerTick(core);
  EXPECT_EQ(core.state.NlpCount, 1);
  EXPECT_EQ(core.state.Input.UserNick, "Ann");
}

// Any handler: a failed statement that the link explains shows nothing, and the handler's timers
// are re-armed as after any failure.
TEST_F(NlpDriverTest, AHandlersFailedStatementIsShownOnlyWhenTheLinkStood) {
  for (const bool explains : {false, true}) {
    SCOPED_TRACE(explains ? "the link explains it" : "the link stood");
    Platform::SetBrainLinkCheck([explains] { return explains; });
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    int rearms = 0;
    // The statement fails because the table does not exist, so the connection is fine in both
    // rounds. What differs is the answer of the check: false brings one box, true brings none, and
    // the re-arm function runs once either way.
    Platform::Guarded("MultiLineAnsweringTimer", [this] { core.db.Open("SELECT * FROM no_such_table"); },
                      [&rearms] { ++rearms; });
    Platform::SetBrainLinkCheck({});
    EXPECT_EQ(dialogs.boxes.size(), explains ? 0 : 1);
    EXPECT_EQ(rearms, 1);
  }
}

}  // namespace
