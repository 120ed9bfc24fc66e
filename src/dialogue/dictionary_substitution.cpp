// Dictionary substitution: what users taught rewrites the corrected phrase. Command synonyms turn
// words into commands and operators, corrections replace misspelt words, word synonyms map words
// and phrases onto the forms the brain knows. Each run looks up the first row (in its table's
// order) whose pattern matches, writes it unless a refusal check stops it, and looks again, until
// nothing matches or a row comes back that the run has already handled.

#include "dialogue/dictionary_substitution.h"

#include "brain/synonym_store.h"
#include "brain/system_pattern_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/stages.h"
#include "platform/text_rewrite.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

const QStringList kOperators = {"##", "#", "=", "<>", ">>", "<<"};

// What differs between the three runs.
struct RunRules {
  SynonymTable table;
  const char* kind;  // a row of the table, in the unusable-pattern line
  const char* startLine;
  const char* foundFirst;
  const char* foundSecond;
  const char* hintFirst;
  const char* hintSecond;
  const char* nothingFound;
  int hintedSubstitutions;  // the first so many substitutions of a run get a hint; 0: every one
  bool commandRules;        // the "=" refusal, the operator rules and the Latvian check text
  bool workingCopy;         // looks up in a copy of the phrase; a repeat blanks the pattern out
};

const RunRules kCommandSynonyms{
    SynonymTable::CommandSynonyms,
    "command synonym",
    "A.I. > Searching for command synonym(s)..",
    "A.I. > Found command: ",
    " for command synonym: ",
    "found command: ",
    " for command synonym: ",
    "A.I. > No command synonym(s) found.",
    3,
    true,
    false};

const RunRules kCorrections{
    SynonymTable::Corrections,
    "correction",
    "A.I. > Searching for incorrect word(s)..",
    "A.I. > Found correction: ",
    " for incorrect word: ",
    "found correction: ",
    " for word: ",
    "A.I. > No incorrect word(s) found.",
    3,
    false,
    false};

const RunRules kWordSynonyms{
    SynonymTable::WordSynonyms,
    "word synonym",
    "A.I. > Searching for word(s) synonym(s)..",
    "A.I. > Found synonym: ",
    " for word(s): ",
    "found synonym: ",
    " for word(s): ",
    "A.I. > No word(s) synonym(s) found.",
    0,
    false,
    true};

// A word synonym that keeps coming back ends its run on its fifth return.
constexpr int kWordSynonymReturns = 4;

// Operators written with blanks around or inside them close up after every run.
const std::array<RewriteRow, 22> kOperatorTidying = {{
    {"  ", " "},      {" # ", "#"},     {" #", "#"},      {"# ", "#"},      {"< >", "<>"},
    {" < > ", "<>"},  {" <> ", "<>"},   {"<> ", "<>"},    {" <>", "<>"},    {" = ", "="},
    {"= ", "="},      {" =", "="},      {"< <", "<<"},    {" < < ", "<<"},  {" << ", "<<"},
    {"<< ", "<<"},    {" <<", "<<"},    {"> >", ">>"},    {" > > ", ">>"},  {" >> ", ">>"},
    {">> ", ">>"},    {" >>", ">>"},
}};

// Operators get a blank on each side, brackets their spelling in the system patterns.
const std::array<RewriteRow, 7> kOperatorsApart = {{
    {"=", " = "}, {"#", " # "}, {">>", " >> "}, {"<<", " << "}, {"<>", " <> "}, {"[", "XX"}, {"]", "YY"},
}};

const std::array<RewriteRow, 11> kLatvianToDigraphs = {{
    {"Ā", "AA"}, {"Š", "SH"}, {"Ģ", "GJ"}, {"Č", "CH"}, {"Ņ", "NJ"}, {"Ķ", "KJ"},
    {"Ļ", "LJ"}, {"Ē", "EE"}, {"Ū", "UU"}, {"Ī", "II"}, {"Ž", "ZH"},
}};
const std::array<RewriteRow, 11> kDigraphsToLatvian = {{
    {"AA", "Ā"}, {"SH", "Š"}, {"GJ", "Ģ"}, {"CH", "Č"}, {"NJ", "Ņ"}, {"KJ", "Ķ"},
    {"LJ", "Ļ"}, {"EE", "Ē"}, {"UU", "Ū"}, {"II", "Ī"}, {"ZH", "Ž"},
}};

// The system patterns a phrase is checked against, with what a row of each is called.
constexpr std::pair<SystemPatternTable, const char*> kSystemPatternTables[] = {
    {SystemPatternTable::Commands, "system command"},
    {SystemPatternTable::Parameters, "system parameter"},
};

bool IsOperator(const QString& text) { return kOperators.contains(text); }

bool LatvianMode(const Core& core) { return core.settings.Box(Option::LatvianMode); }

// At most one blank taken from each end.
QString DropOneBlankEachEnd(QString text) {
  if (text.startsWith(' ')) text.remove(0, 1);
  if (text.endsWith(' ')) text.chop(1);
  return text;
}

// The refusal checks for one operator on the text a row would make.
bool RefusedFor(const QString& text, const QString& op, const QString& threeInARow, bool commandRules) {
  if (!text.contains(op)) return false;
  if (text == threeInARow) return true;
  const qsizetype at = text.indexOf(op);
  const QString left = TrimBlanks(text.left(at));
  const QString right = TrimBlanks(text.mid(at + op.size()));
  if (commandRules && std::any_of(kOperators.cbegin(), kOperators.cend(),
                                  [&left](const QString& o) { return left.contains(o); }))
    return true;
  return left == right;
}

// What one row of a run is while it is handled.
struct RowInHand {
  QString pattern;      // I: the row's pattern, upper case
  QString replacement;  // D: the text that stands for it, upper case
};

// The variant with a row that makes an operator written in: the first occurrence of each Latvian
// spelling of its pattern becomes the operator. Any other row leaves the variant as it is.
QString WithOperatorRow(Core& core, QString variant, const RowInHand& row) {
  if (!IsOperator(row.replacement)) return variant;
  const LatvianVariants variants = MakeLatvianVariants(core, row.pattern);
  variant = ReplaceFirst(variant, variants.digraphs, row.replacement);
  return ReplaceFirst(variant, variants.letters, row.replacement);
}

class SubstitutionRun {
 public:
  SubstitutionRun(Core& core, const RunRules& rules) : core_(core), s_(core.state), rules_(rules) {}

  void Run();
  // The row last read by a lookup, if any.
  const std::optional<RowInHand>& LastRow() const { return lastRow_; }

 private:
  bool Apply(const RowInHand& row);
  bool Refused(const QString& candidate, bool oneWord, const RowInHand& row) const;
  void Announce(const RowInHand& row);

  Core& core_;
  EngineState& s_;
  const RunRules& rules_;
  QString workingCopy_;
  std::optional<RowInHand> lastRow_;
  int substitutions_ = 0;
};

void SubstitutionRun::Run() {
  s_.SeenSubstitutions.clear();
  core_.log.Add(QString::fromLatin1(rules_.startLine));
  const PatternIndex& patterns = SynonymPatterns(core_.db, rules_.table);
  NameUnusablePatterns(core_, SynonymTableName(rules_.table), patterns, rules_.kind);
  workingCopy_ = s_.InputPhrase;

  bool firstLookup = true;
  bool lastTriedApplied = false;
  for (;;) {
    const QString& lookupText = rules_.workingCopy ? workingCopy_ : s_.InputPhrase;
    const std::optional<int> position = patterns.FirstMatch(lookupText);
    if (!position) {
      if (firstLookup && !rules_.workingCopy) core_.log.Add(QString::fromLatin1(rules_.nothingFound));
      break;
    }
    firstLookup = false;
    const PatternRow& stored = patterns.Row(*position);
    const RowInHand row{stored.pattern.toUpper(), stored.replacement.toUpper()};
    lastRow_ = row;

    const auto seen = std::count_if(s_.SeenSubstitutions.cbegin(), s_.SeenSubstitutions.cend(),
                                    [&row](const TTString& entry) { return entry.Pattern == row.pattern; });
    if (seen > 0) {
      // A row that comes back has done what it can: command synonyms and corrections end here,
      // word synonyms take the pattern out of their copy and look again.
      if (!rules_.workingCopy) break;
      const QString blanked = ReplaceAll(workingCopy_, row.pattern, " ");
      s_.SeenSubstitutions.last().Count = int(seen);
      // A copy the blanking leaves as it was would bring the same row back with nothing to apply.
      if (seen >= kWordSynonymReturns || blanked == workingCopy_) {
        lastTriedApplied = false;
        break;
      }
      workingCopy_ = blanked;
    }
    s_.SeenSubstitutions.append({row.pattern, 0});

    lastTriedApplied = Apply(row);
    if (lastTriedApplied) Announce(row);
  }
  if (rules_.workingCopy && !lastTriedApplied) core_.log.Add(QString::fromLatin1(rules_.nothingFound));
}

bool SubstitutionRun::Apply(const RowInHand& row) {
  QString& phrase = s_.InputPhrase;
  const bool oneWord = !(rules_.workingCopy ? workingCopy_ : phrase).contains(' ');
  QString pattern = row.pattern;
  QString replacement = row.replacement;
  QString candidate;
  if (oneWord) {
    ProtectSystemCommands(core_);
    if (rules_.workingCopy) workingCopy_ = phrase;
    pattern = ' ' + pattern + ' ';
    replacement = ' ' + replacement + ' ';
    candidate = ReplaceAll(rules_.workingCopy ? workingCopy_ : phrase, pattern, replacement);
    if (rules_.commandRules || candidate.contains("<>")) candidate = ReplaceAll(candidate, "  ", " ");
  } else {
    candidate = ReplaceAll(rules_.workingCopy ? workingCopy_ : phrase, pattern, replacement);
  }
  if (Refused(candidate, oneWord, row)) return false;

  if (!rules_.workingCopy) {
    phrase = ReplaceAll(phrase, pattern, replacement);
    return true;
  }
  // The copy moves on whatever happens; the phrase takes only whole words.
  const QString before = workingCopy_;
  workingCopy_ = ReplaceAll(workingCopy_, row.pattern, row.replacement);
  if (!(' ' + before + ' ').contains(' ' + row.pattern + ' ')) return false;
  phrase = ReplaceAll(' ' + phrase + ' ', ' ' + row.pattern + ' ', ' ' + row.replacement + ' ');
  return true;
}

bool SubstitutionRun::Refused(const QString& candidate, bool oneWord, const RowInHand& row) const {
  if (!rules_.commandRules) {
    return RefusedFor(candidate, "<>", oneWord ? " <> <> <> " : "<><><>", false);
  }
  // A row that makes the phrase one operator and nothing else is a command as it stands.
  const QString bare = oneWord ? TrimBlanks(candidate) : candidate;
  if (IsOperator(bare) && (!oneWord || candidate == ' ' + bare + ' ')) return false;

  const bool latvian = LatvianMode(core_);
  const QString text = latvian ? WithOperatorRow(core_, s_.InputPhraseVariant, row) : candidate;
  QString unequalTriple = "<><><>";
  QString equalTriple = "===";
  if (oneWord && !latvian) {
    unequalTriple = " <> <> <> ";
    equalTriple = " = = = ";
  } else if (oneWord) {
    equalTriple = "= = =";
  }
  return RefusedFor(text, "<>", unequalTriple, true) || RefusedFor(text, "=", equalTriple, true);
}

void SubstitutionRun::Announce(const RowInHand& row) {
  const QString d = '"' + row.replacement.toLower() + '"';
  const QString i = '"' + row.pattern.toLower() + '"';
  core_.log.Add(QString::fromLatin1(rules_.foundFirst) + d + QString::fromLatin1(rules_.foundSecond) + i + ".");
  ++substitutions_;
  if (rules_.hintedSubstitutions > 0 && substitutions_ > rules_.hintedSubstitutions) return;
  s_.TrainingHint =
      QString::fromLatin1(rules_.hintFirst) + d + QString::fromLatin1(rules_.hintSecond) + i + ".";
  SendTrainingHint(core_);
}

void TidyOperators(EngineState& s) {
  s.InputPhrase = ApplyChain(s.InputPhrase, kOperatorTidying);
  s.InputPhraseVariant = ApplyChain(s.InputPhraseVariant, kOperatorTidying);
}

bool HoldsContextLink(const QString& phrase) { return phrase.contains(PhraseToken::ContextLink); }

}  // namespace

void NameUnusablePatterns(Core& core, const QString& table, const PatternIndex& patterns,
                          const QString& kind) {
  QStringList& named = core.state.PatternTablesNamed;
  if (named.contains(table)) return;
  named << table;
  for (const PatternRow& row : patterns.Unusable())
    core.log.Add("A.I. > Skipped " + kind + " with invalid pattern: " + row.pattern + ".");
}

LatvianVariants MakeLatvianVariants(Core& core, const QString& text) {
  if (!LatvianMode(core)) return {text, text};
  return {ApplyChain(text, kLatvianToDigraphs), ApplyChain(text, kDigraphsToLatvian)};
}

void ProtectSystemCommands(Core& core) {
  QString& phrase = core.state.InputPhrase;
  phrase = ' ' + ReplaceAll(phrase, " ", "  ") + ' ';
  phrase = ApplyChain(phrase, kOperatorsApart);
  for (const auto& [table, kind] : kSystemPatternTables) {
    const PatternIndex& patterns = SystemPatterns(core.db, table);
    NameUnusablePatterns(core, SystemPatternTableName(table), patterns, kind);
    // Each row at most once: setting a command apart leaves it matching.
    QSet<int> applied;
    while (const std::optional<int> position = patterns.FirstMatch(phrase, applied)) {
      applied.insert(*position);
      const QString command = patterns.Row(*position).pattern;
      const QString apart = ReplaceAll(phrase, command, ' ' + command + ' ', Qt::CaseInsensitive);
      if (apart == phrase) break;
      phrase = apart;
    }
  }
  phrase = UnspellCommandBrackets(phrase);
}

int IsSystemCommandPhrase(Core& core) {
  const QString& phrase = core.state.InputPhrase;
  if (HoldsContextLink(phrase) || phrase.contains('=') || phrase.contains('#')) return 1;
  const QString spelled = SpellCommandBrackets(phrase.toUpper());
  for (const auto& [table, kind] : kSystemPatternTables) {
    const PatternIndex& patterns = SystemPatterns(core.db, table);
    NameUnusablePatterns(core, SystemPatternTableName(table), patterns, kind);
    if (patterns.FirstMatch(spelled)) return 1;
  }
  return 0;
}

void ApplyCommandSynonyms(Core& core) {
  EngineState& s = core.state;
  // A contextual phrase keeps its parts exactly as they were said.
  if (HoldsContextLink(s.InputPhrase)) return;
  SubstitutionRun run(core, kCommandSynonyms);
  run.Run();
  s.InputPhrase = DropOneBlankEachEnd(ReplaceAll(s.InputPhrase, "  ", " "));
  if (LatvianMode(core) && run.LastRow())
    s.InputPhraseVariant = WithOperatorRow(core, s.InputPhraseVariant, *run.LastRow());
  TidyOperators(s);
}

void ApplyCorrections(Core& core) {
  EngineState& s = core.state;
  SubstitutionRun(core, kCorrections).Run();
  s.InputPhrase = DropOneBlankEachEnd(ReplaceAll(s.InputPhrase, "  ", " "));
  TidyOperators(s);
}

void ApplyWordSynonyms(Core& core) {
  EngineState& s = core.state;
  // A command phrase keeps its words as they are.
  if (IsSystemCommandPhrase(core) == 0) SubstitutionRun(core, kWordSynonyms).Run();
  s.InputPhrase = TrimBlanks(ReplaceAll(s.InputPhrase, "  ", " "));
  s.InputPhraseVariant = TrimBlanks(ReplaceAll(s.InputPhraseVariant, "  ", " "));
  TidyOperators(s);
}
