// Lonely Talking on the private brain: who is registered and when, and the timer's walk that
// speaks to the users whose silence reached the drawn wait.

#include "dialogue/lonely_talking.h"
#include "dialogue_test_support.h"
#include "core/user_key.h"

#include <QThread>

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

class LonelyTalkingTest : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    if (HasFatalFailure()) return;
    core.settings.SetBox("CheckBox10", true);
    core.settings.SetBox("CheckBox18", true);
    core.settings.SetBox("CheckBox23", false);
    core.settings.SetText("LTT_MinDgCnt", "1");
    Sql("DELETE FROM system_messages WHERE event_name LIKE 'On Lonely Talking%'");
    Sql("INSERT INTO system_messages (event_name, event_message) VALUES ('On Lonely Talking_en', ' still there ? ')");
    core.Part<LonelyTalkingSource>().drawWait = [this] { return draw; };
  }

  void TearDown() override {
    core.timers.LonelyTimer.stop();
    TimeSource::SetTickOffsetForTests(0);
    DialogueTest::TearDown();
  }

  // The wall clock at this time of day and the tick count moved on by the minutes given.
  void At(const QTime& time, int minutesLater = 0) {
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), time));
    tickOffset += quint32(minutesLater) * 60000u;
    TimeSource::SetTickOffsetForTests(tickOffset);
  }

  // The current input as the pass holds it at the start.
  void Input(InputFrom kind, const QString& nick = "al") {
    EngineState& s = core.state;
    s.Input.InputKind = kind;
    s.Input.UserNick = nick;
    s.CurrentUserKey = nick;
    s.Input.ReplyTarget = kind == InputFrom::Channel || kind == InputFrom::ChannelNamingBot ? "#chan" : nick;
    s.Input.IsPrivateInput = kind == InputFrom::Local || kind == InputFrom::Private ? 1 : 0;
    s.Input.Highlighted = kind == InputFrom::ChannelNamingBot ? 1 : 0;
  }

  QStringList Listed() const {
    QStringList entries;
    for (const TLTimers& e : core.state.LonelyTimers)
      entries << QString("%1|%2|%3|%4").arg(e.UserKey, e.Target).arg(KindNumber(e.Kind)).arg(e.LastTalk);
    return entries;
  }

  QStringList Spoken() {
    return Column("SELECT CONCAT_WS('|', user, original, channel, type) FROM mmas ORDER BY `index`");
  }

  int draw = 3;
  quint32 tickOffset = 0;
};

// The user is listed once he has sent the minimum number of inputs meant for the bot; his later
// inputs refresh his entry. Quiet processing keeps IRC users off the list.
TEST_F(LonelyTalkingTest, AUserIsListedAtHisMinimumInputMeantForTheBot) {
  core.settings.SetText("LTT_MinDgCnt", "3");
  struct Step {
    const char* name;
    InputFrom kind;
    bool quiet;
    QStringList listed;
  } steps[] = {
      {"first", InputFrom::Private, false, {}},
      {"a channel message does not count", InputFrom::Channel, false, {}},
      {"second", InputFrom::Private, false, {}},
      {"third", InputFrom::Private, false, {"al|al|3|09:07:03"}},
      {"naming the bot later", InputFrom::ChannelNamingBot, false, {"al|#chan|2|09:07:03"}},
      {"private in quiet mode", InputFrom::Private, true, {"al|#chan|2|09:07:03"}},
      {"local in quiet mode", InputFrom::Local, true, {"al|al|0|09:07:03"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    core.settings.SetBox("CheckBox39", step.quiet);
    Input(step.kind);
    RegisterLonelyTalker(core);
    EXPECT_EQ(Listed(), step.listed);
  }
  EXPECT_EQ(core.log.Lines().filter("\"Lonely Talking\" timer..").size(), 3);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Adding users al information into \"Lonely Talking\" timer.."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Information for user al rewrited."));

  // A field that is no number counts as the shipped five.
  core.settings.SetText("LTT_MinDgCnt", "five");
  core.settings.SetBox("CheckBox39", false);
  for (int i = 1; i <= 5; ++i) {
    Input(InputFrom::Private, "bo");
    RegisterLonelyTalker(core);
    EXPECT_EQ(core.state.LonelyTimers.size(), i < 5 ? 1 : 2) << i;
  }
}

// The privilege lookup comes first: an ignored user is never listed. A pass switches the timer on
// but leaves a running one alone, so a busy chat never holds back the silent users' minute.
TEST_F(LonelyTalkingTest, ThePassListsUsersAfterThePrivilegeLookupAndLeavesTheMinuteRunning) {
  Sql("INSERT INTO users_privileges (user, host, type) VALUES ('shh', 'user@host.example', 'IGNORED')");
  Receive(InputFrom::Private, "shh", "hello");
  NLPtimerTimer(core);
  Receive(InputFrom::Private, "al", "hello");
  NLPtimerTimer(core);
  EXPECT_EQ(Listed(), QStringList{"al|al|3|09:07:03"});
  EXPECT_TRUE(core.timers.LonelyTimer.isActive());

  QTimer& timer = core.timers.LonelyTimer;
  // A coarse timer may move its deadline up to 5% later, so only a precise one shows a restart.
  timer.setTimerType(Qt::PreciseTimer);
  timer.start(60000);
  QThread::msleep(50);
  Receive(InputFrom::Private, "al", "hello again");
  NLPtimerTimer(core);
  EXPECT_TRUE(timer.isActive());
  EXPECT_LE(timer.remainingTime(), 60000 - 40);
}

// The silence counts whole minutes of real time since the last input, across midnight too, in the
// program's time scale; the user is spoken to once it reaches the drawn wait.
TEST_F(LonelyTalkingTest, TheSilenceIsMeasuredInElapsedMinutes) {
  struct Case {
    const char* name;
    QTime lastTalk;
    QTime now;
    int minutes;
    int wait;
    bool spoken;
  } cases[] = {
      {"ten minutes, wait ten", QTime(9, 55), QTime(10, 5), 10, 10, true},
      {"ten minutes, wait eleven", QTime(9, 55), QTime(10, 5), 10, 11, false},
      {"across midnight", QTime(23, 50), QTime(0, 10), 20, 20, true},
      {"after one o'clock", QTime(23, 50), QTime(1, 10), 80, 29, true},
      {"a draw below three waits three", QTime(9, 0), QTime(9, 2), 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core.state.LonelyTimers.clear();
    Sql("DELETE FROM mmas");
    At(c.lastTalk);
    Input(InputFrom::Private);
    RegisterLonelyTalker(core);
    At(c.now, c.minutes);
    draw = c.wait;
    core.log.TakeLines();
    LonelyTimerTimer(core);
    EXPECT_TRUE(core.log.AdditionalLines().contains(
        QString("A.I. > Users al realtime difference %1 minutes.").arg(c.minutes)))
        << Text(core.log.AdditionalLines());
    EXPECT_EQ(Spoken().size(), c.spoken ? 1 : 0);
    EXPECT_EQ(core.state.LonelyTimers.isEmpty(), c.spoken);
  }

  // A scaled run: a minute is 60 ms at 0.001.
  TimeSource::SetScale(0.001);
  core.state.LonelyTimers.clear();
  Input(InputFrom::Private);
  RegisterLonelyTalker(core);
  tickOffset += 600;
  TimeSource::SetTickOffsetForTests(tickOffset);
  EXPECT_EQ(LonelySilenceMinutes(core.state.LonelyTimers.at(0)), 10);
}

// One tick speaks to every user whose silence reached the wait, in list order, to the target and
// kind of his last input; each leaves the list and counts his inputs from nothing again. The
// pass's own texts are as they were.
TEST_F(LonelyTalkingTest, TheTimerSpeaksToEverySilentUserAndTakesThemOff) {
  At(QTime(9, 0));
  for (auto [kind, nick] : {std::pair{InputFrom::Private, "al"}, std::pair{InputFrom::ChannelNamingBot, "b[o]"},
                            std::pair{InputFrom::Private, "cy"}}) {
    Input(kind, nick);
    core.state.CurrentUserKey = EncodeUserKey(nick);
    RegisterLonelyTalker(core);
  }
  At(QTime(9, 6), 6);
  Input(InputFrom::Private, "cy");
  RegisterLonelyTalker(core);  // cy spoke again just now
  core.state.EventName = "On Something Else";
  core.state.ResponseText = "THE PASS'S ANSWER";
  At(QTime(9, 8), 2);
  draw = 5;
  core.log.TakeLines();

  LonelyTimerTimer(core);
  const QString reply = " STILL THERE? [SYSMSG]";
  EXPECT_EQ(Text(Spoken()), Text({"al|" + reply + "|al|3", "bSPCLFTBRCKToSPCRGTBRCKT|" + reply + "|#chan|2"}));
  EXPECT_EQ(Listed(), QStringList{"cy|cy|3|09:06:00"});
  EXPECT_EQ(core.state.UserVariablesFor("al").LonelyDialogCount, 0);
  EXPECT_EQ(core.state.UserVariablesFor("b[o]").LonelyDialogCount, 0);
  EXPECT_EQ(core.state.UserVariablesFor("cy").LonelyDialogCount, 2);
  EXPECT_EQ(core.state.CurrentUserKey, "cy");
  EXPECT_EQ(core.state.EventName, "On Something Else");
  EXPECT_EQ(core.state.ResponseText, "THE PASS'S ANSWER");
  EXPECT_EQ(Text(core.log.AdditionalLines().filter("Lonely Talking\" time difference")),
            "A.I. > Generating \"Lonely Talking\" time difference at 09:08:00.");
  EXPECT_TRUE(core.log.AdditionalLines().contains("A.I. > Generated difference 5 minute(s)."));
  EXPECT_TRUE(core.log.AdditionalLines().contains("A.I. > Difference timer match for user b[o] at 09:08:00."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Information for user b[o] removed."));

  // The timer stays on while someone is listed, and switches itself off once nobody is, or when
  // Lonely Talking is switched off.
  core.timers.LonelyTimer.start();
  LonelyTimerTimer(core);
  EXPECT_TRUE(core.timers.LonelyTimer.isActive());
  core.settings.SetBox("CheckBox10", false);
  LonelyTimerTimer(core);
  EXPECT_FALSE(core.timers.LonelyTimer.isActive());
  core.settings.SetBox("CheckBox10", true);
  core.state.LonelyTimers.clear();
  core.timers.LonelyTimer.start();
  LonelyTimerTimer(core);
  EXPECT_FALSE(core.timers.LonelyTimer.isActive());
}

}  // namespace
