// Response erasing by chat on the private brain: "[ERASE]" and "[ERASEALL]", the protections of
// taught and contextual responses, the counts, and answers that hold signs a regular expression
// would read.

#include "core/phrase_tokens.h"
#include "core/user_key.h"
#include "teaching/response_erasing.h"
#include "teaching/teaching_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString& kLink = PhraseToken::ContextLink;
const QString& kBack = PhraseToken::ContextBack;
// The same markers as rows spell them.
const QString kRowLink = QStringLiteral("0Y1Z0X1Y");
const QString kRowBack = QStringLiteral("1Y0Z1X0Y");

class ErasingTest : public TeachingTest {
 protected:
  // interface_q, "--", interface_s.
  QStringList AllRows() { return Responses("interface_q") + QStringList{"--"} + Responses("interface_s"); }
};

// The bot's last answer " HI THERE " to "HELLO", two responses taught in its context (one in each
// table), and rows that only look alike.
TEST_F(ErasingTest, ProtectionsDecideWhatGoes) {
  struct Case {
    const char* name;
    QString nick;
    std::function<void()> options;
    QString event;
    QStringList rows;  // interface_q, "--", interface_s
    QString stats;
    QString ack = "";
  };
  const QStringList all = {
      "%WHY%" + kRowLink + "%HI%THERE%" + kRowBack + "%HELLO%| BECAUSE |TEACHER",
      "%WHY%" + kRowLink + "%HI%" + kRowBack + "%HELLO%| OTHER |TEACHER",
      "--",
      "%HELLO%| HI THERE |TEACHER",
      "%HELLO%| HI |TEACHER",
      "%SO%" + kRowLink + "%HI%THERE%" + kRowBack + "%HELLO%| SO WHAT |TEACHER",
      "%HI%THERE%| HI THERE |TEACHER",
  };
  const QStringList withoutLinked = {all[1], "--", all[4], all[6]};
  const QStringList withoutAnswer = {all[0], all[1], "--", all[4], all[5], all[6]};
  const Case cases[] = {
      {"a super moderator, taught responses protected", "su", nullptr, "On Manual Erasing - Response - Protected",
       all, ""},
      {"the owner, contextual responses protected", kOwner, nullptr,
       "On Manual Erasing - Response - Contain Context Data", all, "", "SO"},
      {"the owner, nothing protected", kOwner, [this] { core.settings.SetBox("CheckBox25", false); },
       "On Manual Erasing - Response - Success", withoutLinked, "0/1"},
      {"the owner, linked responses kept",
       kOwner,
       [this] {
         core.settings.SetBox("CheckBox25", false);
         core.settings.SetBox("CheckBox40", true);
       },
       "On Manual Erasing - Response - Success", withoutAnswer, "0/1"},
      {"a super moderator, nothing protected",
       "su",
       [this] {
         core.settings.SetBox("CheckBox25", false);
         core.settings.SetBox("CheckBox27", false);
       },
       "On Manual Erasing - Response - Success", withoutLinked, "0/1"},
      {"a moderator, nothing protected",
       "mo",
       [this] {
         core.settings.SetBox("CheckBox25", false);
         core.settings.SetBox("CheckBox27", false);
       },
       "On Manual Erasing - Response - Success", withoutLinked, "0/1"},
      {"erasing switched off", kOwner, [this] { core.settings.SetBox("CheckBox4", false); },
       "On Manual Erasing - Erasing Not Allowed", all, ""},
      {"a basic user", "al", nullptr, "On Manual Erasing - Restricted For You", all, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TeachRow("%WHY%" + kRowLink + "%HI%THERE%" + kRowBack + "%HELLO%", " BECAUSE ", "TEACHER", "interface_q");
    TeachRow("%WHY%" + kRowLink + "%HI%" + kRowBack + "%HELLO%", " OTHER ", "TEACHER", "interface_q");
    TeachRow("%HELLO%", " HI THERE ");
    TeachRow("%HELLO%", " HI ");
    TeachRow("%SO%" + kRowLink + "%HI%THERE%" + kRowBack + "%HELLO%", " SO WHAT ");
    TeachRow("%HI%THERE%", " HI THERE ");
    LastExchange(EncodeUserKey(c.nick), "HELLO", "HELLO", " HI THERE ");
    if (c.options) c.options();
    EXPECT_EQ(Say(c.nick, "[erase]"), c.event);
    EXPECT_EQ(core.state.Erased, 1);
    EXPECT_EQ(AllRows(), c.rows);
    EXPECT_EQ(Stats(EncodeUserKey(c.nick)), c.stats);
    EXPECT_EQ(core.state.UserVariablesFor(c.nick).Ack, c.ack);
  }
}

// Nothing of the answer is stored: nothing is erased, the contextual responses that name it
// included, and the user is told so.
TEST_F(ErasingTest, NothingStoredErasesNothing) {
  core.settings.SetBox("CheckBox25", false);
  TeachRow("%WHY%" + kRowLink + "%HMM%" + kRowBack + "%HELLO%", " BECAUSE ");
  LastExchange(kOwner, "HELLO", "HELLO", " HMM ");
  const QStringList before = AllRows();
  EXPECT_EQ(Say(kOwner, "[erase]"), "On Manual Erasing - System");
  EXPECT_TRUE(LogHas("A.I. > Response(s) does not exist."));
  EXPECT_EQ(Say(kOwner, "[eraseall]"), "On Manual Erasing - System Multiple");
  EXPECT_EQ(AllRows(), before);
  EXPECT_EQ(Stats(kOwner), "");
}

// "[ERASE]" counts one erasing however many moods held the answer, "[ERASEALL]" every response of
// the question; a user's first count is the number of rows.
TEST_F(ErasingTest, ErasedResponsesAreCounted) {
  struct Case {
    QString command;
    QString statsBefore;
    QString statsAfter;
    QString event;
  };
  const Case cases[] = {
      {"[erase]", "", "0/2", "On Manual Erasing - Response - Success"},
      {"[erase]", "4/5", "4/6", "On Manual Erasing - Response - Success"},
      {"[eraseall]", "4/5", "4/8", "On Manual Erasing - Multiple Response - Success"},
      {"tell me [ERASEALL] now", "", "0/3", "On Manual Erasing - Multiple Response - Success"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.toStdString());
    Fresh();
    TeachRow("%HELLO%", " HI ", "TEACHER", "interface_s", "Normal");
    TeachRow("%HELLO%", " HI ", "TEACHER", "interface_s", "Bad");
    TeachRow("%HELLO%", " HEY ");
    TeachRow("%HELLO%THERE%", " HI ");
    LastExchange(kOwner, "HELLO", "HELLO", " HI ");
    if (!c.statsBefore.isEmpty())
      Sql("INSERT INTO users_stats (user, teached_count, erased_count) VALUES (?, ?, ?)",
          {kOwner, c.statsBefore.section('/', 0, 0), c.statsBefore.section('/', 1)});
    EXPECT_EQ(Say(kOwner, c.command), c.event);
    EXPECT_EQ(Stats(kOwner), c.statsAfter);
    EXPECT_TRUE(Responses().contains("%HELLO%THERE%| HI |TEACHER"));
  }
}

// An answer is erased as it stands: signs that a regular expression reads, and letters that differ
// only by their accent, erase that one row and nothing else, with or without its contextual rows.
TEST_F(ErasingTest, AnswersAreMatchedAsTheyStand) {
  const QStringList answers = {" A|B (C) ", " X.Y* ", " [Z ", " (Q ", " LABA ", " A+ "};
  const QStringList others = {" A ", " B ", " C ", " XXYY ", " Z ", " Q ", " LĀBA ", " AA "};
  for (const bool linked : {false, true}) {
    for (const QString& answer : answers) {
      SCOPED_TRACE((answer + (linked ? " with its contextual rows" : "")).toStdString());
      Fresh();
      core.settings.SetBox("CheckBox25", !linked);
      for (const QString& other : others) TeachRow("%HELLO%", other);
      TeachRow("%WHY%" + kRowLink + "%A%" + kRowBack + "%HELLO%", " NOT LINKED ");
      TeachRow("%HELLO%", answer);
      LastExchange(kOwner, "HELLO", "HELLO", answer);
      const int before = Responses().size();
      EXPECT_EQ(Say(kOwner, "[erase]"), "On Manual Erasing - Response - Success");
      const QStringList rows = Responses();
      EXPECT_EQ(rows.size(), before - 1);
      EXPECT_FALSE(rows.contains("%HELLO%|" + answer + "|TEACHER"));
    }
  }
}

// Teaching and erasing by chat an answer typed with such signs (chat keeps the bracket pairs of a
// taught response); a contextual row that a pattern reading of the answer would take for one
// taught after it stays.
TEST_F(ErasingTest, ATaughtAnswerWithSignsIsErasedAlone) {
  struct Case {
    QString taught;
    QString stored;
    QString lookalike;  // the answer as a regular expression would read it
  };
  const Case cases[] = {
      {"a|b (c)", " A B C ", " A B "},
      {"a.b [c]", " A B [C] ", " A B C "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taught.toStdString());
    Fresh();
    core.settings.SetBox("CheckBox25", false);
    TeachRow("%WHAT%", " A ");
    const QString lookalike = QString(c.lookalike).replace(' ', '%') + kRowBack + "%WHAT%IS%IT%";
    TeachRow("%WHY%" + kRowLink + lookalike, " NOT LINKED ", "TEACHER", "interface_q");
    EXPECT_EQ(Say(kOwner, "what is it"), "On Unknown Answer - Standard Level 1");
    EXPECT_EQ(Say(kOwner, "#" + c.taught), "On Manual Learning - Response - success");
    EXPECT_EQ(Text(Responses()), ("%WHAT%| A |TEACHER\n%WHAT%IS%IT%|" + c.stored + "|Boss").toStdString());
    EXPECT_EQ(Say(kOwner, "what is it"), "");
    EXPECT_EQ(core.state.ResponseText, c.stored);
    EXPECT_EQ(Say(kOwner, "[erase]"), "On Manual Erasing - Response - Success");
    EXPECT_EQ(Text(Responses()), "%WHAT%| A |TEACHER");
    EXPECT_EQ(Responses("interface_q").size(), 1);
  }
}

TEST_F(ErasingTest, APublicMessageThatDoesNotNameTheBotErasesNothing) {
  TeachRow("%HELLO%", " HI ");
  LastExchange(kOwner, "HELLO", "HELLO", " HI ");
  core.state.Input.InputKind = InputFrom::Channel;
  core.state.InputPhrase = "[ERASE]";
  core.state.PrivilegeLevel = 1;
  EraseResponse(core);
  EXPECT_EQ(core.state.Erased, 0);
  EXPECT_EQ(Responses().size(), 1);
}

TEST(ContextLinkTest, TheLinkTextAndItsKeyword) {
  EXPECT_EQ(ContextLinkText(" HI THERE # SECOND ", "%HELLO%"), "%HI%THERE%" + kBack + "%HELLO%");
  EXPECT_EQ(ContextLinkText(" HI ", "%HOW%ARE%YOU%"), "%HI%" + kBack + "%HOW%ARE%YOU%");
  const QString link = "%HI%THERE%" + kBack + "%HELLO%";
  struct Case {
    QString question;
    QString keyword;
  };
  const Case cases[] = {
      {"%WHY%" + kLink + link, "WHY"},
      {"%AND%YOU%" + kLink + link, "AND YOU"},
      // A context of a context: the keyword is the one right before the answer's phrase.
      {"%SO%" + kLink + "%I%SEE%" + kBack + "%WHY%" + kLink + link, "WHY"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkedKeyword(c.question, link), c.keyword) << c.question.toStdString();
}

}  // namespace
