/*
 * Turns a stored, lower-case answer line into the text a user sees, working in place on OutputText
 * in the engine state. PrepareOutput runs the steps in a fixed order: the link is taken out,
 * sentences are spaced and capitalised, tags filled, commas added, the link put back, punctuation
 * folded, and stored spellings restored. Most steps are tables of rewrite rows applied from top to
 * bottom, so a row may rely on what an earlier row left. ReplaceOutputSynonyms is a separate step
 * that expects capitals and runs before the preparation.
 */
#include "dialogue/output_preparation.h"

#include "brain/brain_counts.h"
#include "brain/online_users_store.h"
#include "brain/synonym_store.h"
#include "brain/system_pattern_store.h"
#include "brain/word_list_store.h"
#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/link_schemes.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <vector>

namespace {


// These rows also split abbreviations and numbers, as in "3.5" to "3. 5". Links are therefore
// taken out first, and kProperNames joins its names again.
const RewriteRow kBlankAfterMarks[] = {{".", ". "}, {"!", "! "}, {"?", "? "}};

// The blanks around each word keep the rows from matching inside longer words. A comma that was
// already there is doubled for a while: "zinu, ka tu" becomes "zinu,, ka tu", and kPunctuation
// folds it.
const RewriteRow kLatvianCommas[] = {
    {" bet ", ", bet "},     {" vai ", ", vai "},       {" lai ", ", lai "},
    {" ka ", ", ka "},       {" kas ", ", kas "},       {" kurš ", ", kurš "},
    {" kura ", ", kura "},   {" kuru ", ", kuru "},     {" kurus ", ", kurus "},
    {" kuram ", ", kuram "}, {" kurai ", ", kurai "},   {" kuriem ", ", kuriem "},
    {" kurām ", ", kurām "}, {" kurie ", ", kurie "},
    // "kaut kas" is one pronoun: the comma that "kas" just received goes again.
    {" kaut, kas ", " kaut kas "}, {"kaut, kas ", "kaut kas "}, {"kaut, kas", "kaut kas"},
};

// Longer forms stand before shorter ones, so both blanks before a mark go. An ellipsis reaches
// this table spaced out by kBlankAfterMarks: "Wait..." has become "Wait. . ." and ends as "Wait.".
const RewriteRow kPunctuation[] = {
    {",,,", ","},  {",,", ","},     {", ,", ","},  {" ,", ", "},
    {"  ?", "?"},  {" ?", "?"},     {"??", "?"},   {"? ? ?", "?"}, {"? ?", "?"},
    {"  !", "!"},  {" !", "!"},     {"!!", "!"},   {"! ! !", "!"}, {"! !", "!"},
    {"..", "."},   {"..", "."},     {". . .", "."}, {". .", "."},  {" .", "."},
};

// The chain leaves "!!" from "!!!"; a run of marks ends as one mark, however long.
QString FoldMarkRuns(QString text) {
  for (const QString& run : {QStringLiteral("??"), QStringLiteral("!!")})
    while (text.contains(run)) text = ReplaceAll(text, run, run.left(1));
  return text;
}

// Used when LatvianSymbolConversion is off. A capital gives a capital and a small letter, so
// "Šodien" becomes "Shodien".
const RewriteRow kLatvianDigraphs[] = {
    {"Ā", "Aa"}, {"Š", "Sh"}, {"Ģ", "Gj"}, {"Č", "Ch"}, {"Ņ", "Nj"}, {"Ķ", "Kj"},
    {"Ļ", "Lj"}, {"Ē", "Ee"}, {"Ū", "Uu"}, {"Ī", "Ii"}, {"Ž", "Zh"},
    {"ā", "aa"}, {"š", "sh"}, {"ģ", "gj"}, {"č", "ch"}, {"ņ", "nj"}, {"ķ", "kj"},
    {"ļ", "lj"}, {"ē", "ee"}, {"ū", "uu"}, {"ī", "ii"}, {"ž", "zh"},
};

// The choices of the context-learning dialogue are shown as capitals.
const RewriteRow kLetterTags[] = {
    {"[q]", "[Q]"}, {"[w]", "[W]"}, {"[e]", "[E]"}, {"[r]", "[R]"}, {"[t]", "[T]"}, {"[y]", "[Y]"},
    {"[u]", "[U]"}, {"[i]", "[I]"}, {"[o]", "[O]"}, {"[p]", "[P]"}, {"[a]", "[A]"}, {"[s]", "[S]"},
    {"[d]", "[D]"}, {"[f]", "[F]"}, {"[g]", "[G]"}, {"[h]", "[H]"}, {"[j]", "[J]"}, {"[k]", "[K]"},
    {"[l]", "[L]"}, {"[z]", "[Z]"}, {"[x]", "[X]"}, {"[c]", "[C]"}, {"[v]", "[V]"}, {"[b]", "[B]"},
    {"[n]", "[N]"}, {"[m]", "[M]"},
};

// Takes back the capital that a sentence start, or the first letter of the line, gave to a link.
const RewriteRow kLinkStarts[] = {
    {"Www", "www"}, {"Http", "http"}, {"Https", "https"}, {"Ftp", "ftp"}, {"Ftps", "ftps"},
};

// The first rows remove the blanks that kBlankAfterMarks put into the name. The third row must
// precede the fourth, which looks for the capital it sets.
const RewriteRow kProperNames[] = {
    {"T. E. L. V™", "T.E.L.V™"}, {"T. E. L. V", "T.E.L.V"},
    {"orvanta", "Orvanta"},      {"Orvanta sh", "Orvanta SH"},
    {"(software house)", "(Software House)"},
};

// Stored spellings are compared with the text with every sentence mark set apart as a word.
const RewriteRow kSpaceMarks[] = {{".", " ."}, {",", " ,"}, {"!", " !"}, {"?", " ?"}};
// Undoes kSpaceMarks after a replacement. It also closes up a blank that stood before a mark from
// the start.
const RewriteRow kUnspaceMarks[] = {{" .", "."}, {" ,", ","}, {" !", "!"}, {" ?", "?"}};

// Commas are left out here, so "TEA, MILK?" splits into "TEA,", "MILK" and "?".
const RewriteRow kSpaceSentenceMarks[] = {{".", " ."}, {"!", " !"}, {"?", " ?"}};

// After each sentence mark and its blank the next character becomes a capital; nothing else
// changes.
QString CapitaliseSentences(QString text) {
  for (const QString& mark : {QStringLiteral(". "), QStringLiteral("! "), QStringLiteral("? ")}) {
    // Blanks are folded first because the letter is expected right after the mark and one blank; a
    // second blank would be "capitalised" in its place. "hi. how are you? ok" becomes "hi. How are
    // you? Ok"; the very first letter is left to PrepareOutput.
    text = FoldBlanks(text, 1);
    for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + 1)) {
      // A mark and blank at the very end have no character after them, hence the bound check.
      const qsizetype next = at + mark.size();
      if (next < text.size()) text[next] = text.at(next).toUpper();
    }
  }
  return text;
}

void Detail(Core& core, const QString& line) {
  if (core.settings.Box(Option::DetailedLog)) core.log.Add(line);
}

// The per-user and per-bot values of the tags, in the order they are filled.
std::vector<RewriteRow> TagValues(Core& core, const QString& nick, const TUserVariables& user) {
  const EngineState& s = core.state;
  // One clock reading serves both the date and the time, so they cannot fall on two sides of
  // midnight.
  const QDateTime now = TimeSource::Now();
  const auto number = [](int value) { return QString::number(value); };
  // Rows are applied in turn, so a value put in by one row is still open to the rows below it. The
  // counters are those CountBrainTables last stored; nothing is counted here.
  return {
      {"[numinterfaces]", number(s.NumInterfaceS)}, {"[numinterfaceq]", number(s.NumInterfaceQ)},
      {"[numsynonymcmd]", number(s.NumSynonymCmd)}, {"[numsynonymwrd]", number(s.NumSynonymWrd)},
      {"[numsynonymcor]", number(s.NumSynonymCor)}, {"[numcontextwrd]", number(s.NumContextWrd)},
      {"[numpositivesw]", number(s.NumPositiveSw)}, {"[numnegativesw]", number(s.NumNegativeSw)},
      {"[numcasesenswd]", number(s.NumCaseSensWd)}, {"[numsysmesages]", number(s.NumSysMessages)},
      {"[numknownusers]", number(s.NumKnownUsers)}, {"[numdtunsolved]", number(s.NumDtUnsolved)},
      {"[usernick]", nick},
      {"[telvnick]", core.settings.Text(Option::Nickname)},
      {"[ownersnick]", OwnerNick(core)},
      {"[date]", SystemDateText(now)},
      {"[time]", SystemTimeText(now)},
      {"[answerowner]", DecodeUserKey(user.AnswerOwner)},
      {"[ack]", user.Ack.toLower()},
      {"[histmindif]", number(user.HistMinDif)},
      {"[histphrase]", user.HistPhrase.toLower()},
  };
}

// Kept apart from TagValues because it needs a database query, which runs just for a line that
// holds the tag. When no other user is found, the owner's nick is used.
QString FillSomeNick(Core& core, const QString& text, const QString& nick) {
  const QString tag = QStringLiteral("[somenick]");
  if (!text.contains(tag, Qt::CaseInsensitive)) return text;
  const QString owner = OwnerNick(core);
  const std::optional<QString> other = FindOtherOnlineUser(
      core.db, EncodeUserKey(core.settings.Text(Option::Nickname)), EncodeUserKey(nick), EncodeUserKey(owner));
  return ReplaceAll(text, tag, other ? DecodeUserKey(*other) : owner, Qt::CaseInsensitive);
}

void RestoreLink(QString& text, OutputLink& link) {
  // ProtectOutputLink leaves a blank at the end of the link, so the blank is tested first to
  // uncover the mark before it: "page. " becomes "page". At most one of each character goes.
  for (const QChar end : {QChar(' '), QChar('.'), QChar('!'), QChar('?')})
    if (link.LinkText.endsWith(end)) link.LinkText.chop(1);
  // A capital that the sentence start gave the scheme must not hide it.
  text = ReplaceAll(text, link.LinkScheme, link.LinkText + " ", Qt::CaseInsensitive);
}

// Adds a full stop unless the text ends in one of the closing marks: "hello" becomes "hello.",
// while "namely:" stays. Empty text becomes a lone full stop; testing for it first also keeps
// back() off an empty string.
void CloseSentence(QString& text) {
  text = TrimTrailingBlanks(text);
  static const QString closing = QStringLiteral("?.!,:");
  if (text.isEmpty() || !closing.contains(text.back())) text += '.';
}

// A line that ends with its link needs no full stop of its own.
void DropMarkAfterLink(QString& text, const OutputLink& link) {
  // RestoreLink leaves a blank after the link. Where the link ends the line, CloseSentence has
  // trimmed that blank and added a stop, so the stop touches the link and is the last character,
  // the one chop removes.
  for (const QChar mark : {QChar('.'), QChar('!'), QChar('?')})
    if (text.contains(link.LinkText + mark, Qt::CaseInsensitive)) text.chop(1);
}

// One table of stored spellings: each spelling found in the probe replaces the text's spelling
// (the first occurrence, or all of them) until no spelling is found or the probe stops changing.
using SpellingLookup = std::optional<QString> (*)(MySQL&, const QString&);

void RestoreSpellings(Core& core, SpellingLookup lookup, ReplaceMode mode,
                      const QString& foundLine) {
  // With a blank in front and the marks set apart, a word at the start or before a mark stands
  // between blanks like any other: "hello, anna." is probed as " HELLO , ANNA .".
  QString probe = " " + ApplyChain(core.state.OutputText.toUpper(), kSpaceMarks);
  for (;;) {
    const std::optional<QString> spelling = lookup(core.db, probe);
    if (!spelling) return;
    // Built anew each round, since earlier rounds changed the text. The spelling replaces itself
    // without regard to case, so just its capitals change: " Anna " turns " hello , anna ." into "
    // hello , Anna .".
    const QString spaced = " " + ApplyChain(core.state.OutputText, kSpaceMarks);
    const QString replaced = mode == ReplaceMode::All
                                 ? ReplaceAll(spaced, *spelling, *spelling, Qt::CaseInsensitive)
                                 : ReplaceFirst(spaced, *spelling, *spelling, Qt::CaseInsensitive);
    // mid(1) drops the blank that was added in front for the search.
    core.state.OutputText = ApplyChain(replaced.mid(1), kUnspaceMarks);
    const QString before = probe;
    // The found spelling leaves the probe, not the text, so that the next lookup can find another
    // one.
    probe = ReplaceFirst(probe, *spelling, QString(), Qt::CaseInsensitive);
    Detail(core, foundLine + spelling->trimmed());
    // An unchanged probe would bring the same spelling again and loop without end.
    if (probe == before) return;
  }
}

}  // namespace

// Counts and fields are paired by position alone, so this list must keep the order in which
// CountBrainRows returns its twelve numbers.
void CountBrainTables(Core& core) {
  const std::array<int, 12> counts = CountBrainRows(core.db);
  EngineState& s = core.state;
  int* const counters[12] = {
      &s.NumInterfaceS, &s.NumInterfaceQ, &s.NumSynonymCmd, &s.NumSynonymWrd,
      &s.NumSynonymCor, &s.NumContextWrd, &s.NumPositiveSw, &s.NumNegativeSw,
      &s.NumCaseSensWd, &s.NumSysMessages, &s.NumKnownUsers, &s.NumDtUnsolved,
  };
  for (int i = 0; i < 12; ++i) *counters[i] = counts[i];
}

// Gives each word blanks of its own on both sides, so that a search for " WORD " also matches at
// the ends: "A B" becomes " A  B ". Repeated calls add more blanks; ReplaceOutputSynonyms folds
// them when it is done.
void ProtectOutputParameters(Core& core) {
  core.state.OutputText = " " + ReplaceAll(core.state.OutputText, " ", "  ") + " ";
}

void ReplaceOutputSynonyms(Core& core) {
  // About every second line, so that the bot does not always say the same thing.
  if (QRandomGenerator::global()->bounded(2) != 1 || !core.settings.Box(Option::SynonymsInOutput)) return;

  // The words are taken once, before any swap, so a synonym that was put in is not looked up in
  // its turn.
  const QString wordList = ApplyChain(core.state.OutputText + " ", kSpaceSentenceMarks);
  for (const QString& word : wordList.split(' ', Qt::SkipEmptyParts)) {
    QString probe = word;
    // System commands and parameters are looked up with their brackets spelled as letters:
    // "[DATE]" becomes "XXDATEYY". A match is skipped, or a synonym could destroy a tag that
    // PrepareOutput still has to fill.
    probe.replace('[', "XX").replace(']', "YY");
    if (IsSystemCommandOrParameter(core.db, probe)) continue;
    for (const OutputSynonym& row : FindOutputSynonyms(core.db, word)) {
      // Synonyms are taught as patterns; one that cannot be a pattern is a broken row.
      if (!QRegularExpression(row.indefinite).isValid()) {
        core.log.Add("A.I. > Skipped synonym with invalid pattern: " + row.indefinite + ".");
        continue;
      }
      ProtectOutputParameters(core);
      core.state.OutputText =
          ReplaceFirst(core.state.OutputText, " " + row.definite.toUpper() + " ",
                       " " + row.indefinite.toUpper() + " ");
      Detail(core, "A.I. > Replaced output word: " + row.definite + " with synonym: " +
                       row.indefinite + ".");
      // The first row with a valid pattern settles the word; later rows for it are not tried.
      break;
    }
  }
  core.state.OutputText = TrimBlanks(FoldBlanks(core.state.OutputText, 10));
}

// Takes one link out of the text, so that the rewriting of marks and words cannot alter its
// address. The caller puts it back with RestoreLink. The order of kLinkSchemes decides which link
// is taken, not the order in the text, and further links stay where they are.
OutputLink ProtectOutputLink(Core& core) {
  OutputLink link;
  QString& text = core.state.OutputText;
  for (const WebLinkScheme& scheme : kLinkSchemes) {
    const QString literal = QString::fromLatin1(scheme.literal);
    const qsizetype at = text.indexOf(literal, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    const qsizetype schemeEnd = at + literal.size();
    const qsizetype blank = text.indexOf(' ', schemeEnd);
    // The scheme stays as a placeholder and runs straight into the word after the link.
    if (blank < 0) {
      link.LinkText = text.mid(at) + " ";
      link.LinkScheme = text.mid(at, literal.size());
      text = text.left(schemeEnd);
    } else {
      // With the link at 4, a scheme of 7 characters and the next blank at 24, LinkText takes 21
      // characters, its blank included. The text keeps its first 11 characters and goes on from
      // 25.
      link.LinkText = text.mid(at, blank - at + 1);
      link.LinkScheme = text.mid(at, literal.size());
      text = text.left(schemeEnd) + text.mid(blank + 1);
    }
    link.HasLink = true;
    Detail(core, QString::fromUtf8(scheme.foundLine));
    link.LinkText = link.LinkText.toLower();
    link.LinkScheme = link.LinkScheme.toLower();
    break;
  }
  return link;
}

// Groups come before single words, so where both match, the word's spelling has the last say. A
// group is restored at its first occurrence, a word at all of them.
void ApplyCaseSensitiveWords(Core& core) {
  Detail(core, "A.I. > Looking for case sensitive word(s).");
  RestoreSpellings(core, FindCaseSensitiveGroup, ReplaceMode::First,
                   "A.I. > Found and replaced case sensitive sentence: ");
  RestoreSpellings(core, FindCaseSensitiveWord, ReplaceMode::All,
                   "A.I. > Found and replaced case sensitive word: ");
}

void PrepareOutput(Core& core, const QString& nick) {
  Detail(core, "A.I. > Preparing output..");
  // The tags speak of the addressee, whatever input the engine is busy with.
  const TUserVariables user = core.state.UserVariablesFor(nick);
  core.state.OutputLengthAfter = 0;
  // A reference to the state's own text, so the helpers that work on core.state.OutputText and the
  // lines here change the same string.
  QString& text = core.state.OutputText;

  text = ReplaceAll(text, "[sysmsg]", "");
  text = ReplaceAll(text, " , ", ", ");
  text = TrimLeadingBlanks(FoldBlanks(text, 10));

  // Must come before the blanks after marks, which would split the address at its dots.
  OutputLink link = ProtectOutputLink(core);

  text = ApplyChain(text, kBlankAfterMarks);
  text = CapitaliseSentences(text);
  // Tags are filled after the spacing and capitals, so a nick such as "a.b" is not split into "a.
  // B". The comma and punctuation steps below still work on the filled text.
  text = ApplyChain(text, TagValues(core, nick, user));
  text = FillSomeNick(core, text, nick);
  text = ApplyChain(text, kLatvianCommas);
  if (link.HasLink) RestoreLink(text, link);
  CloseSentence(text);
  if (link.HasLink) DropMarkAfterLink(text, link);
  // Runs after CloseSentence, so a blank before the final mark and doubled marks at the end are
  // folded too.
  text = FoldMarkRuns(ApplyChain(text, kPunctuation));

  ApplyCaseSensitiveWords(core);

  // Comes after the stored spellings, so a line that starts with a lower-case spelling still gets
  // its capital.
  if (!text.isEmpty()) text[0] = text.at(0).toUpper();
  // Taken before the digraphs, so that spelling "š" as "sh" does not count as a correction in the
  // log.
  core.state.OutputLengthAfter = text.size();
  if (!core.settings.Box(Option::LatvianSymbolConversion)) text = ApplyChain(text, kLatvianDigraphs);
  text = ApplyChain(text, kLetterTags);
  text = ApplyChain(text, kLinkStarts);
  text = ApplyChain(text, kProperNames);
  Detail(core, "A.I. > Output prepared.");
}
