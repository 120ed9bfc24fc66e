// The eight word-list steps share one skeleton: the operator, the gate and the level, then the
// list's own work. A member is a row of the table below.

#include "teaching/word_lists.h"

#include <QRegularExpression>

#include "brain/context_word_store.h"
#include "brain/interface_store.h"
#include "brain/system_pattern_store.h"
#include "brain/word_list_store.h"
#include "core/core.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "platform/text_rewrite.h"
#include "teaching/teaching_outcome.h"

namespace {

// Keyword operands keep their outer blanks in RunMember, while the other two lose one at each end.
// Trimmed also marks the mood lists, whose refusal event WrongOperand builds from the list's name.
enum class Operand { Trimmed, CaseSensitive, Keyword };

struct Member;
using OwnWork = void (*)(Core&, const Member&, const QString& operand);

// One row describes one step completely. The noun serves twice, as written in the log and in lower
// case in the hints. Rows that are not mood lists leave the last field at its default, and their
// work does not read it.
struct Member {
  const char* op;
  const char* noun;  // as log lines begin: "Positive word(s)"
  TeachingKind kind;
  Operand operand;
  OwnWork work;
  MoodWords list = MoodWords::Positive;  // the mood members' list
};

// Event names are put together from these prefixes and a suffix, and the result selects the stored
// message, so the spelling and case of both parts matter.
const QString kLearning = QStringLiteral("On Manual Learning - ");
const QString kErasing = QStringLiteral("On Manual Erasing - ");

QString Lower(const Member& m) { return QString::fromLatin1(m.noun).toLower(); }

// An outcome of the member's own work: its log lines, its event and its hint.
void Outcome(Core& core, const Member& m, const QStringList& log, const QString& event, const QString& hint) {
  // The log lines come first, then the event that becomes the reply, then the hint. The event also
  // sets the flag by the member's kind, so the pass ends with this step.
  for (const QString& line : log) core.log.Add(line);
  AnswerTeaching(core, m.kind, event);
  SendTeachingHint(core, hint);
}

// Used by the learning members alone, which is why the learning prefix is fixed here.
void AlreadyThere(Core& core, const Member& m) {
  Outcome(core, m, {"A.I. > " + QString(m.noun) + " already exist."}, kLearning + "Information Exist",
          Lower(m) + " already exist.");
}

// Used by the erasing members alone, also when WrongOperand has found that the operand could not
// have been stored.
void NotThere(Core& core, const Member& m) {
  Outcome(core, m, {"A.I. > " + QString(m.noun) + " does not exist."}, kErasing + "Information Not Exist",
          Lower(m) + " does not exist.");
}

// The event is passed in because each list has its own success message.
void Erased(Core& core, const Member& m, const QString& event) {
  Outcome(core, m, {"A.I. > " + QString(m.noun) + " erase completed successfully."}, event,
          Lower(m) + " erase completed successfully.");
}

// ---- positive and negative words ----

MoodWords Other(MoodWords list) {
  // Lets LearnMoodWord look into the opposite list, so that a word taught by chat does not end up
  // in both.
  return list == MoodWords::Positive ? MoodWords::Negative : MoodWords::Positive;
}

// The name becomes part of the event name, as in "On Manual Learning - Positive - success".
QString MoodName(MoodWords list) { return list == MoodWords::Positive ? "Positive" : "Negative"; }

// An operand the list cannot keep: learning refuses it with the word lists' refusal, erasing finds
// nothing of it.
void WrongOperand(Core& core, const Member& m) {
  if (m.kind == TeachingKind::Erasing) return NotThere(core, m);
  // The mood lists have a refusal each; the case-sensitive words and context keywords share one.
  const QString event = m.operand == Operand::Trimmed ? kLearning + MoodName(m.list) + " - Wrong"
                                                      : kLearning + "Context - Wrong";
  Outcome(core, m, {"A.I. > " + QString(m.noun) + " seems wrong."}, event, Lower(m) + " seems wrong.");
}

void LearnMoodWord(Core& core, const Member& m, const QString& operand) {
  // The list is read as regular expressions, against every later input: an empty one would match
  // every phrase, one the server cannot compile would match none.
  const bool wrong =
      operand.isEmpty() || !MoodWordFits(m.list, operand) || !IsTeachablePattern(core, operand);
  // A word held by the opposite list is refused as wrong and not moved: with "good" among the
  // negative words, teaching it as positive is answered with "On Manual Learning - Positive -
  // Wrong" until it is erased there.
  if (wrong || HasMoodWord(core.db, Other(m.list), operand)) return WrongOperand(core, m);
  if (HasMoodWord(core.db, m.list, operand)) return AlreadyThere(core, m);
  const EngineState& s = core.state;
  InsertMoodWord(core.db, m.list, operand, s.CurrentUserKey, s.TodayText, s.NowText);
  Outcome(core, m, {"A.I. > Learned new " + Lower(m) + "."}, kLearning + MoodName(m.list) + " - success",
          "learned new " + Lower(m) + ".");
}

void EraseMoodWord(Core& core, const Member& m, const QString& operand) {
  // No pattern check is needed for erasing: what is not in the list is answered here, before
  // anything is deleted.
  if (!HasMoodWord(core.db, m.list, operand)) return NotThere(core, m);
  core.log.Add("A.I. > " + QString(m.noun) + " found.");
  core.log.Add("A.I. > Erasing " + Lower(m) + " from memory..");
  DeleteMoodWords(core.db, m.list, operand);
  Erased(core, m, kErasing + MoodName(m.list) + " - success");
}

// ---- case-sensitive words ----

// The words as typed, as the list they belong to keeps them: with one blank between words and one
// at either end.
struct TypedEntry {
  // Words for a single word, Groups for several; the list is part of every lookup, so both fields
  // must travel together.
  CaseSensitiveList list;
  QString padded;
};

// The entry of the words as typed, or the refusal answered when the message does not hold them.
std::optional<TypedEntry> TypedWords(Core& core, const Member& m, const QString& operand) {
  // The operand comes from the working phrase, so its spelling is looked up in the user's original
  // message, where the letter case is still as typed.
  const std::optional<QString> typed = CaseSensitiveOperand(operand, core.state.OriginalTextWide);
  const QString folded = typed ? TrimBlanks(FoldBlanks(*typed, 10)) : QString();
  // The list follows from a blank inside the typed text: "New   York" goes to Groups and is kept
  // as " New York ", while "NATO" goes to Words as " NATO ". Without a match the entry is only two
  // blanks, and the test for an empty folded text keeps it from being returned.
  const TypedEntry entry{typed && typed->contains(' ') ? CaseSensitiveList::Groups : CaseSensitiveList::Words,
                         ' ' + folded + ' '};
  if (!folded.isEmpty() && CaseSensitiveEntryFits(entry.list, entry.padded)) return entry;
  WrongOperand(core, m);
  return std::nullopt;
}

void LearnCaseSensitive(Core& core, const Member& m, const QString& operand) {
  const std::optional<TypedEntry> typed = TypedWords(core, m, operand);
  // TypedWords has already answered the refusal, so a second reply here would replace it.
  if (!typed) return;
  const auto& [list, padded] = *typed;
  if (HasCaseSensitiveEntry(core.db, list, padded)) return AlreadyThere(core, m);
  const EngineState& s = core.state;
  InsertCaseSensitiveEntry(core.db, list, padded, s.CurrentUserKey, s.TodayText, s.NowText);
  Outcome(core, m, {"A.I. > Learned new case sensitive word(s)."},
          kLearning + "Case Sensitive Word - success",
          list == CaseSensitiveList::Words ? "learned new case sensitive word(s)."
                                           : "learned new case sensitive word word(s).");
}

void EraseCaseSensitive(Core& core, const Member& m, const QString& operand) {
  // Erasing builds the entry in the same way as learning, including the list and the outer blanks,
  // so that the lookup meets the stored form.
  const std::optional<TypedEntry> typed = TypedWords(core, m, operand);
  if (!typed) return;
  const auto& [list, padded] = *typed;
  if (!HasCaseSensitiveEntry(core.db, list, padded)) return NotThere(core, m);
  core.log.Add("A.I. > Case sensitive word(s) found.");
  core.log.Add("A.I. > Erasing case sensitive word(s) from memory..");
  DeleteCaseSensitiveEntries(core.db, list, padded);
  Erased(core, m, kErasing + "Case Sensitive Word - success");
}

// ---- context keywords ----

void LearnContextKeyword(Core& core, const Member& m, const QString& operand) {
  // A copy is needed because IsSystemKeyword changes its argument: it comes back in upper case
  // with its brackets spelt out.
  QString keyword = operand;
  const bool system = IsSystemKeyword(core.db, keyword);
  // Must be built after the call above, or the keyword would be checked and stored in its
  // unconverted form.
  const QString padded = ' ' + keyword + ' ';
  // The length or form is judged with the blanks on, since that is the text to be stored. An empty
  // keyword or a single blank is caught by the system test.
  if (system || !ContextKeywordFits(padded))
    return Outcome(core, m, {"A.I. > Wrong context keyword(s)."}, kLearning + "Context - Wrong",
                   "wrong context keyword(s).");
  if (IsContextKeyword(core.db, padded)) return AlreadyThere(core, m);
  const EngineState& s = core.state;
  InsertContextKeyword(core.db, padded, s.CurrentUserKey, s.TodayText, s.NowText);
  Outcome(core, m, {"A.I. > Learned new context keyword(s)."}, kLearning + "Context - Success",
          "learned new context keyword(s).");
}

// The keyword is looked up first, then its links are checked if they are protected, and only then
// are the keyword and its linked rows erased. The keyword list is searched with a blank at either
// end, the linked rows by the bare operand.
void EraseContextKeyword(Core& core, const Member& m, const QString& operand) {
  const QString padded = ' ' + operand + ' ';
  if (!IsContextKeyword(core.db, padded)) return NotThere(core, m);
  core.log.Add("A.I. > Context keyword(s) found.");
  // With the protection on, a keyword that still has linked rows is refused and nothing is
  // deleted. The count tells the user how many rows stand in the way.
  if (core.settings.Box(Option::ProtectContextualData)) {
    const int linked = CountKeywordContextRows(core.db, operand);
    if (linked > 0) {
      const QString what = "\"" + operand.toLower() +
                           "\" linked with interface data (count: " + QString::number(linked) + ").";
      core.log.Add("A.I. > Context keyword(s) " + what);
      SendTeachingHint(core, "context keyword(s) " + what);
      AnswerTeaching(core, m.kind, kErasing + "Context - Linked With Interface");
      core.log.Add("A.I. > Context keyword(s) erasing canceled.");
      return;
    }
  }
  core.log.Add("A.I. > Erasing context keyword(s) from memory..");
  DeleteContextKeyword(core.db, padded);
  // Unless linked rows are to be kept, they go together with their keyword. The number is reported
  // only when at least one row was erased.
  if (!core.settings.Box(Option::KeepLinkedContext)) {
    const int erased = EraseKeywordContextRows(core.db, operand);
    if (erased > 0) {
      const QString modified = QString::number(erased) + " occurences in T.E.L.V™ interface.";
      core.log.Add("A.I. > Modified: " + modified);
      SendTeachingHint(core, "modified: " + modified);
    }
  }
  Erased(core, m, kErasing + "Context - success");
}

// The eight rows below are constants and differ only in data and in the work function; the shared
// flow is in RunMember.
const Member kContextLearn{">>", "Context keyword(s)", TeachingKind::Learning, Operand::Keyword,
                           LearnContextKeyword};
const Member kContextErase{"<<", "Context keyword(s)", TeachingKind::Erasing, Operand::Keyword,
                           EraseContextKeyword};
// The opening bracket belongs to the operator and keeps the pairs apart: "[NOCSWORD]" does not
// contain "[CSWORD]", so the learning step, which runs first, leaves an erase command alone.
const Member kCsLearn{"[CSWORD]", "Case sensitive word(s)", TeachingKind::Learning, Operand::CaseSensitive,
                      LearnCaseSensitive};
const Member kCsErase{"[NOCSWORD]", "Case sensitive word(s)", TeachingKind::Erasing, Operand::CaseSensitive,
                      EraseCaseSensitive};
// Both mood lists share the same work functions, so the last field alone decides which list is
// read and written.
const Member kPositiveLearn{"[POSITIVE]",     "Positive word(s)", TeachingKind::Learning,
                            Operand::Trimmed, LearnMoodWord,      MoodWords::Positive};
const Member kNegativeLearn{"[NEGATIVE]",     "Negative word(s)", TeachingKind::Learning,
                            Operand::Trimmed, LearnMoodWord,      MoodWords::Negative};
const Member kPositiveErase{"[NOPOSITIVE]",   "Positive word(s)", TeachingKind::Erasing,
                            Operand::Trimmed, EraseMoodWord,      MoodWords::Positive};
const Member kNegativeErase{"[NONEGATIVE]",   "Negative word(s)", TeachingKind::Erasing,
                            Operand::Trimmed, EraseMoodWord,      MoodWords::Negative};

// The common path of all eight steps. An input from a channel or without the operator returns with
// no flag set, and the pass tries the next step.
void RunMember(Core& core, const Member& m) {
  const EngineState& s = core.state;
  if (s.Input.InputKind == InputFrom::Channel) return;
  const QString op = QString::fromLatin1(m.op);
  if (!s.InputPhrase.contains(op, Qt::CaseInsensitive)) return;
  // The operator is cut from a copy, wherever it stands and in any letter case, so "[positive]
  // great" and "great [POSITIVE]" both give "great" once the blank is taken off. The phrase in the
  // state stays whole.
  QString operand = s.InputPhrase;
  operand.remove(op, Qt::CaseInsensitive);
  if (m.operand != Operand::Keyword) {
    // At most one blank is taken from each end, the one that separated the operand from the
    // operator; further blanks are left for the work function.
    if (operand.startsWith(' ')) operand.remove(0, 1);
    if (operand.endsWith(' ')) operand.chop(1);
  }
  const bool learning = m.kind == TeachingKind::Learning;
  core.log.Add("A.I. > Received " + Lower(m) + (learning ? " learn command." : " erase command."));
  // The gate stands before the list's own work, so a user without the right reaches neither the
  // lookups nor the writes.
  if (RefusedByGateOrLevel(core, m.kind, m.noun)) return;
  m.work(core, m, operand);
}

}  // namespace

bool IsSystemKeyword(MySQL& db, QString& keyword) {
  // The converted keyword is handed back through the reference whatever the result, and
  // LearnContextKeyword stores it in that form.
  keyword = SpellCommandBrackets(keyword.toUpper());
  if (keyword.isEmpty() || keyword == " ") return true;
  return SystemPatternMatches(db, SystemPatternTable::Commands, keyword) ||
         SystemPatternMatches(db, SystemPatternTable::Parameters, keyword);
}

std::optional<QString> CaseSensitiveOperand(const QString& operand, const QString& originalText) {
  // The working phrase has its blanks folded: any run of blanks of the message stands for one.
  const QStringList words = operand.split(' ', Qt::SkipEmptyParts);
  // An operand of blanks alone must stop here: it would give an empty expression, which matches at
  // the start of every message.
  if (words.isEmpty()) return std::nullopt;
  QStringList parts;
  // Escaping makes each word literal, so the plus signs of "c++" are not read as repetition. For
  // "c++ code" the expression finds "C++   Code" in the message, whatever the letter case and the
  // number of blanks.
  for (const QString& word : words) parts << QRegularExpression::escape(word);
  const QRegularExpression typed(parts.join("\\s+"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = typed.match(originalText);
  if (!match.hasMatch()) return std::nullopt;
  // Returns the first match exactly as the user typed it, with its own letter case and blanks;
  // TypedWords folds the blanks afterwards.
  return match.captured();
}

// The functions the pass plan refers to; each binds one row to the shared path.
void LearnContextKeywords(Core& core) { RunMember(core, kContextLearn); }
void EraseContextKeywords(Core& core) { RunMember(core, kContextErase); }
void LearnCaseSensitiveWords(Core& core) { RunMember(core, kCsLearn); }
void EraseCaseSensitiveWords(Core& core) { RunMember(core, kCsErase); }
void LearnPositiveWords(Core& core) { RunMember(core, kPositiveLearn); }
void LearnNegativeWords(Core& core) { RunMember(core, kNegativeLearn); }
void ErasePositiveWords(Core& core) { RunMember(core, kPositiveErase); }
void EraseNegativeWords(Core& core) { RunMember(core, kNegativeErase); }
