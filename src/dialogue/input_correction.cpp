// Smart input correction: the phrase left by the word stage becomes the form every later stage
// compares with the brain, and its variant keeps the letters as typed.

#include "dialogue/input_correction.h"

#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/input_normalisation.h"
#include "dialogue/stages.h"
#include "platform/text_rewrite.h"

#include <array>

namespace T = PhraseToken;

namespace {

// Only emoticons with a blank on both sides go here; the endings step takes those at the end.
const RewriteRow kEmoticons[] = {
    {" ;) ", " "},   {" :) ", " "},   {" :D ", " "},   {" ;D ", " "},   {" :P ", " "},
    {" ;P ", " "},   {" [OO] ", " "}, {" [oO] ", " "}, {" [Oo] ", " "}, {" [00] ", " "},
    {" [0O] ", " "}, {" [O0] ", " "}, {" OO ", " "},   {" O0 ", " "},   {" 0O ", " "},
    {" O-O ", " "},  {" 0-O ", " "},  {" O-0 ", " "},  {" 0-0 ", " "},  {" O_O ", " "},
    {" O_0 ", " "},  {" 0_O ", " "},  {" 0_0 ", " "},  {" X-O ", " "},  {" O-X ", " "},
    {" X-X ", " "},
};

// Each pass puts a further blank before every "[" and after every "]"; the blank passes after it
// fold them to one. Blanks just inside the brackets and empty pairs go.
const RewriteRow kBracketSpacing[] = {
    {" [ ", " ["}, {"[ ", " ["}, {"[", " ["},   {" ] ", "] "},  {" ]", "] "},  {"]", "] "},
    {" [] ", " "}, {" [ ] ", " "}, {" []", " "}, {" [ ]", " "}, {"[] ", " "}, {"[ ] ", " "},
    {"[]", " "},   {"[ ]", " "},
};

const RewriteRow kApostrophes[] = {
    {" ' ", "'"}, {" '", "'"}, {"' ", "'"}, {"'''", "'"}, {"''", "'"},
};

const RewriteRow kSlashesAndColons[] = {
    {" / ", "/"},    {" /", "/"},    {"/ ", "/"},    {"////", "//"}, {"///", "//"},
    {" /\\ ", "/"},  {"/\\", "/"},   {"/\\ ", "/"},  {" /\\", "/"},  {" \\/ ", "/"},
    {"\\/", "/"},    {"\\/ ", "/"},  {" \\/", "/"},  {" : ", ":"},   {" :", ":"},
    {": ", ":"},     {":::", ":"},   {"::", ":"},
};

const RewriteRow kFirstSigns[] = {
    {"~", " "}, {"`", " "},  {"!", " "}, {"@", " "}, {"#", " "},  {"$", " "}, {"%", " "},
    {"^", " "}, {"*", " "},  {"(", " "}, {")", " "}, {"+", " "},  {"|", " "}, {"\\", " "},
    {"{", " "}, {"}", " "},  {";", " "}, {"\"", " "}, {",", " "}, {"<", " "}, {">", " "},
    {"?", " "},
};

const RewriteRow kSecondSigns[] = {
    {"°", " "}, {"~", " "}, {"`", " "}, {"!", " "},  {"@", " "}, {"#", " "}, {"$", " "},
    {"&", " "}, {"%", " "}, {"^", " "}, {"*", " "},  {"(", " "}, {")", " "}, {"+", " "},
    {"|", " "}, {"\\", " "}, {"/", " "}, {"_", " "}, {"-", " "}, {"{", " "}, {"}", " "},
    {";", " "}, {"\"", " "}, {",", " "}, {"<", " "}, {">", " "}, {"?", " "}, {"=", " "},
    {".", " "},
};

const RewriteRow kLooseColons[] = {{" :", " "}, {" : ", " "}};

const RewriteRow kPunctuationSpacing[] = {
    {", ,", ", "}, {" , ", ", "}, {" ,", ", "}, {" .", "."},  {" !", "!"},
    {" ?", "?"},   {"!?", "?"},   {"?!", "?"},  {"???", "?"}, {"??", "?"},
};

// Marks left by emoticons at the end of the phrase, one taken per pass.
const char* const kEndings[] = {" 1", " 2", " 3", " 4", " 5", " 6", " 7",
                                " 8", " 9", " 0", " O", " D", " P"};

const RewriteRow kMarksClosedUp[] = {
    {" .", "."},    {" !", "!"},    {" ?", "?"},    {" D.", "."},   {" D!", "!"},   {" D?", "?"},
    {" P.", "."},   {" P!", "!"},   {" P?", "?"},   {" O.", "."},   {" O!", "!"},   {" O?", "?"},
    {" 0.", "."},   {" 0!", "!"},   {" 0?", "?"},   {" DD.", "."},  {" DD!", "!"},  {" DD?", "?"},
    {" PP.", "."},  {" PP!", "!"},  {" PP?", "?"},
};

// A phrase that is nothing but one of these says nothing.
const char* const kEmptyPhrases[] = {"DD", "PP", ".",  ",",   "!",   "?",   "#",   "##", ">>", "<<",
                                     "=",  "<>", "O 0", "0 O", "O O", "0 0", "O0", "0O", "OO"};

const RewriteRow kOperatorsClosedUp[] = {{"## ", "##"}, {"# ", "#"}};

const RewriteRow kLatvianDigraphs[] = {
    {"EE", "Ē"}, {"UU", "Ū"}, {"II", "Ī"}, {"AA", "Ā"}, {"SH", "Š"}, {"GJ", "Ģ"},
    {"KJ", "Ķ"}, {"LJ", "Ļ"}, {"ZJ", "Ž"}, {"ZH", "Ž"}, {"CH", "Č"}, {"NJ", "Ņ"},
};
const RewriteRow kLatvianRuns[] = {
    {"ĒĒĒ", "Ē"}, {"ĒĒ", "Ē"}, {"ŪŪ", "Ū"}, {"ŪŪ", "Ū"}, {"ĪĪĪ", "Ī"}, {"ĪĪ", "Ī"},
    {"ĀĀĀ", "Ā"}, {"ĀĀ", "Ā"}, {"ŠŠŠ", "Š"}, {"ŠŠ", "Š"}, {"ĢĢĢ", "Ģ"}, {"ĢĢ", "Ģ"},
    {"ĶĶĶ", "Ķ"}, {"ĶĶ", "Ķ"}, {"ĻĻĻ", "Ļ"}, {"ĻĻ", "Ļ"}, {"ŽŽŽ", "Ž"}, {"ŽŽ", "Ž"},
    {"ČČČ", "Č"}, {"ČČ", "Č"}, {"ŅŅŅ", "Ņ"}, {"ŅŅ", "Ņ"},
};

QString BracketSpacing(const QString& text) { return ApplyChain(text, kBracketSpacing, 10); }

// A teaching operator anywhere in the message moves to its front.
QString TeachingToFront(QString text) {
  for (const QString& token : {T::Extend, T::Teach}) {
    if (!text.contains(token)) continue;
    text = token + ReplaceAll(text, token, " ");
  }
  return text;
}

// Each "[" with the first "]" after it becomes one bracket command without blanks or apostrophes;
// a "]" before any "[" and a bracket left without its partner become blanks.
QString TidyBracketPairs(QString text) {
  for (;;) {
    const QString before = text;
    const qsizetype open = text.indexOf('[');
    if (open < 0) {
      text = ReplaceAll(text, "]", " ");
      break;
    }
    // A "]" goes to a blank in place, so the "[" stays where it is.
    while (text.left(open + 1).contains(']')) text = ReplaceFirst(text, "]", " ");
    const qsizetype close = text.indexOf(']');
    if (close < 0) {
      text = ReplaceAll(text, "[", " ");
      break;
    }
    QString pair = text.mid(open, close - open + 1);
    pair.remove(' ').remove('\'');
    text = text.left(open) + pair + text.mid(close + 1);
    text = ReplaceFirst(text, "[", T::BracketOpen);
    text = ReplaceFirst(text, "]", T::BracketClose);
    if (text == before) break;
  }
  text = ReplaceAll(text, T::BracketOpen, "[");
  return ReplaceAll(text, T::BracketClose, "]");
}

// The link goes back where its scheme stood (after `after`, a blank in the phrase), the signs
// around it that belong to no word become blanks, and the further links come back as typed.
QString RestoreLinks(QString text, const EngineState& s, const QString& after) {
  text = ReplaceFirst(text, s.LinkScheme, s.LinkText + after);
  if (const qsizetype at = text.indexOf(s.LinkText, 0, Qt::CaseInsensitive); at >= 0) {
    QString head = text.left(at);
    QString tail = text.mid(at + s.LinkText.size());
    for (const char* sign : {".", "/", ":"}) {
      head = ReplaceAll(head, sign, " ");
      tail = ReplaceAll(tail, sign, " ");
    }
    text = FoldBlanks(head + s.LinkText + tail, 10);
  }
  for (qsizetype i = 0; i < s.FurtherLinks.size(); ++i)
    text = ReplaceAll(text, QString(QChar(char16_t(T::FurtherLinkBase + i))), s.FurtherLinks[i]);
  return text;
}

QString DropEndings(QString text) {
  for (int pass = 0; pass < 15; ++pass) {
    for (const char* ending : kEndings) {
      if (text.endsWith(QLatin1String(ending))) {
        text.chop(2);
        break;
      }
    }
  }
  return text;
}

QString DropDoubledEndings(QString text) {
  for (int pass = 0; pass < 5; ++pass)
    if (text.endsWith(" DD") || text.endsWith(" PP")) text.chop(3);
  return text;
}

bool SaysNothing(const QString& text) {
  for (const char* phrase : kEmptyPhrases)
    if (text == QLatin1String(phrase)) return true;
  return false;
}

}  // namespace

void TranslateLatvianDigraphs(Core& core) {
  QString& phrase = core.state.InputPhrase;
  phrase = ApplyChain(phrase, kLatvianDigraphs, 5);
  phrase = ApplyChain(phrase, kLatvianRuns, 5);
}

void CorrectInput(Core& core) {
  EngineState& s = core.state;
  QString& p = s.InputPhrase;
  QString& v = s.InputPhraseVariant;
  // Both phrases take a rewrite, the phrase first.
  const auto both = [&p, &v](auto&& rewrite) {
    p = rewrite(p);
    v = rewrite(v);
  };
  const auto chain = [](std::span<const RewriteRow> rows, int passes = 1) {
    return [rows, passes](const QString& text) { return ApplyChain(text, rows, passes); };
  };

  // The operators become tokens, so the tidying below leaves them alone.
  p = EncodePunctuationAndTeaching(p);
  p = EncodeOperatorSigns(TeachingToFront(p));
  // Emoticons, bracket spacing, apostrophes, slashes and colons, signs.
  p = ApplyChain(p, kEmoticons);
  p = FoldBlanks(BracketSpacing(p), 3);
  p = ApplyChain(p, kApostrophes);
  p = ApplyChain(p, kSlashesAndColons);
  p = ApplyChain(p, kFirstSigns);
  // The question mark goes to the end.
  if (p.contains(T::Question)) p = ReplaceAll(p, T::Question, " ") + T::Question;
  p = ReplaceAll(p, "  ", " ");
  // The variant keeps the repeated letters that the phrase loses.
  v = p;
  CollapseRepeatedLetters(core);
  both([](const QString& text) { return TrimBlanks(FoldBlanks(text, 3)); });
  // Latvian letters.
  if (core.settings.Box(Option::LatvianMode)) {
    core.log.Add("A.I. > Processing Latvian translate..");
    TranslateLatvianDigraphs(core);
    core.log.Add("A.I. > Finished Latvian translate.");
  }
  // Apostrophes, signs, colons, blanks, bracket spacing, now in both.
  both(chain(kApostrophes));
  both(chain(kSecondSigns));
  if (s.HasLink == 0) both([](const QString& text) { return ReplaceAll(text, ":", " "); });
  both(chain(kLooseColons));
  both([](const QString& text) { return FoldBlanks(text, 5); });
  both([](const QString& text) { return FoldBlanks(BracketSpacing(text), 5); });
  // The tokens back to operators, punctuation spacing, blanks.
  both(DecodeOperatorTokens);
  both(chain(kPunctuationSpacing));
  both([](const QString& text) { return TrimBlanks(FoldBlanks(text, 5)); });
  // Commas stay only in a response being taught.
  if (!p.startsWith('#')) both([](const QString& text) { return ReplaceAll(text, ",", " "); });
  // Bracket pairs.
  both(TidyBracketPairs);
  // The link goes back in whole.
  if (s.HasLink == 1) {
    s.LinkText = s.LinkText.toUpper();
    s.LinkScheme = s.LinkScheme.toUpper();
    p = RestoreLinks(p, s, " ");
    v = RestoreLinks(v, s, QString());
  }
  // Endings left by emoticons.
  both(DropEndings);
  both([](const QString& text) { return TrimBlanks(FoldBlanks(text, 3)); });
  both(chain(kMarksClosedUp));
  both(chain(kApostrophes));
  both(DropDoubledEndings);
  // A phrase that is only a sign says nothing; the variant keeps it.
  if (SaysNothing(p)) p.clear();
  // Punctuation stays only in a response being taught or beside a link.
  if (!p.startsWith('#')) {
    both([](const QString& text) { return ReplaceAll(text, ",", " "); });
    if (s.HasLink != 1)
      for (const char* mark : {".", "!", "?"})
        both([mark](const QString& text) { return ReplaceAll(text, mark, " "); });
  }
  // Operators closed up to their text.
  both(chain(kOperatorsClosedUp));
  both(TrimBlanks);
}
