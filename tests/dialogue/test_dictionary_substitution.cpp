// Dictionary substitution: taught command synonyms, corrections and word synonyms applied to the
// phrase (P) and its variant (V) in the pass's order, with the shipped system commands set apart.

#include "core/phrase_tokens.h"
#include "dialogue/dictionary_substitution.h"
#include "dialogue_test_support.h"

#include <vector>

namespace {

// One row to be taught before a case runs. The table name is spliced into the SQL text by Teach,
// because a placeholder can bind a value but not a table name, so it has to be a literal from the
// test itself.
struct Taught {
  const char* table;
  QString indefinite;
  QString definite;
};

// Cases are filled by position. The members with defaults may be left off at the end, but a case
// that needs a late one, such as latvian, must write {} for those it skips.
struct Case {
  const char* name;
  std::vector<Taught> rows;
  QString phrase;
  QString p;
  QStringList lines = {};         // console lines the runs must write
  QStringList absentLines = {};   // and lines they must not
  QString variant = {};           // V before the runs when it differs from P
  // Empty stands for "unchanged", so a case cannot express that V should end up empty.
  QString v = {};                 // V after them when it differs from V before
  bool latvian = false;
};

// Calls the three runs directly on the engine state, so each test sets up the phrases, tables and
// settings that the runs read.
class SubstitutionTest : public CoreTest {
 protected:
  // Adds to what the tables already hold, in the order given. That order matters for corrections,
  // which apply in the order they were taught.
  void Teach(const std::vector<Taught>& rows) {
    for (const Taught& row : rows)
      Sql(QStringLiteral("INSERT INTO %1 (indefinite, definite) VALUES (?, ?)").arg(row.table),
          {row.indefinite, row.definite});
  }

  // The three runs as the pass runs them.
  void Substitute(const QString& phrase, const QString& variant) {
    EngineState& s = core.state;
    // The cast to the base class resets only the PassFlags part of the state and leaves its other
    // fields alone. Without it, flags set by an earlier call in the same test would leak into this
    // pass.
    static_cast<PassFlags&>(s) = PassFlags{};
    // Empties the log, so that a later look at Lines() sees this pass alone.
    core.log.TakeLines();
    s.InputPhrase = phrase;
    s.InputPhraseVariant = variant;
    // Each run reads the phrase the one before it left. With TEH taught as a correction to THE and
    // CAT as a synonym for KITTEN, "TEH CAT" becomes "THE CAT" and then "THE KITTEN".
    ApplyCommandSynonyms(core);
    ApplyCorrections(core);
    ApplyWordSynonyms(core);
  }
};

TEST_F(SubstitutionTest, TaughtRowsRewriteThePhraseInTheRunsOrder) {
  const QString link = PhraseToken::ContextLink;
  // Several rows are chosen so that a wrong order shows in the result. Were EQUAL tried before IS
  // EQUAL TO, "A IS EQUAL TO B" would keep a stray IS and TO around the operator. With AB to X
  // taught before ABC to Y, "ABC D" gives "XC D", since ABC is gone by the time its row is
  // reached. CAT to CATS leaves CAT in its own result, so a run that kept matching would never
  // finish; the expected "CATS DOG" shows one replacement.
  const Case cases[] = {
      {"the longest command synonym first",
       {{"words_cmd_syn", "EQUAL", "="}, {"words_cmd_syn", "IS EQUAL TO", "="}},
       "A IS EQUAL TO B",
       "A=B",
       {"A.I. > Found command: \"=\" for command synonym: \"is equal to\"."},
       {"A.I. > Searching for word(s) synonym(s).."}},
      {"a command synonym leaving equal sides is refused and ends the run",
       {{"words_cmd_syn", "SAME", "="}},
       "X SAME X",
       "X SAME X",
       {"A.I. > Searching for command synonym(s).."},
       {"A.I. > Found command: \"=\" for command synonym: \"same\".",
        "A.I. > No command synonym(s) found."}},
      {"a command synonym with an operator on its left side is refused",
       {{"words_cmd_syn", "SAME", "="}},
       "A#B SAME C",
       "A#B SAME C"},
      {"a one-word command synonym becomes its operator",
       {{"words_cmd_syn", "FORGET", "<>"}},
       "FORGET",
       "<>",
       {"A.I. > Found command: \"<>\" for command synonym: \"forget\"."},
       {},
       {},
       "FORGET"},
      {"a correction also changes longer words of a phrase",
       {{"words_correction", "TEH", "THE"}},
       "TEH CAT IN TEHRAN",
       "THE CAT IN THERAN",
       {"A.I. > Found correction: \"the\" for incorrect word: \"teh\"."}},
      {"a one-word phrase is corrected as a whole word",
       {{"words_correction", "TEH", "THE"}},
       "TEH",
       "THE"},
      {"a longer one-word phrase keeps its letters, the correction still logged",
       {{"words_correction", "TEH", "THE"}},
       "TEHRAN",
       "TEHRAN",
       {"A.I. > Found correction: \"the\" for incorrect word: \"teh\"."}},
      {"corrections apply in the order they were taught",
       {{"words_correction", "AB", "X"}, {"words_correction", "ABC", "Y"}},
       "ABC D",
       "XC D"},
      {"a correction that writes its pattern again ends the run",
       {{"words_correction", "CAT", "CATS"}},
       "CAT DOG",
       "CATS DOG"},
      {"a correction leaving equal sides around <> is refused",
       {{"words_correction", "BAD", "<>"}},
       "A BAD A",
       "A BAD A"},
      {"a word synonym replaces whole words only",
       {{"words_relationship", "HI", "HELLO"}},
       "HI THERE",
       "HELLO THERE",
       {"A.I. > Found synonym: \"hello\" for word(s): \"hi\"."},
       {"A.I. > No word(s) synonym(s) found."}},
      {"a word synonym leaves a longer word alone",
       {{"words_relationship", "HI", "HELLO"}},
       "HIGH",
       "HIGH",
       {"A.I. > No word(s) synonym(s) found."}},
      {"of a word said twice only the first is replaced",
       {{"words_relationship", "HI", "HELLO"}},
       "HI HI",
       "HELLO HI"},
      {"a word synonym that writes its pattern again is blanked out of the lookup",
       {{"words_relationship", "CAT", "CATS"}},
       "CAT DOG",
       "CATS DOG",
       {"A.I. > Found synonym: \"cats\" for word(s): \"cat\".", "A.I. > No word(s) synonym(s) found."}},
      {"a phrase with = or # gets no word synonyms",
       {{"words_relationship", "HI", "HELLO"}},
       "HI=HEY",
       "HI=HEY",
       {},
       {"A.I. > Searching for word(s) synonym(s).."}},
      {"a bracketed command gets no word synonyms",
       {{"words_relationship", "HI", "HELLO"}},
       "HI [STOPMAS]",
       "HI [STOPMAS]",
       {},
       {"A.I. > Searching for word(s) synonym(s).."}},
      {"a contextual phrase gets no command synonyms and no word synonyms",
       {{"words_cmd_syn", "LIKE", "="}, {"words_relationship", "CARS", "AUTOS"}},
       "WHY " + link + " I  LIKE CARS",
       "WHY " + link + " I LIKE CARS",
       {"A.I. > Searching for incorrect word(s).."},
       {"A.I. > Searching for command synonym(s)..", "A.I. > Searching for word(s) synonym(s).."},
       {},
       "WHY " + link + " I LIKE CARS"},
      {"empty tables still tidy the operators of both phrases",
       {},
       "A = B",
       "A=B",
       {"A.I. > Searching for command synonym(s)..", "A.I. > No command synonym(s) found.",
        "A.I. > Searching for incorrect word(s)..", "A.I. > No incorrect word(s) found."},
       {},
       {},
       "A=B"},
      {"in Latvian mode the variant takes the command too",
       {{"words_cmd_syn", "VIENĀDS", "="}},
       "A VIENĀDS B",
       "A=B",
       {},
       {},
       "A VIENAADS B",
       "A=B",
       true},
      {"in Latvian mode the refusal reads the variant, which takes the command all the same",
       {{"words_cmd_syn", "VIENĀDS", "="}},
       "X VIENĀDS X",
       "X VIENĀDS X",
       {},
       {},
       "X VIENAADS X",
       "X=X",
       true},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure message, which would otherwise point at the same line for
    // every case.
    SCOPED_TRACE(c.name);
    // One fixture serves all the cases, so rows taught for the previous one must go first or they
    // would rewrite this phrase too.
    for (const char* table : {"words_cmd_syn", "words_correction", "words_relationship"})
      Sql(QStringLiteral("DELETE FROM %1").arg(table));
    Teach(c.rows);
    // Set for every case, on or off, because a Latvian case would otherwise leave the mode on for
    // the next one.
    core.settings.SetBox("CheckBox9", c.latvian);
    // V starts as a copy of P unless the case gives its own, as the Latvian ones do with "A
    // VIENAADS B" beside "A VIENĀDS B".
    const QString variant = c.variant.isEmpty() ? c.phrase : c.variant;
    Substitute(c.phrase, variant);
    // Compared as UTF-8 strings, so a failure prints readable text, Latvian letters included.
    EXPECT_EQ(core.state.InputPhrase.toStdString(), c.p.toStdString());
    // The variant takes only the tidying and, in Latvian mode, the commands.
    EXPECT_EQ(core.state.InputPhraseVariant.toStdString(), (c.v.isEmpty() ? variant : c.v).toStdString());
    const QStringList lines = core.log.Lines();
    for (const QString& line : c.lines) EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The match is on the whole line. If the wording of a log line changes, the entries here must
    // change with it, or they pass without testing anything.
    for (const QString& line : c.absentLines) EXPECT_FALSE(lines.contains(line)) << line.toStdString();
  }
}

// Command synonyms and corrections hint at their first three substitutions, word synonyms at each.
TEST_F(SubstitutionTest, HintsGoWithTheFirstThreeCorrectionsAndEveryWordSynonym) {
  // Four patterns that do not overlap, one more than the number of hints, so the fourth can show
  // whether it still replaces the hint.
  Teach({{"words_correction", "AAA", "BBB"},
         {"words_correction", "CCC", "DDD"},
         {"words_correction", "EEE", "FFF"},
         {"words_correction", "GGG", "HHH"}});
  Substitute("AAA CCC EEE GGG", "AAA CCC EEE GGG");
  EXPECT_EQ(core.state.InputPhrase, "BBB DDD FFF HHH");
  // The log is not limited the way the hint is: the fourth correction is applied and logged as
  // well.
  EXPECT_EQ(core.log.Lines().filter("A.I. > Found correction: ").size(), 4);
  // The hint is still the third one, EEE to FFF; GGG to HHH did not overwrite it.
  EXPECT_EQ(core.state.TrainingHint, "found correction: \"fff\" for word: \"eee\".");

  // The corrections hold the same pairs as the synonyms taught next. Left in place, they would
  // rewrite the phrase first and give the same final text, with no pattern left for the word
  // synonyms to find.
  Sql("TRUNCATE TABLE words_correction");
  Teach({{"words_relationship", "AAA", "BBB"},
         {"words_relationship", "CCC", "DDD"},
         {"words_relationship", "EEE", "FFF"},
         {"words_relationship", "GGG", "HHH"}});
  Substitute("AAA CCC EEE GGG", "AAA CCC EEE GGG");
  EXPECT_EQ(core.state.InputPhrase, "BBB DDD FFF HHH");
  // Here the fourth substitution does replace the hint, so the last synonym applied is the one
  // that remains.
  EXPECT_EQ(core.state.TrainingHint, "found synonym: \"hhh\" for word(s): \"ggg\".");
}

// A stored pattern that is no regular expression is named once and left out; the others apply.
TEST_F(SubstitutionTest, AnInvalidPatternIsNamedOnceAndSkipped) {
  // "[" opens a character class and "(" a group that is never closed, so neither compiles. In the
  // correction and word synonym tables the broken row comes before the good one, which shows that
  // a run goes on past it.
  Teach({{"words_cmd_syn", "[", "="},
         {"words_cmd_syn", "(", "="},
         {"words_correction", "[", "X"},
         {"words_correction", "TEH", "THE"},
         {"words_relationship", "[", "Y"},
         {"words_relationship", "CAT", "KITTEN"}});
  Substitute("TEH CAT", "TEH CAT");
  // TEH was changed by the corrections and CAT by the word synonyms, so both runs got past their
  // broken row.
  EXPECT_EQ(core.state.InputPhrase, "THE KITTEN");
  const QStringList lines = core.log.Lines();
  for (const char* line : {"A.I. > Skipped command synonym with invalid pattern: [.",
                           "A.I. > Skipped command synonym with invalid pattern: (.",
                           "A.I. > Skipped correction with invalid pattern: [.",
                           "A.I. > Skipped word synonym with invalid pattern: [."})
    EXPECT_EQ(lines.count(line), 1) << line;

  // A one-word phrase has the system tables read as well, more than once in a pass; each pass names
  // their unusable patterns once.
  Sql("INSERT INTO system_parameters (parameter) VALUES ('XX(YY')");
  // Run twice on purpose. The second pass must name the pattern again, which fails if the note
  // that it was already reported outlives a pass.
  Substitute("TEH", "TEH");
  Substitute("TEH", "TEH");
  EXPECT_EQ(core.state.InputPhrase, "THE");
  // Counts the second pass alone, since Substitute emptied the log before it. A count of 0 would
  // mean the report was not renewed, and 2 that repeated reads within the pass each reported it.
  EXPECT_EQ(core.log.Lines().count("A.I. > Skipped system parameter with invalid pattern: XX(YY."), 1);
}

// Setting system commands apart: every blank doubled, operators and shipped commands framed, and
// letters "XX" and "YY" read as the brackets they spell.
TEST_F(SubstitutionTest, ProtectingSetsCommandsAndOperatorsApart) {
  // The number of blanks is part of the expectation. "A=B" gains one blank at each end and two on
  // either side of the operator, while "HI[USERNICK]" has a single blank before the command and
  // two after it.
  const std::pair<QString, QString> cases[] = {
      {"TAXX", " TA[ "},
      {"A B", " A  B "},
      {"A=B", " A  =  B "},
      {"[STOPMAS]", "  [STOPMAS]  "},
      {"[STOPLONELY]", "  [STOPLONELY]  "},
      {"HI[USERNICK]", " HI [USERNICK]  "},
      {"X<>Y", " X  <>  Y "},
  };
  for (const auto& [phrase, protectedPhrase] : cases) {
    // The function works in place: it reads InputPhrase and writes the framed text back to it, so
    // the phrase is set afresh for each pair.
    core.state.InputPhrase = phrase;
    ProtectSystemCommands(core);
    EXPECT_EQ(core.state.InputPhrase, protectedPhrase) << phrase.toStdString();
  }
}

// The shipped patterns cover the commands, operators and tags a phrase may carry.
TEST_F(SubstitutionTest, TheShippedPatternsKnowEveryCommandAndTag) {
  // One sample for each form, among them operators between two words, prefixes such as ">>" and
  // "!", and single-letter tags.
  const QStringList commands = {
      "[STOPMAS]",    "[STOPLONELY]", "[DISABLECONVERTER]", "[ENABLECONVERTER]", "[ANSWEROWNER]",
      "[ADMEXPAND]",  "[SKIPCONTEXT]", "[ERASE]",           "[ERASEALL]",        "[CSWORD]",
      "[NOCSWORD]",   "[POSITIVE]",   "[NEGATIVE]",         "[NOPOSITIVE]",      "[NONEGATIVE]",
      "[SYSMSG]",     "A#B",          "##MORE",             "A=B",               "A<>B",
      ">>WHY",        "<<WHY",        "!HELP",              "!HELLO TELV",       "!OVERLOAD SYNONYMS",
      "[USERNICK]",   "[telvnick]",   "[NUMKNOWNUSERS]",    "[HISTPHRASE]",      "[SOMENICK]",
      "[ACTION]",     "[A]",          "[Z]",                "[Y]",               "[X]",
  };
  for (const QString& phrase : commands) {
    // Upper-cased first, as "[telvnick]" is listed in small letters while the other phrases in
    // these tests are in capitals.
    core.state.InputPhrase = phrase.toUpper();
    EXPECT_EQ(IsSystemCommandPhrase(core), 1) << phrase.toStdString();
  }
  // Near misses: "HELP" lacks the "!" that makes "!HELP" a command, and "XX YY" and "TAXXI" hold
  // the letter pairs that spell brackets without forming a command.
  for (const QString& phrase : {"HELLO", "XX YY", "HELP", "SET COWNER", "TAXXI"}) {
    core.state.InputPhrase = phrase;
    EXPECT_EQ(IsSystemCommandPhrase(core), 0) << phrase.toStdString();
  }
}

// With the mode off the text comes back unchanged, even though it holds letters that could be
// converted.
TEST_F(SubstitutionTest, LatvianVariantsOnlyInLatvianMode) {
  core.settings.SetBox("CheckBox9", false);
  EXPECT_EQ(MakeLatvianVariants(core, "ŠĀDS").digraphs, "ŠĀDS");
  core.settings.SetBox("CheckBox9", true);
  // One word in each spelling, so both directions are tested at once. For digraphs, Š becomes SH
  // and Ā becomes AA while SHAADS stays; for letters, SHAADS becomes ŠĀDS while the first word
  // stays.
  const LatvianVariants variants = MakeLatvianVariants(core, "ŠĀDS SHAADS");
  EXPECT_EQ(variants.digraphs, "SHAADS SHAADS");
  EXPECT_EQ(variants.letters, "ŠĀDS ŠĀDS");
}

}  // namespace
