// Context keywords: an input that is a taught keyword becomes the contextual question of the last
// exchange, its brackets defused; and a whole pass answers it from a response taught for it.

#include "brain/interface_store.h"
#include "core/phrase_tokens.h"
#include "dialogue_test_support.h"

#include <optional>

namespace {

// A phrase in InputPhrase carries these markers, while a database column carries the words Spelt
// puts in their place. So the tests compare InputPhrase with text built from kLink and kBack, and
// columns with Spelt text.
const QString& kLink = PhraseToken::ContextLink;
const QString& kBack = PhraseToken::ContextBack;

// A phrase as rows keep it: the markers spelt as their words.
QString Spelt(QString phrase) { return phrase.replace(kLink, "0Y1Z0X1Y").replace(kBack, "1Y0Z1X0Y"); }

// One run of the keyword step over a given exchange. A case that names only phrase and expected
// gets the plain exchange of the defaults; std::nullopt means that side has no row at all, which
// differs from an empty phrase.
struct Case {
  const char* name;
  QString phrase;
  QString expected;
  std::optional<QString> botSaid = "I LIKE CARS";
  std::optional<QString> askedBefore = "WHAT DO YOU LIKE";
  // Lines the log must contain, in any order and among others; an empty list checks nothing about
  // the log.
  QStringList lines = {};
  bool mixedWords = false;
  int hasLink = 0;
};

// Drives the keyword step alone, through Exchange and then Apply, or leaves a test to run a whole
// pass over rows it inserts itself.
class ContextKeywordTest : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the
    // inserts would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // Keywords are stored with a blank on each side, yet the inputs that match them, such as WHY
    // or YOU AND, come without.
    for (const char* keyword : {" WHY ", " AND YOU "})
      Sql("INSERT INTO words_context (context_words) VALUES (?)", {keyword});
  }

  // Both tables are emptied first, so a missing value really means no row and nothing is left from
  // the case before. The user's phrase is the filler X, because the context is built from
  // original_question, which is written in its stored spelling.
  void Exchange(const std::optional<QString>& botSaid, const std::optional<QString>& askedBefore) {
    Sql("DELETE FROM lastphrase_ai");
    Sql("DELETE FROM lastphrase_user");
    if (botSaid) Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES ('ann', ?)", {*botSaid});
    if (askedBefore)
      Sql("INSERT INTO lastphrase_user (user, phrase, original_question) VALUES ('ann', 'X', ?)",
          {Spelt(*askedBefore)});
  }

  void Apply(const QString& phrase, int hasLink = 0) {
    EngineState& s = core.state;
    // The cast to a reference assigns only the PassFlags part of the state and leaves the rest
    // standing; a cast to a value would reset a temporary copy. The fields below are set after it
    // so that the reset cannot undo them.
    static_cast<PassFlags&>(s) = PassFlags{};
    // Takes away earlier lines, so those checked afterwards come from this call.
    core.log.TakeLines();
    s.CurrentUserKey = "ann";
    s.HasLink = hasLink;
    s.InputPhrase = phrase;
    ApplyContextKeywords(core);
  }
};

TEST_F(ContextKeywordTest, AKeywordBecomesTheContextualQuestionOfTheLastExchange) {
  // Spelt out, one level "WHY 0Y1Z0X1Y " plus this text is 13 + 439 = 452 symbols, and the marker
  // between two levels adds 10 with its blanks. Four levels make 4 * 452 + 3 * 10 = 1838, which
  // fits into 2046; a fifth would make 2300.
  const QString longQuestion = QString("LONG WORDS ").repeated(40).trimmed();  // 439 characters
  const Case cases[] = {
      {"a keyword after an exchange",
       "WHY?",
       "WHY " + kLink + " I LIKE CARS " + kBack + " WHAT DO YOU LIKE",
       "I LIKE CARS",
       "WHAT DO YOU LIKE",
       // The symbols are those of the phrase as stored: "WHY 0Y1Z0X1Y I LIKE CARS 1Y0Z1X0Y WHAT DO YOU LIKE".
       {"A.I. > Context keyword(s) found: \"why\".", "A.I. > Context deepth is 2 phrases (50 symbols)."}},
      {"only the first line of the bot's phrase",
       "WHY",
       "WHY " + kLink + " I LIKE CARS " + kBack + " WHAT DO YOU LIKE",
       " i like cars # and bikes ",
       "WHAT DO YOU LIKE"},
      {"a context nests the one asked before",
       "WHY",
       "WHY " + kLink + " BECAUSE " + kBack + " WHY " + kLink + " I LIKE CARS " + kBack + " WHAT",
       "BECAUSE",
       "WHY " + kLink + " I LIKE CARS " + kBack + " WHAT",
       {"A.I. > Context deepth is 3 phrases (68 symbols)."}},
      {"the same words in another order with mixed word recognition",
       "YOU AND",
       "AND YOU " + kLink + " I LIKE CARS " + kBack + " WHAT DO YOU LIKE",
       "I LIKE CARS",
       "WHAT DO YOU LIKE",
       {},
       true},
      {"the same words in another order without it",
       "YOU AND",
       "YOU AND",
       "I LIKE CARS",
       "WHAT DO YOU LIKE",
       {"A.I. > Context keyword(s) not found."}},
      {"an input with a bracketed command is no keyword",
       "[STOPMAS]",
       "[STOPMAS]",
       "I LIKE CARS",
       "WHAT DO YOU LIKE",
       {"A.I. > Context keyword(s) not found."}},
      {"skipping the context",
       "[SKIPCONTEXT] WHY",
       " WHY",
       "I LIKE CARS",
       "WHAT DO YOU LIKE",
       {"A.I. > Context keyword(s) not found."}},
      {"after an event system message no question is kept",
       "WHY",
       "WHY " + kLink + " HMM , I SEE [XYSYSMSG]",
       " HMM , I SEE [SYSMSG]",
       "WHAT DO YOU LIKE",
       {"A.I. > Context deepth is 2 phrases (35 symbols)."}},
      {"a command asked before is defused",
       "WHY",
       "WHY " + kLink + " I LIKE CARS " + kBack + " [XYSTOPMAS] NOW",
       "I LIKE CARS",
       "[STOPMAS] NOW"},
      {"every command is defused, whatever its spelling",
       "WHY",
       "WHY " + kLink + " I SAID [XYERASE] " + kBack + " [XYSTOPLONELY] AND [XYSTOPMAS]",
       "I SAID [ERASE]",
       "[STOPLONELY] AND [STOPMAS]"},
      {"no context without the bot's last phrase",
       "WHY",
       "WHY",
       std::nullopt,
       "WHAT DO YOU LIKE",
       {"A.I. > Context keyword(s) not found."}},
      {"the short form without the question asked before",
       "WHY",
       "WHY " + kLink + " I LIKE CARS",
       "I LIKE CARS",
       std::nullopt,
       {"A.I. > Context keyword(s) found: \"why\"."}},
      {"a phrase longer than its keyword stays as it is",
       "WHY???",
       "WHY???",
       "I LIKE CARS",
       "WHAT DO YOU LIKE"},
      {"a context too deep for the columns keeps the levels that fit",
       "WHY",
       "WHY " + kLink + " " + longQuestion + " " + kBack + " WHY " + kLink + " " + longQuestion + " " + kBack +
           " WHY " + kLink + " " + longQuestion + " " + kBack + " WHY " + kLink + " " + longQuestion,
       longQuestion,
       "WHY " + kLink + " " + longQuestion + " " + kBack + " WHY " + kLink + " " + longQuestion + " " + kBack +
           " WHY " + kLink + " " + longQuestion + " " + kBack + " WHY " + kLink + " " + longQuestion + " " + kBack +
           " WHAT",
       {"A.I. > Context kept at 4 phrases: a stored question holds 2046 symbols.",
        "A.I. > Context deepth is 4 phrases (1838 symbols)."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exchange(c.botSaid, c.askedBefore);
    // Set for each case, so the one with mixed words does not change those after it.
    core.settings.SetBox("CheckBox8", c.mixedWords);
    Apply(c.phrase, c.hasLink);
    EXPECT_EQ(core.state.InputPhrase.toStdString(), c.expected.toStdString());
    EXPECT_EQ(core.state.ContextKeywordFound, c.expected.contains(kLink) || c.phrase == "WHY???" ? 1 : 0);
    for (const QString& line : c.lines)
      EXPECT_TRUE(core.log.Lines().contains(line)) << line.toStdString() << "\n"
                                                   << core.log.Lines().join('\n').toStdString();
  }
}

// The keyword and a full exchange are both there, so only HasLink holds the step back, and it does
// so before a line is logged.
TEST_F(ContextKeywordTest, NothingHappensToAPhraseHoldingALink) {
  Exchange("I LIKE CARS", "WHAT DO YOU LIKE");
  Apply("WHY", 1);
  EXPECT_EQ(core.state.InputPhrase, "WHY");
  EXPECT_TRUE(core.log.Lines().isEmpty()) << core.log.Lines().join('\n').toStdString();
}

// The whole pass: the keyword after an exchange is answered by the response taught for that very
// context, and a long nested context costs no failing statement.
TEST_F(ContextKeywordTest, APassAnswersTheContextWithTheResponseTaughtForIt) {
  core.settings.SetBox("CheckBox23", false);
  // The row below holds this same context as a pattern, with the markers spelt and a % between
  // words and at both ends.
  const QString contextual = "WHY " + kLink + " I LIKE CARS " + kBack + " WHAT DO YOU LIKE";
  // The row as the brain stores it, written by hand.
  Sql("INSERT INTO interface_q (personality, daylight_time, category, question, answer) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%WHY%0Y1Z0X1Y%I%LIKE%CARS%1Y0Z1X0Y%WHAT%DO%YOU%LIKE%', "
      "' BECAUSE THEY ARE FAST ')");
  Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES ('Ann', ' I LIKE CARS ')");
  Sql("INSERT INTO lastphrase_user (user, phrase, original_question) VALUES ('Ann', 'X', 'WHAT DO YOU LIKE')");
  Receive(InputFrom::Private, "Ann", "why?");
  NLPtimerTimer(core);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Context deepth is 2 phrases (50 symbols)."));
  EXPECT_EQ(core.state.ResponseText, " BECAUSE THEY ARE FAST ");
  // The whole context is stored as the original question, not the bare "why?". The next pass nests
  // on this value, so the three passes must run in this order.
  EXPECT_EQ(Column("SELECT original_question FROM lastphrase_user WHERE user = 'Ann'"),
            QStringList{"WHY 0Y1Z0X1Y I LIKE CARS 1Y0Z1X0Y WHAT DO YOU LIKE"});

  // A long bot phrase nests that context one level deeper; the pass stores it as it is.
  const QString longLine = QString("A LONG LINE OF WORDS ").repeated(25).trimmed();  // 524 characters
  Sql("UPDATE lastphrase_ai SET phrase = ?", {longLine});
  Receive(InputFrom::Private, "Ann", "why");
  NLPtimerTimer(core);
  const QString nested = "WHY " + kLink + " " + longLine + " " + kBack + " " + contextual;
  // The size is that of the spelt form: 13 + 524 + 10 for the new level and 50 for the old context
  // make 597, well within the column.
  EXPECT_TRUE(core.log.Lines().contains(
      QStringLiteral("A.I. > Context deepth is 3 phrases (%1 symbols).").arg(Spelt(nested).size())));
  EXPECT_EQ(Column("SELECT phrase FROM lastphrase_user WHERE user = 'Ann'"), QStringList{Spelt(nested)});

  // Deeper than the columns hold: the deepest levels go, and every statement of the pass holds
  // what is left.
  const QString level = "WHY " + kLink + " " + longLine + " " + kBack + " ";
  // The stored question is 3 * 547 + 50 = 1691 symbols and still fits; the new level brings it to
  // 2238, which does not. The bot's phrase is not set again, so the new level relies on longLine
  // still being there.
  Sql("UPDATE lastphrase_user SET original_question = ?", {Spelt(level + level + level + contextual)});
  Receive(InputFrom::Private, "Ann", "why");
  NLPtimerTimer(core);
  EXPECT_TRUE(core.log.Lines().contains("A.I. > NLP finished."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Context kept at 3 phrases: a stored question holds 2046 symbols."))
      << core.log.Lines().join('\n').toStdString();
  // Dropping only the innermost question would leave four long levels, 4 * 547 - 10 = 2178
  // symbols, still too many. Three levels come to 1631, and the last one ends without a back
  // marker because nothing follows it.
  const QString kept = level + level + "WHY " + kLink + " " + longLine;
  EXPECT_EQ(Column("SELECT phrase FROM lastphrase_user WHERE user = 'Ann'"), QStringList{Spelt(kept)});
}

}  // namespace
