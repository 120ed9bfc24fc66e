/*
 * Checks the conversions between a typed phrase and the forms kept in the tables: a question into
 * its "%" pattern and back, a pattern into words, an answer into its padded upper-case text, and
 * literal text escaped for patterns. The last test matches such patterns in memory. Only plain
 * functions are called, without a fixture or database, so the rows depend on no earlier one and a
 * failure prints enough to find its row.
 */
#include "brain/interface_store.h"
#include "brain/question_index.h"
#include "brain/stored_text.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
  const char* name;
  const char* input;
  const char* expected;
};

TEST(StoredForms, QuestionPattern) {
  // Folding pairs of blanks twice accounts for the runs below: three shrink to two and then one,
  // while five shrink to three and then two, hence the double "%".
  const FormCase cases[] = {
      {"words", "HELLO HOW ARE YOU", "%HELLO%HOW%ARE%YOU%"},
      {"one word", "HI", "%HI%"},
      {"double blank", "HELLO  THERE", "%HELLO%THERE%"},
      {"triple blank", "HELLO   THERE", "%HELLO%THERE%"},
      {"leading and trailing blank", " HI ", "%HI%"},
      // Each fold is one pass: five blanks leave a double "%".
      {"five blanks", "A     B", "%A%%B%"},
      {"contextual", "WHY 0Y1Z0X1Y I AM A BOT", "%WHY%0Y1Z0X1Y%I%AM%A%BOT%"},
      {"punctuation stays", "HI (THERE) A_B", "%HI%(THERE)%A_B%"},
  };
  for (const FormCase& c : cases) EXPECT_EQ(QuestionPattern(c.input), c.expected) << c.name;
}

TEST(StoredForms, PlainQuestionIsTheWayBack) {
  // Exactly one "%" comes off each end and the inner ones turn into blanks, so "%%A%%" keeps a
  // blank on both sides.
  const FormCase cases[] = {
      {"words", "%HELLO%HOW%ARE%YOU%", "HELLO HOW ARE YOU"},
      {"one word", "%HI%", "HI"},
      {"only one percent dropped at each end", "%%A%%", " A "},
      {"bare text", "HI", "HI"},
  };
  for (const FormCase& c : cases) EXPECT_EQ(PlainQuestion(c.input), c.expected) << c.name;
}

TEST(StoredForms, PatternWords) {
  EXPECT_EQ(PatternWords("%HOW%ARE%YOU%"), QStringList({"HOW", "ARE", "YOU"}));
  // Empty pieces between neighbouring percents are dropped, so a double "%" yields no empty word.
  EXPECT_EQ(PatternWords("%A%%B%"), QStringList({"A", "B"}));
  EXPECT_TRUE(PatternWords("%").isEmpty());
}

TEST(StoredForms, StoredAnswer) {
  // The form is stable: an answer already stored comes back unchanged, so converting it twice does
  // no harm. Unlike question patterns, even a long run of blanks ends as one.
  const FormCase cases[] = {
      {"upper case and padded", "hello", " HELLO "},
      {"comma spaced", "hello, how are you?", " HELLO , HOW ARE YOU ? "},
      {"marks", "hi!?,x", " HI ! ? , X "},
      {"double blanks", "a  b", " A B "},
      {"long runs fold", "a          b", " A B "},
      {"already stored", " HELLO , HOW ARE YOU ? ", " HELLO , HOW ARE YOU ? "},
      {"multi-line", "hi there!  #  how are you?", " HI THERE ! # HOW ARE YOU ? "},
      {"multi-line joined", "first line # second, line", " FIRST LINE # SECOND , LINE "},
      {"latvian letters", "labdien, ābols", " LABDIEN , ĀBOLS "},
  };
  for (const FormCase& c : cases)
    EXPECT_EQ(StoredAnswer(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(StoredForms, LiteralTextForPatterns) {
  EXPECT_EQ(RegexLiteral("HTTP://A.B/C?D=(E)"), R"(HTTP\:\/\/A\.B\/C\?D\=\(E\))");
  EXPECT_EQ(RegexLiteral("A*[B]^$|\\"), R"(A\*\[B\]\^\$\|\\)");
  EXPECT_EQ(RegexLiteral(QString::fromUtf8("ĀBOLS")), QString::fromUtf8("ĀBOLS"));
  // The backslash is doubled as well, since it is the escape character itself.
  EXPECT_EQ(LikeLiteral(R"(A_B%C\D)"), R"(A\_B\%C\\D)");
  // Only the percents put around and between the words are wildcards; the typed "%" and "_" are
  // escaped and stand for themselves.
  EXPECT_EQ(LiteralWordsPattern("I  LIKE 50%_OFF"), R"(%I%LIKE%50\%\_OFF%)");
}

// The in-memory form of LIKE with "%" as the only wildcard (the server's answers are compared in
// the answer search tests).
TEST(StoredForms, PercentPatterns) {
  struct PatternCase {
    const char* subject;
    const char* pattern;
    bool matches;
  };
  // Pieces must occur in order and may not share characters: "AB%BA" fails on "ABA" because both
  // pieces would need the same "B". An end without "%" is anchored, "_" is an ordinary character,
  // and letter case counts. Percents in the subject are plain text too.
  const PatternCase cases[] = {
      {"%I%LIKE%BLUE%CARS%", "%I%LIKE%", true},
      {"%I%LIKE%BLUE%CARS%", "%I%I%", true},  // the "I" of "LIKE" counts
      {"%I%LIKE%BLUE%CARS%", "%LIKE%I%", false},
      {"%I%LIKE%BLUE%CARS%", "%CARS%BLUE%", false},
      {"XAYBZ", "%A%B%", true},
      {"XBYAZ", "%A%B%", false},
      {"AXB", "A%B", true},
      {"XAB", "A%B", false},
      {"ABX", "A%B", false},
      {"ABA", "A%BA", true},
      {"ABA", "AB%BA", false},
      {"AAB", "%A%A%B%", true},
      {"AB", "%A%A%B%", false},
      {"A_B", "%A_B%", true},
      {"AXB", "%A_B%", false},
      {"ABC", "ABC", true},
      {"ABC", "abc", false},
      {"", "%", true},
      {"", "%%", true},
      {"", "%A%", false},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(MatchesPercentPattern(QString(c.subject), QString(c.pattern)), c.matches)
        << c.subject << " LIKE " << c.pattern;
}

}  // namespace
