// "=" and "<>": the kind of a definition decides its table; the checks keep the tables free of
// loops, of system patterns and of patterns the server cannot read.

#include "teaching/synonym_teaching.h"

#include <optional>

#include "brain/context_word_store.h"
#include "brain/event_message_store.h"
#include "brain/interface_store.h"
#include "brain/synonym_store.h"
#include "brain/system_pattern_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "platform/shared_helpers.h"
#include "platform/text_rewrite.h"
#include "teaching/teaching_outcome.h"

namespace {

// A side counts as an operator only when it equals one of these as a whole, so "#" is one and "#
// now" is not.
const QStringList kOperators = {"#", "##", "=", "<>", ">>", "<<"};
// A one-word left side makes a command synonym only with these on the right ("##" is not one).
const QStringList kWordCommandOperators = {"#", "=", "<>", ">>", "<<"};

bool IsOperator(const QString& side) { return kOperators.contains(side); }

// Takes its own copy of the text and removes each sign wherever it stands, not just at the end:
// "well, hi!" without "!," becomes "well hi".
QString WithoutSigns(QString text, const QString& signs) {
  for (const QChar sign : signs) text.remove(sign);
  return text;
}

// What the kind decision found.
enum class Verdict { Table, Incorrect, NotExist };
// The defaults make an empty "{}" mean a word or phrase synonym. A return that sets the verdict
// alone still carries WordSynonyms as its table, which EraseSynonym relies on to word its "does
// not exist" reply.
struct Kind {
  Verdict verdict = Verdict::Table;
  SynonymTable table = SynonymTable::WordSynonyms;
};

void CommandSynonymHint(Core& core) {
  core.log.Add("A.I. > Synonym is a command synonym.");
  SendTeachingHint(core, "Synonym is a command synonym.");
}

// The kind of a definition; a correction takes its right side from the phrase variant, where the
// automatic corrections of the input were not made.
Kind DecideKind(Core& core, TeachingKind teaching, const QString& left, QString& right) {
  core.log.Add("A.I. > Checking and comparing both synonym contents..");
  // A left side of several words is settled here, without any distance check, so a phrase can
  // become a command synonym or an ordinary synonym but never a correction.
  if (left.contains(' ')) {
    if (IsOperator(right)) {
      CommandSynonymHint(core);
      return {Verdict::Table, SynonymTable::CommandSynonyms};
    }
    core.log.Add("A.I. > Synonym is a phrase.");
    return {};
  }
  // A variant without the operator has two empty sides.
  const QString op = teaching == TeachingKind::Learning ? "=" : "<>";
  // The variant is cut at the same operator as the working phrase, because the two sides must be
  // compared as the user spelt them: an automatically corrected misspelling could look equal to
  // its correction.
  const QString& variant = core.state.InputPhraseVariant;
  const qsizetype at = variant.indexOf(op);
  const QString variantLeft = at < 0 ? QString() : TrimBlanks(variant.left(at));
  const QString variantRight = at < 0 ? QString() : TrimBlanks(variant.mid(at + op.size()));
  // Learning alone refuses a system parameter on the right or two equal sides. Erasing skips this
  // test, so such a pair goes on to the checks below.
  if (teaching == TeachingKind::Learning &&
      (IsSystemParameter(core.db, variantRight) || variantLeft == variantRight))
    return {Verdict::Incorrect};
  // An empty side makes a learning incorrect, while for erasing it means that nothing of the kind
  // can be stored, which EraseSynonym answers without a lookup.
  if (variantLeft.isEmpty() || variantRight.isEmpty())
    return {teaching == TeachingKind::Learning ? Verdict::Incorrect : Verdict::NotExist};
  // This tests the right side of the working phrase, not of the variant, and must come before the
  // distance check, which would otherwise measure an operator as if it were a word.
  if (kWordCommandOperators.contains(right)) {
    CommandSynonymHint(core);
    return {Verdict::Table, SynonymTable::CommandSynonyms};
  }
  core.log.Add("A.I. > Using LD algorithm.");
  // The distance separates a misspelling from a different word. "recieve" and "receive" differ by
  // 2 edits, and a right side of 7 characters allows 2, so the pair is a correction. "car" and
  // "automobile" are at least 7 edits apart against an allowance of 2, so the pair is a synonym.
  const int distance = LevenshteinDistance(variantLeft, variantRight);
  const int tolerance = CorrectionDistanceTolerance(int(variantRight.size()));
  const QString result = QString::number(distance) + "/" + QString::number(tolerance);
  core.log.Add("A.I. > LD algorithm result: " + result);
  if (distance > tolerance) {
    core.log.Add("A.I. > Synonym is a word.");
    SendTeachingHint(core, "LD algorithm result: " + result + ". Synonym is a word.");
    return {};
  }
  core.log.Add("A.I. > Synonym is a word correction definition.");
  SendTeachingHint(core, "LD algorithm result: " + result + ". Synonym is a word correction definition.");
  // Written through the reference, so the caller's later checks, the stored row and the rewrite of
  // stored data all use this spelling. The left side stays as the caller passed it.
  right = variantRight;
  return {Verdict::Table, SynonymTable::Corrections};
}

// ---- the rewrite of stored data ----

struct InterfaceRewrite {
  const char* table;
  InterfaceColumn column;
  const char* before;  // detailed log line
  const char* counted;
};
// Applied for word synonyms and corrections alike, whereas the answer rewrites further down run
// for corrections alone.
const InterfaceRewrite kQuestionRewrites[] = {
    {"interface_q", InterfaceColumn::Question, "A.I. > Updating (question interface) questions..",
     " questions."},
    {"interface_s", InterfaceColumn::Question,
     "A.I. > Updating (standard phrase interface) standard phrases..", " standard phrases."},
};
const InterfaceRewrite kAnswerRewrites[] = {
    {"interface_q", InterfaceColumn::Answer, "A.I. > Updating (question interface) answers..", " answers."},
    {"interface_s", InterfaceColumn::Answer, "A.I. > Updating (standard phrase interface) answers..",
     " answers."},
};

// A count of zero is passed over in silence, so the user gets a hint only for a store that really
// changed.
void Modified(Core& core, int count, const QString& where) {
  if (count <= 0) return;
  const QString text = QString::number(count) + " occurences in " + where;
  core.log.Add("A.I. > Modified: " + text);
  SendTeachingHint(core, "modified: " + text);
}

// The stored data rewritten from the old words to the new: whole words only, so that a definition
// never rewrites a part of a longer word.
void RewriteStoredData(Core& core, SynonymTable table, const QString& oldText, const QString& newText) {
  // The operator of a command synonym is an instruction and not wording, so no stored text is
  // touched for it, whatever the options say.
  if (table == SynonymTable::CommandSynonyms) return;
  const bool detailed = core.settings.Box(Option::DetailedLog);
  if (core.settings.Box(Option::InterfaceCorrection)) {
    int count = 0;
    // One table's column is rewritten per call, and the changed counts add up in the captured
    // total, so the user sees a single figure for the whole interface.
    const auto rewrite = [&](const InterfaceRewrite& r) {
      if (detailed) core.log.Add(r.before);
      const int changed =
          RewriteInterfaceWords(core.db, r.table, r.column, oldText.toUpper(), newText.toUpper());
      if (detailed) core.log.Add("A.I. > Updated " + QString::number(changed) + r.counted);
      count += changed;
    };
    for (const InterfaceRewrite& r : kQuestionRewrites) rewrite(r);
    // Under a plain synonym the answers keep their wording; only a correction replaces the word
    // there too.
    if (table == SynonymTable::Corrections)
      for (const InterfaceRewrite& r : kAnswerRewrites) rewrite(r);
    Modified(core, count, "T.E.L.V™ interface.");
  }
  // What follows is for corrections alone, each store under its own option, so it can run even
  // when the interface correction is switched off. Keywords are matched in upper case and event
  // messages in lower case.
  if (table != SynonymTable::Corrections) return;
  if (core.settings.Box(Option::ContextKeywordCorrection))
    Modified(core, RewriteContextKeywordWords(core.db, oldText.toUpper(), newText.toUpper()),
             "context keyword database.");
  if (core.settings.Box(Option::AllowEventCorrection))
    Modified(core, RewriteEventMessageWords(core.db, oldText.toLower(), newText.toLower()),
             "event system messages.");
}

// ---- learning ----

void Refuse(Core& core, const QString& log, const QString& event, const QString& hint) {
  // A refusal goes through AnswerTeaching like a success does, which sets Learned. The
  // LearnSynonym stage therefore ends with this reply, and the later teaching steps do not see the
  // input.
  core.log.Add(log);
  AnswerTeaching(core, TeachingKind::Learning, event);
  core.log.Add("A.I. > Synonym learning canceled.");
  SendTeachingHint(core, hint);
}

void Incorrect(Core& core) {
  Refuse(core, "A.I. > Incorrect synonym.", "On Manual Learning - Synonym - Incorrect", "incorrect synonym.");
}

void Recursive(Core& core) {
  Refuse(core, "A.I. > Synonym can call recursive overflow.", "On Manual Learning - Synonym - Recursive",
         "synonym can call recursive overflow.");
}

// Drops everything up to and including the first "=", then the blanks that lead what is left.
void DropThroughEquals(QString& side) {
  // For "b=c" this leaves "c", and for "= b" it leaves "b". A side without "=" is returned
  // unchanged, leading blanks included.
  const qsizetype at = side.indexOf('=');
  if (at < 0) return;
  side = side.mid(at + 1);
  side = TrimLeadingBlanks(side);
}

// Either token anywhere in the side is enough, and LearnSynonym then refuses the definition for
// both sides alike.
bool HoldsContextLink(const QString& side) {
  return side.contains(PhraseToken::ContextLink) || side.contains(PhraseToken::ContextBack);
}

// Keeps definitions from chaining within their table. With "b=c" stored, "a=b" is refused because
// b is itself replaced; with "x=a" stored, "a=b" is refused because a is already a replacement.
// The stored pair is looked up in both directions, so "b=a" is refused after "a=b". An operator,
// system command or system parameter on the left is refused as well. Only the table the definition
// would go to is searched.
bool IsRecursive(Core& core, SynonymTable table, const QString& left, const QString& right) {
  MySQL& db = core.db;
  const QString spelt = SpellCommandBrackets(left.toUpper());
  return IsOperator(left) || SystemPatternMatches(db, SystemPatternTable::Commands, spelt) ||
         SystemPatternMatches(db, SystemPatternTable::Parameters, spelt) || left == right ||
         HasIndefinite(db, table, right) || HasDefinite(db, table, left) ||
         HasDefinition(db, table, left, right) || HasDefinition(db, table, right, left);
}

// Erases the definition of the table when it is stored, the stored data rewritten back first;
// false when it is not stored.
bool EraseStoredDefinition(Core& core, SynonymTable table, const QString& left, const QString& right) {
  const bool correction = table == SynonymTable::Corrections;
  if (table != SynonymTable::CommandSynonyms)
    core.log.Add(correction ? "A.I. > Checking for existing word correction definition.."
                            : "A.I. > Checking for existing synonym..");
  // Nothing has been changed or answered up to here, so on false the caller is free to choose its
  // own reply.
  if (!HasDefinition(core.db, table, left, right)) return false;
  core.log.Add(correction ? "A.I. > Word correction definition found." : "A.I. > Synonym found.");
  // The sides are swapped against learning: what "recieve=receive" turned into "receive" is turned
  // back into "recieve". The option checks and the per-table limits of learning apply here too,
  // and a command synonym rewrites nothing.
  RewriteStoredData(core, table, right, left);
  // The phrase is put into its cleaned form, without the stripped signs and outer blanks, before
  // the event message is selected.
  core.state.InputPhrase = left + "<>" + right;
  core.log.Add(correction ? "A.I. > Erasing word correction definition from memory.."
                          : "A.I. > Erasing synonym from memory..");
  DeleteDefinitions(core.db, table, left, right);
  core.log.Add(correction ? "A.I. > Word correction definition erase completed successfully."
                          : "A.I. > Synonym erase completed successfully.");
  AnswerTeaching(core, TeachingKind::Erasing,
                 correction ? "On Manual Erasing - Correction - success" : "On Manual Erasing - Synonym - success");
  SendTeachingHint(core, correction ? "word correction definition erase completed successfully."
                                    : "synonym erase completed successfully.");
  return true;
}

}  // namespace

bool IsSystemParameter(MySQL& db, const QString& text) {
  // Counting an empty side as a parameter lets DecideKind refuse a learning with nothing on the
  // right by the same test.
  if (text.isEmpty() || text == " ") return true;
  return SystemPatternMatches(db, SystemPatternTable::Parameters, SpellCommandBrackets(text.toUpper()));
}

int CorrectionDistanceTolerance(int rightLength) {
  struct Step {
    int upTo;
    int tolerance;
  };
  // The steps must stay in ascending order, since the first one that reaches the length wins.
  // Lengths up to 2 allow 1 edit, 3 to 10 allow 2, 11 to 15 allow 3, 16 to 20 allow 4, and longer
  // ones 5.
  static constexpr Step kSteps[] = {{2, 1}, {10, 2}, {15, 3}, {20, 4}};
  for (const Step& step : kSteps)
    if (rightLength <= step.upTo) return step.tolerance;
  return 5;
}

// Cuts the phrase at its first "=", lets DecideKind choose the table, then runs every check before
// the first write, so a refused definition leaves the database as it was. After the insert come
// the rewrite of stored data and the success reply.
void LearnSynonym(Core& core) {
  EngineState& s = core.state;
  // Leaving here keeps Learned untouched, so the pass goes on to the next teaching step.
  if (s.Input.InputKind == InputFrom::Channel || !s.InputPhrase.contains('=')) return;
  const qsizetype at = s.InputPhrase.indexOf('=');
  QString left = s.InputPhrase.left(at);
  QString right = s.InputPhrase.mid(at + 1);
  core.log.Add("A.I. > Received synonym learn command.");
  left = WithoutSigns(left, "?!.,");
  right = WithoutSigns(right, "?!.,");
  // The lengths are taken before trimming, so blanks count: "ab = cd" has sides of 3 and passes,
  // "ab=cd" has sides of 2 and is refused. An operator on the right is exempt, but only without
  // blanks around it.
  if (!IsOperator(right) && (left.size() < 3 || right.size() < 3)) return Incorrect(core);
  // The token stands for an "=" that is meant as content, and turning it back makes "=" teachable
  // as the right side of a command synonym. Only the first one is restored, and the replaced
  // length of 1 relies on the token being one character.
  if (right.contains(PhraseToken::Synonym)) right.replace(right.indexOf(PhraseToken::Synonym), 1, "=");
  if (RefusedByGateOrLevel(core, TeachingKind::Learning, "Synonym")) return;

  left = TrimBlanks(left);
  right = TrimBlanks(right);
  const Kind kind = DecideKind(core, TeachingKind::Learning, left, right);
  if (kind.verdict != Verdict::Table) return Incorrect(core);
  // A right side of just "=" is the operator itself and must survive; anything longer loses all up
  // to its first "=", so "a=b=c" is learned with "c" on the right.
  if (right != "=") {
    if (right.contains('=')) DropThroughEquals(right);
    if (left != "=") DropThroughEquals(left);
    // The length is tested again because trimming and dropping may have shortened the sides. "#"
    // has one character and would fail, hence the exemption.
    if (right != "##" && right != "#" && (left.size() < 2 || right.size() < 2)) return Incorrect(core);
  }
  if (HoldsContextLink(left) || HoldsContextLink(right)) return Incorrect(core);
  if (!DefinitionFits(kind.table, left, right)) return Incorrect(core);
  // Dictionary substitution reads the left side as a regular expression, against every later input.
  if (!IsTeachablePattern(core, left)) return Incorrect(core);
  // This check comes before the next one and so decides the reply: with "a=b" stored, teaching
  // "a=b" again is answered as recursive, while "a=c" is answered as already defined.
  if (IsRecursive(core, kind.table, left, right)) return Recursive(core);
  if (HasIndefinite(core.db, kind.table, left)) {
    return Refuse(core, "A.I. > Synonym for word " + left + " already defined.",
                  "On Manual Learning - Synonym - Already Defined",
                  "synonym for word " + left + " already defined.");
  }
  const bool correction = kind.table == SynonymTable::Corrections;
  // Set only once all checks have passed, so a refused input keeps its phrase as received.
  s.InputPhrase = left + "=" + right;
  InsertDefinition(core.db, kind.table, left, right, s.CurrentUserKey, s.TodayText, s.NowText);
  core.log.Add(correction ? "A.I. > Learned new word correction definition." : "A.I. > Learned new synonym.");
  SendTeachingHint(core, correction ? "learned new word correction definition." : "learned new synonym.");
  // Runs after the hint about the learned definition, because it sends hints of its own about the
  // modified data and these should follow it.
  RewriteStoredData(core, kind.table, left, right);
  AnswerTeaching(
      core, TeachingKind::Learning,
      correction ? "On Manual Learning - Correction - success" : "On Manual Learning - Synonym - success");
}

void EraseSynonym(Core& core) {
  EngineState& s = core.state;
  if (s.Input.InputKind == InputFrom::Channel) return;
  // These phrases have "<>" itself as the left side of a definition. This step runs before
  // LearnSynonym and would otherwise take them as erase commands.
  static const QStringList kLeftToLearning = {"<>=<>", "<>==", "<>=<<", "<>=>>", "<>=#", "<>=##"};
  if (kLeftToLearning.contains(s.InputPhrase) || !s.InputPhrase.contains("<>")) return;
  // The operator that comes first decides. "bye=<>" teaches "<>" as a command synonym and is
  // passed on, while "a<>b=c" has its "<>" before the "=" and is handled here.
  if (s.InputPhrase.contains('=') && !s.InputPhrase.left(s.InputPhrase.indexOf('=')).contains("<>")) return;
  const qsizetype at = s.InputPhrase.indexOf("<>");
  QString left = s.InputPhrase.left(at);
  QString right = s.InputPhrase.mid(at + 2);
  // Mirrors the restored "=" in LearnSynonym: a definition whose right side is "<>" can be named
  // for erasing through the token.
  if (right.contains(PhraseToken::Unsynonym)) right.replace(right.indexOf(PhraseToken::Unsynonym), 1, "<>");
  core.log.Add("A.I. > Received synonym erase command.");
  left = WithoutSigns(left, "?!.");
  right = WithoutSigns(right, "?!.");
  if (RefusedByGateOrLevel(core, TeachingKind::Erasing, "Synonym")) return;

  left = TrimBlanks(left);
  right = TrimBlanks(right);
  const Kind kind = DecideKind(core, TeachingKind::Erasing, left, right);
  const bool correction = kind.table == SynonymTable::Corrections;
  const bool command = kind.table == SynonymTable::CommandSynonyms;
  // The lookup is made only when a table was really decided. On success the reply has already been
  // chosen, so nothing more may be answered.
  if (kind.verdict == Verdict::Table && EraseStoredDefinition(core, kind.table, left, right)) return;
  // A command synonym that is not stored gets the common event, but its hint names the kind
  // instead of saying that it does not exist.
  if (command) {
    AnswerTeaching(core, TeachingKind::Erasing, "On Manual Erasing - Information Not Exist");
    SendTeachingHint(core, "Synonym is a command synonym.");
    return;
  }
  core.log.Add(correction ? "A.I. > Word correction definition does not exist."
                          : "A.I. > Synonym does not exist.");
  AnswerTeaching(core, TeachingKind::Erasing, "On Manual Erasing - Information Not Exist");
  SendTeachingHint(core,
                   correction ? "word correction definition does not exist." : "synonym does not exist.");
}
