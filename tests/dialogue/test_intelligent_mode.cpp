/*
 * Plays short conversations to ApplyIntelligentMode at pinned times and checks whether each answer
 * is held back. Run copies a Message into the engine state, makes the call and returns the flag it
 * left. Highlight times, message times and answered phrases stay in that state between calls, so
 * the order of messages decides the results. The table of single cases uses a new Core for each
 * row instead, sharing the fixture's database.
 */
#include "dialogue/intelligent_mode.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"
#include "tests/fixtures/input_from_print.h"

#include <QDateTime>

namespace {

// One input reaching Intelligent Mode at a pinned time of day.
struct Message {
  const char* time;  // "hh:mm:ss"
  InputFrom kind;
  const char* phrase;
  // The expected result, compared by RunAll and by the case table. Run itself does not look at it.
  bool blocked;
  int answeredByAdm = 0;
  bool mentionsOnlineUser = false;
};

class IntelligentModeTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    // With two users online a public message passes unchecked, so three are needed for the rules
    // to apply.
    for (const char* user : {"TELV", "ANNA", "BOB"})
      Sql("INSERT INTO users_online (user, channel) VALUES (?, '#chat')", {user});
    core.settings.SetText("PubTickSec", "60");
    core.settings.SetText("PubTickTimeout", "300");
  }
  void TearDown() override {
    TimeSource::SetNowForTests(QDateTime());
    CoreTest::TearDown();
  }

  bool Run(const Message& m, const QDate& day = QDate(2024, 5, 17)) {
    TimeSource::SetNowForTests(QDateTime(day, QTime::fromString(m.time, "hh:mm:ss")));
    EngineState& s = core.state;
    s.Input.InputKind = m.kind;
    s.Input.ReplyTarget = m.kind == InputFrom::Private || m.kind == InputFrom::Local ? "ANNA" : "#chat";
    s.InputPhrase = m.phrase;
    s.Answered = 1;
    s.AnsweredByAdm = m.answeredByAdm;
    s.MentionsOnlineUser = m.mentionsOnlineUser;
    ApplyIntelligentMode(core);
    return s.IntelligentBlocked;
  }

  void RunAll(const QVector<Message>& messages) {
    for (const Message& m : messages)
      EXPECT_EQ(Run(m), m.blocked) << m.time << " kind " << m.kind << " " << m.phrase;
  }
};

// The limit is PubTickSec, 60 s after the last highlight, and is exclusive: after 12:00:10, a
// message at 12:01:09 (59 s) passes and one at 12:01:10 (60 s) does not. HOW ARE YOU at 12:00:50
// is in time but blocked as a repeat. ANOTHER ONE, blocked for lateness, passes after the next
// highlight, so a late phrase does not count as answered.
TEST_F(IntelligentModeTest, PublicMessagesAreAnsweredShortlyAfterAHighlight) {
  RunAll({
      // No highlight seen yet: the clock starts, the phrase is recorded, nothing is sent.
      {"12:00:00", InputFrom::Channel, "HELLO", true},
      {"12:00:05", InputFrom::Channel, "HELLO", true},
      {"12:00:10", InputFrom::ChannelNamingBot, "HI BOT", false},
      {"12:00:40", InputFrom::Channel, "HOW ARE YOU", false},
      {"12:00:50", InputFrom::Channel, "HOW ARE YOU", true},
      {"12:01:09", InputFrom::Channel, "NICE DAY", false},
      {"12:01:10", InputFrom::Channel, "ANOTHER ONE", true},
      {"12:01:20", InputFrom::ChannelNamingBot, "BOT AGAIN", false},
      {"12:01:30", InputFrom::Channel, "ANOTHER ONE", false},
      // Private input and an empty phrase.
      {"12:01:40", InputFrom::Private, "SECRET", false},
      {"12:01:45", InputFrom::Channel, "", false},
      {"12:01:46", InputFrom::Channel, "", true},
  });
  // An empty phrase is recorded as this fixed text, which is how the second empty message is known
  // as a repeat.
  EXPECT_EQ(core.state.AnsweredPhrases.last().Phrase, "ZODOZADE MERIDANE");
  EXPECT_EQ(core.state.HighlightTimes.size(), 1);
  EXPECT_EQ(core.state.PublicMessageTimes.size(), 1);
}

TEST_F(IntelligentModeTest, AHighlightBeforeMidnightCoversTheMessagesAfterIt) {
  EXPECT_FALSE(Run({"23:59:50", InputFrom::ChannelNamingBot, "HI BOT", false}, QDate(2024, 5, 17)));
  EXPECT_FALSE(Run({"00:00:10", InputFrom::Channel, "STILL HERE", false}, QDate(2024, 5, 18)));
  // A time of day earlier than the start counts as 0 s, neither negative nor the real 20 s, so the
  // message after midnight is within the limit.
  EXPECT_EQ(ElapsedSecondsOfDay(QTime(0, 0, 10), 23, 59, 50), 0);
  EXPECT_EQ(ElapsedSecondsOfDay(QTime(12, 0, 0), 12, 0, 0), 0);
  EXPECT_EQ(ElapsedSecondsOfDay(QTime(12, 1, 1), 12, 0, 0), 61);
}

// Silence is measured from the last public message, even a blocked one: 10:00:20 to 10:05:19 is
// 299 s, 10:05:19 to 10:10:19 is the full 300 s of PubTickTimeout.
TEST_F(IntelligentModeTest, SilenceForgetsTheChannelsPhrases) {
  Sql("INSERT INTO users_online (user, channel) VALUES ('X', '#other'), ('Y', '#other'), ('Z', '#other')");
  core.state.AnsweredPhrases.append(TLPRecord2{"#other", "HELLO"});
  RunAll({
      {"10:00:00", InputFrom::ChannelNamingBot, "HI BOT", false},
      {"10:00:10", InputFrom::Channel, "HELLO", false},
      {"10:00:20", InputFrom::Channel, "HELLO", true},
      // 299 s of silence is not enough.
      {"10:05:19", InputFrom::Channel, "HELLO", true},
      // 300 s: the phrases go, the highlight clock starts again, so this is answered.
      {"10:10:19", InputFrom::Channel, "HELLO", false},
      {"10:10:30", InputFrom::Channel, "HELLO", true},
  });
  EXPECT_EQ(core.log.AdditionalLines(),
            QStringList({"A.I. > Resetting \"#chat\" input history for algorithm \"Answer On P.M.\" "
                         "Intelligent Mode at 10:10:19."}));
  // Another channel's phrases stay.
  EXPECT_EQ(core.state.AnsweredPhrases.first().Channel, "#other");
  EXPECT_EQ(core.state.AnsweredPhrases.size(), 2);
}

// The last row is the plain case, a first public message with three users online, and it is
// blocked; other rows change a condition to show what lifts the block. A highlight passes even
// with an ADM answer, but not when another online user is named.
TEST_F(IntelligentModeTest, WhatIsAlwaysAllowedAndWhatIsAlwaysBlocked) {
  struct GateCase {
    const char* name;
    const char* offOption;  // an option switched off, or null
    int usersOnline;
    Message message;
    int answered = 1;
  };
  const GateCase cases[] = {
      {"answer on public messages off", "CheckBox5", 3, {"12:00:00", InputFrom::Channel, "HELLO", false}},
      {"process public messages off", "CheckBox6", 3, {"12:00:00", InputFrom::Channel, "HELLO", false}},
      {"intelligent mode off", "CheckBox52", 3, {"12:00:00", InputFrom::Channel, "HELLO", false}},
      {"local input", nullptr, 3, {"12:00:00", InputFrom::Local, "HELLO", false}},
      {"nothing answered", nullptr, 3, {"12:00:00", InputFrom::Channel, "HELLO", false}, 0},
      {"two users online", nullptr, 2, {"12:00:00", InputFrom::Channel, "HELLO", false}},
      {"an ADM answer to a public message", nullptr, 3, {"12:00:00", InputFrom::Channel, "HELLO", true, 1}},
      {"an ADM answer to a highlight", nullptr, 3, {"12:00:00", InputFrom::ChannelNamingBot, "HELLO", false, 1}},
      {"another online user named", nullptr, 3, {"12:00:00", InputFrom::ChannelNamingBot, "HELLO ANNA", true, 0, true}},
      {"the first public message", nullptr, 3, {"12:00:00", InputFrom::Channel, "HELLO", true}},
  };
  for (const GateCase& c : cases) {
    Core fresh;
    fresh.db.SetDatabase(core.db.Database());
    Sql("TRUNCATE TABLE users_online");
    for (int i = 0; i < c.usersOnline; ++i)
      Sql("INSERT INTO users_online (user, channel) VALUES (?, '#chat')", {QString("U%1").arg(i)});
    if (c.offOption) fresh.settings.SetBox(c.offOption, false);
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 5, 17), QTime::fromString(c.message.time, "hh:mm:ss")));
    EngineState& s = fresh.state;
    // Starting from true makes the rows that expect false prove that the flag is cleared, not just
    // left alone.
    s.IntelligentBlocked = true;  // left from an earlier input
    s.Input.InputKind = c.message.kind;
    s.Input.ReplyTarget = c.message.kind == InputFrom::Local ? "ANNA" : "#chat";
    s.InputPhrase = c.message.phrase;
    s.Answered = c.answered;
    s.AnsweredByAdm = c.message.answeredByAdm;
    s.MentionsOnlineUser = c.message.mentionsOnlineUser;
    ApplyIntelligentMode(fresh);
    EXPECT_EQ(s.IntelligentBlocked, c.message.blocked) << c.name;
  }
}

TEST_F(IntelligentModeTest, AFieldThatIsNotANumberIsAnError) {
  Run({"12:00:00", InputFrom::ChannelNamingBot, "HI BOT", false});
  // The limit is read while a public message is handled, so the bad text throws in the next Run,
  // not here.
  core.settings.SetText("PubTickSec", "soon");
  EXPECT_THROW(Run({"12:00:10", InputFrom::Channel, "HELLO", false}), std::invalid_argument);
}

}  // namespace
