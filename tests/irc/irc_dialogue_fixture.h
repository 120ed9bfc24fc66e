#pragma once
// A link test on which the dialogue engine runs: the pass and the answer queue on their timers, the
// test clock on a fixed morning, and no dialogue intro (a new user's first input would be met with
// it instead of the answer). The timers stop and the test clock is given back after each test, and
// EngineIdle tells when every input is processed and every answer sent.

#include "core/core.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "irc/irc_link_fixture.h"
#include "platform/time_source.h"

#include <QTimer>

class IrcDialogueTest : public IrcLinkTest {
 protected:
  void SetUp() override {
    IrcLinkTest::SetUp();
    if (HasFatalFailure()) return;
    At(QTime(9, 7, 3));
    InstallDialogueDriverHandlers(core);
    InstallMultiLineAnsweringHandlers(core);
    core.settings.SetBox("CheckBox23", false);
  }

  void TearDown() override {
    for (QTimer* timer : {&core.timers.NLPtimer, &core.timers.MultiLineAnswering, &core.timers.MMASStarter,
                          &core.timers.LonelyTimer, &core.timers.Iconic})
      timer->stop();
    TimeSource::SetNowForTests({});
    IrcLinkTest::TearDown();
  }

  // The bot on this test's server and in its home channel.
  void GoOnline() {
    StartServer();
    if (HasFatalFailure()) return;
    ConnectToServer(core, true);
    ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  }

  static void At(const QTime& time) { TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), time)); }

  // A greeting taught for the morning and a speaker of normal mood, as every speaker starts.
  void TeachGreeting() {
    Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
        "VALUES ('Normal', 'Morning', 'DEFAULT', '%HI%', ' HELLO , HOW ARE YOU ? ', 'TEACHER')");
  }

  // The event's only text is this English one.
  void OnlyMessage(const QString& event, const QString& text) {
    Sql("DELETE FROM system_messages WHERE event_name IN (?, ?)", {event, event + "_en"});
    Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, 'en', ?)",
        {event + "_en", text});
  }

  // Every input processed and every answer sent.
  bool EngineIdle() {
    const EngineState& s = core.state;
    return s.InputQueue.isEmpty() && s.MmasQueue.isEmpty() && !core.timers.NLPtimer.isActive() &&
           !core.timers.MultiLineAnswering.isActive() && !core.timers.MMASStarter.isActive() &&
           !LineBeingTyped(core) && Column("SELECT user FROM mmas WHERE finished = 'NO'").isEmpty();
  }
};
