#pragma once
// A link test on which the dialogue engine runs: its timers stop and the test clock is given back
// after each test, and EngineIdle tells when every input is processed and every answer sent.

#include "core/core.h"
#include "dialogue/output_delivery.h"
#include "irc/irc_link_fixture.h"
#include "platform/time_source.h"

#include <QTimer>

class IrcDialogueTest : public IrcLinkTest {
 protected:
  void TearDown() override {
    for (QTimer* timer : {&core.timers.NLPtimer, &core.timers.MultiLineAnswering, &core.timers.MMASStarter,
                          &core.timers.LonelyTimer, &core.timers.Iconic})
      timer->stop();
    TimeSource::SetNowForTests({});
    IrcLinkTest::TearDown();
  }

  // Every input processed and every answer sent.
  bool EngineIdle() {
    const EngineState& s = core.state;
    return s.InputQueue.isEmpty() && s.MmasQueue.isEmpty() && !core.timers.NLPtimer.isActive() &&
           !core.timers.MultiLineAnswering.isActive() && !core.timers.MMASStarter.isActive() &&
           !LineBeingTyped(core) && Column("SELECT user FROM mmas WHERE finished = 'NO'").isEmpty();
  }
};
