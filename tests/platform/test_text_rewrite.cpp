/*
 * Checks literal text replacement, first as single calls to ReplaceAll and ReplaceFirst, then as
 * chains. ApplyChain hands the output of one row to the next and runs the whole list again for the
 * requested number of passes. Rows that leave out the mode and the case setting get All and
 * case-sensitive matching.
 */
#include "platform/text_rewrite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Matching moves left to right and continues after the text it consumed: "aaa" with "aa" to "b"
// takes the first two letters and leaves one, giving "ba". Inserted text is skipped too, otherwise
// replacing "a" by "aa" would never end.
TEST(TextRewrite, SingleReplacements) {
  struct Case { const char* name; QString text, search, replacement; ReplaceMode mode; Qt::CaseSensitivity cs; QString result; };
  const auto All = ReplaceMode::All;
  const auto First = ReplaceMode::First;
  const auto Sensitive = Qt::CaseSensitive;
  const auto Insensitive = Qt::CaseInsensitive;
  const Case cases[] = {
      {"non-overlapping from the left", "aaa", "aa", "b", All, Sensitive, "ba"},
      {"inserted text is not rescanned", "aXa", "a", "aa", All, Sensitive, "aaXaa"},
      {"replacement holding the search", "ab ab", "ab", "abab", All, Sensitive, "abab abab"},
      {"empty search replaces nothing", "abc", "", "x", All, Sensitive, "abc"},
      {"empty search, first", "abc", "", "x", First, Sensitive, "abc"},
      {"case counts by default", "Hi hi", "hi", "yo", All, Sensitive, "Hi yo"},
      {"case-insensitive", "Hi hI", "hi", "yo", All, Insensitive, "yo yo"},
      {"case-insensitive diacritics", "ŠŪ šū", "šū", "x", All, Insensitive, "x x"},
      {"first only", "a.b.c", ".", " ", First, Sensitive, "a b.c"},
      {"first, case-insensitive", "xAyA", "a", "-", First, Insensitive, "x-yA"},
      {"absent", "abc", "z", "y", All, Sensitive, "abc"},
      {"removal", "a  b  c", "  ", " ", All, Sensitive, "a b c"},
  };
  for (const Case& c : cases) {
    const QString result = c.mode == All ? ReplaceAll(c.text, c.search, c.replacement, c.cs)
                                         : ReplaceFirst(c.text, c.search, c.replacement, c.cs);
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(TextRewrite, ChainAppliesRowsInOrderAndRepeatsThePasses) {
  const std::vector<RewriteRow> squeeze = {{"  ", " "}};
  // "  " -> " " once halves a run of spaces; the pass count decides how far it shrinks.
  EXPECT_EQ(ApplyChain("a        b", squeeze), "a    b");
  EXPECT_EQ(ApplyChain("a        b", squeeze, 2), "a  b");
  // Eight spaces become four, then two, then one over the three passes.
  EXPECT_EQ(ApplyChain("a        b", squeeze, 3), "a b");
  EXPECT_EQ(ApplyChain("a b", squeeze, 0), "a b");

  // Order matters: the second row sees what the first row wrote.
  const std::vector<RewriteRow> rows = {
      {"you", "I", ReplaceMode::All, Qt::CaseInsensitive},
      {"I", "you", ReplaceMode::First},
  };
  EXPECT_EQ(ApplyChain("You and you", rows), "you and I");
}

}  // namespace
