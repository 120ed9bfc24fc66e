/*
 * Checks which "On Unknown Answer" event an unanswered input gets and that the bot then replies
 * with one of that event's messages. The first test writes the user's counters and the engine
 * state by hand and calls the chooser directly; the second sends a message through a whole pass,
 * which updates the counters before choosing. In both, the lastphrase_ai row must carry the user's
 * key, or the counters are not found.
 */
#include "core/phrase_tokens.h"
#include "dialogue_test_support.h"

#include <optional>

namespace {

using UnknownAnswerTest = DialogueTest;

// An unanswered count of 1 selects the first-unknown event when the intro is on; otherwise
// unknowns gives the level, held between 1 and 5, so 0 becomes 1 and 7 becomes 5.
struct Row {
  int unanswered;
  int unknowns;
};

struct Case {
  const char* name;
  std::optional<Row> row;  // the user's lastphrase_ai counters after this input was counted
  QString table;
  QString phrase;
  bool dialogIntro;
  QString event;
};

TEST_F(UnknownAnswerTest, TheEventFollowsTheCountersThePhraseTypeAndItsLength) {
  // One string on each side of both limits: a question is too long from 81 characters, a standard
  // phrase from 91.
  const QString q80(80, 'Q'), q81(81, 'Q'), s90(90, 'S'), s91(91, 'S');
  // Longer than both limits on purpose, so its rows show which check wins over length.
  const QString contextual = "WHAT IS IT " + PhraseToken::ContextLink + " " + QString(100, 'C');
  // The rows fix the order of the checks: first unknown, then contextual, then length, then level.
  // With Row{1, 1} the contextual phrase still gets the first-unknown event, and with Row{2, 2} it
  // gets the contextual one despite its length.
  const Case cases[] = {
      {"no row counts as level 1", std::nullopt, "interface_q", "WHY", true,
       "On Unknown Answer - Question Level 1"},
      {"unknowns 0 is level 1", Row{3, 0}, "interface_q", "WHY", true,
       "On Unknown Answer - Question Level 1"},
      {"unknowns 1 is level 1", Row{3, 1}, "interface_s", "HI", true,
       "On Unknown Answer - Standard Level 1"},
      {"unknowns 3 is level 3", Row{3, 3}, "interface_q", "WHY", true,
       "On Unknown Answer - Question Level 3"},
      {"unknowns 5 is level 5", Row{5, 5}, "interface_s", "HI", true,
       "On Unknown Answer - Standard Level 5"},
      {"unknowns 6 is level 5", Row{6, 6}, "interface_q", "WHY", true,
       "On Unknown Answer - Question Level 5"},
      {"unknowns 7 is level 5", Row{9, 7}, "interface_s", "HI", true,
       "On Unknown Answer - Standard Level 5"},
      {"first unknown question with the intro", Row{1, 1}, "interface_q", q81, true,
       "On Unknown Answer - Question First Unknown"},
      {"first unknown standard with the intro", Row{1, 1}, "interface_s", contextual, true,
       "On Unknown Answer - Standard First Unknown"},
      {"no first unknown without the intro", Row{1, 2}, "interface_s", "HI", false,
       "On Unknown Answer - Standard Level 2"},
      {"question of 81 characters", Row{2, 2}, "interface_q", q81, true,
       "On Unknown Answer - Question Max Length"},
      {"question of 80 characters stays", Row{2, 2}, "interface_q", q80, true,
       "On Unknown Answer - Question Level 2"},
      {"standard of 90 characters stays", Row{2, 4}, "interface_s", s90, true,
       "On Unknown Answer - Standard Level 4"},
      {"standard of 91 characters", Row{2, 4}, "interface_s", s91, true,
       "On Unknown Answer - Standard Max Length"},
      {"contextual question whatever its length", Row{2, 2}, "interface_q", contextual, true,
       "On Unknown Answer - Contextual - Question"},
      {"contextual standard", Row{2, 2}, "interface_s", "HI " + PhraseToken::ContextLink + " THERE",
       true, "On Unknown Answer - Contextual - Standard"},
      {"the link's old spelling typed is no link", Row{2, 2}, "interface_s", "HI 0Y1Z0X1Y THERE", true,
       "On Unknown Answer - Standard Level 2"},
  };
  for (const Case& c : cases) {
    // All cases share one user key, so the previous case's row must go; the case without a row
    // depends on it.
    Sql("DELETE FROM lastphrase_ai");
    if (c.row) {
      Sql("INSERT INTO lastphrase_ai (user, phrase, unanswered, answered, dialogcount, unknowns) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {"AnnSPCUNDRSMBL", "X", c.row->unanswered, 1, c.row->unanswered + 1, c.row->unknowns});
    }
    core.settings.SetBox("CheckBox23", c.dialogIntro);
    // Must equal the key inserted above.
    core.state.CurrentUserKey = "AnnSPCUNDRSMBL";
    core.state.InterfaceTable = c.table;
    core.state.InputPhrase = c.phrase;
    ChooseUnknownAnswerEvent(core);
    EXPECT_EQ(core.state.EventName, c.event) << c.name;
  }
}

// Through a whole pass: the event chosen is answered with one of its messages.
TEST_F(UnknownAnswerTest, AnUnansweredInputIsAnsweredWithTheEventsMessage) {
  // The pass counts this input too, so 2 unknowns become 3 and level 3 is expected. With 4 already
  // unanswered, the first-unknown event cannot apply.
  Sql("INSERT INTO lastphrase_ai (user, unanswered, dialogcount, unknowns) VALUES (?, ?, ?, ?)",
      {"Ann", 4, 4, 2});
  Receive(InputFrom::Private, "Ann", "why is the sky blue?");
  NLPtimerTimer(core);
  EXPECT_EQ(core.state.EventName, "On Unknown Answer - Question Level 3");
  // Messages are stored under the event name with a language suffix, and are raised to upper case
  // here to compare with the reply.
  const QStringList messages = Column("SELECT UPPER(event_message) FROM system_messages WHERE "
                                      "event_name = ?",
                                      {"On Unknown Answer - Question Level 3_en"});
  ASSERT_FALSE(messages.isEmpty());
  // Cuts the event-message marker off the end by its length.
  const QString text = core.state.ResponseText.chopped(QString(" [SYSMSG]").size());
  bool found = false;
  // Blanks are ignored because the reply may be spaced differently around punctuation: "HI , YOU"
  // and "HI, YOU" both become "HI,YOU". Matching any one message is enough, as the event may have
  // several.
  for (const QString& message : messages)
    found = found || message.simplified().remove(' ') == text.simplified().remove(' ');
  EXPECT_TRUE(found) << core.state.ResponseText.toStdString();
}

}  // namespace
