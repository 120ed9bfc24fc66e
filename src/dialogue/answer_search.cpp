/*
 * Looks up the current phrase as a pattern in the interface table and turns the row found into the
 * answer. SearchAnswer builds the pattern and passes one SearchWork through the standard steps
 * and, with the option on, the ADM steps; a contextual phrase that finds nothing gets one more
 * standard pass on the text before its marker. Both step runners hand their row to TakeFoundRow,
 * which fills core.state and saves the user's row. Callers should read Answered before the other
 * results.
 */
#include "dialogue/answer_search.h"

#include "brain/interface_store.h"
#include "brain/last_phrase_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/dialogue_records.h"
#include "platform/shared_helpers.h"

namespace {

const QString& kContextLink = PhraseToken::ContextLink;
const QString kContextLinkWord = "%" + PhraseToken::ContextLink + "%";

struct StepText {
  const char* label;  // appended to the progress line when the step before it found nothing
  const char* found;  // the console line and, without "A.I. > ", the training hint
};

// Steps A to E; each label is what the line gets when the step before it failed.
const StepText kStandardSteps[] = {
    {"", "Answer found (match by category, daytime and personality)."},
    {", (algorithm: B)", "Answer found (match by category and daytime)."},
    {", (algorithm: C)", "Answer found (match by category and personality)."},
    {", (algorithm: D)", "Answer found (match by category)."},
    {", (algorithm: E)", "Answer found (simple match)."},
};
const StepText kAdmSteps[] = {
    {"", "Answer found with ADM (algorithm: A). Answer efficiency: 5% - 50%"},
    {", (algorithm: B)", "Answer found with ADM (algorithm: B). Answer efficiency: 5% - 30%"},
    {", (algorithm: C)", "Answer found with ADM (algorithm: C). Answer efficiency: 5% - 20%"},
    {", (algorithm: D).", "Answer found with ADM (algorithm: D). Answer efficiency: 5% - 20%"},
};

// What one search keeps while it runs.
struct SearchWork {
  QString pattern;
  // Set once from the first pattern and kept for the second attempt, so a phrase whose marker
  // stands between two "%" is matched without mixed words both times.
  bool mwrAllowed = true;
  bool contextual = false;
  QString fullContextualPattern;
  QString keywordPattern;
  bool secondAttempt = false;
};

QString LowerFirst(const QString& text) { return text.left(1).toLower() + text.mid(1); }

void SendHint(Core& core, const QString& hint) {
  core.state.TrainingHint = hint;
  SendTrainingHint(core);
}

// The stored question that answered the user goes to his lastphrase_user row (the "original
// question"), and with "Answer On Public Messages" on his phrase as well.
void SaveOriginalQuestion(Core& core, SearchWork& work) {
  EngineState& s = core.state;
  const bool detailed = core.settings.Box(Option::DetailedLog);
  if (detailed) core.log.Add("A.I. > Saving original question..");
  // The second attempt searches with the keyword alone; the whole contextual pattern is put back
  // here, so that the user's row does not record the shortened one.
  if (work.contextual) work.pattern = work.fullContextualPattern;
  // A stored question that is just "%" says nothing about what was asked, so the user's own
  // pattern takes its place.
  if (s.MatchedQuestion == "%" || s.MatchedQuestion.isEmpty()) s.MatchedQuestion = work.pattern;
  s.MatchedQuestion = PlainQuestion(s.MatchedQuestion);

  std::optional<UserLastPhrase> row = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (!row) {
    UserLastPhrase fresh = StartingLastPhrase(s, PlainQuestion(work.pattern));
    fresh.originalQuestion = s.MatchedQuestion;
    InsertUserLastPhrase(core.db, fresh);
  } else {
    if (row->phrase.isEmpty()) row->phrase = "ZODOZADE MERIDANE";
    if (core.settings.Box(Option::AnswerPublic)) row->phrase = PlainQuestion(work.pattern);
    if (row->teacher.isEmpty()) row->teacher = "NO";
    row->originalQuestion = s.MatchedQuestion;
    row->interfaceType = s.InterfaceTable;
    ReplaceUserLastPhrase(core.db, *row);
  }
  if (detailed) core.log.Add("A.I. > Original question saved.");
}

// Everything a found row sets, in its order. The progress line is complete by now.
void TakeFoundRow(Core& core, SearchWork& work, const InterfaceRow& row, const StepText& step,
                  bool byAdm) {
  EngineState& s = core.state;
  core.log.Add(QStringLiteral("A.I. > ") + step.found);
  s.ResponseText = row.answer;
  s.DatabaseMatch = row.question;
  // Must be set before SaveOriginalQuestion, which reads it and reduces it with PlainQuestion.
  // DatabaseMatch keeps the stored form until SearchAnswer tidies it.
  s.MatchedQuestion = row.question;
  SaveOriginalQuestion(core, work);
  s.Answered = 1;
  if (byAdm) s.AnsweredByAdm = 1;
  SendHint(core, LowerFirst(step.found));
}

bool RunStandardSteps(Core& core, SearchWork& work) {
  const EngineState& s = core.state;
  const bool mwrOption = core.settings.Box(Option::MixedWordRecognition);

  StandardSearch search;
  search.table = s.InterfaceTable;
  search.pattern = work.pattern;
  search.category = s.Category;
  search.daytime = s.Daytime;
  search.personality = s.Personality;
  if (!mwrOption)
    search.match = QuestionMatch::EqualThenPattern;
  else
    search.match = work.mwrAllowed ? QuestionMatch::MixedWords : QuestionMatch::EqualEverywhere;

  // One call covers all five steps and the row carries the number of the one that matched, so the
  // progress line is pieced together afterwards.
  const std::optional<InterfaceRow> row = FindAnswerStandard(core.db, search);
  const int foundStep = row ? row->step : 0;
  // One line per attempt, grown by a label for each step that found nothing.
  QString line = QStringLiteral("A.I. > Analysing interface data with ") +
                 (mwrOption ? "MWR" : "STD") + (work.secondAttempt ? " + CTXT" : "") +
                 " (algorithm: A)";
  // A find at step 3 adds the labels of B and C to the A already in the line; with no row the
  // bound is 5 and the labels run up to E.
  for (int i = 1; i < (row ? foundStep : 5); ++i) line += kStandardSteps[i].label;
  core.log.Add(line + ".");
  if (!row) return false;
  TakeFoundRow(core, work, *row, kStandardSteps[foundStep - 1], false);
  return true;
}

// Advanced Data Matching, after its two gates.
bool RunAdmSteps(Core& core, SearchWork& work) {
  const EngineState& s = core.state;
  if (!s.Input.MeantForTheBot()) {
    if (!core.settings.Box(Option::AdmOnPublic)) {
      core.log.Add("A.I. > ADM is not allowed on public messages.");
      return false;
    }
    core.log.Add("A.I. > Notice! ADM is allowed on public messages.");
  }
  if (FindText(kContextLinkWord, work.pattern) > 0) return false;

  AdmSearch search;
  search.table = s.InterfaceTable;
  search.pattern = work.pattern;
  search.inputPhrase = s.InputPhrase;
  search.category = s.Category;
  // A pattern with just its two end marks, such as "%HELLO%", counts 2 and leaves this off; a
  // third "%" inside it turns this on.
  search.withInputPattern = work.pattern.count('%') > 2;

  const std::optional<InterfaceRow> row = FindAnswerAdm(core.db, search);
  const int foundStep = row ? row->step : 0;
  QString line = "A.I. > Analysing interface data with ADM (algorithm: A)";
  for (int i = 1; i < (row ? foundStep : 4); ++i) line += kAdmSteps[i].label;
  // The label of D closes the line itself.
  if (row && foundStep < 4) line += '.';
  core.log.Add(line);
  if (!row) return false;
  TakeFoundRow(core, work, *row, kAdmSteps[foundStep - 1], true);
  return true;
}

}  // namespace

void SearchAnswer(Core& core) {
  EngineState& s = core.state;
  core.log.Add("A.I. > Processing brain interface section..");
  if (!core.settings.Box(Option::ClearLogBeforeNlp)) core.log.Add("");
  // Cleared first, so that an earlier input's result cannot pass for this one. ResponseText,
  // DatabaseMatch and MatchedQuestion are not cleared and keep their former values when no row is
  // found.
  s.Answered = 0;
  s.MatchedFromDatabase = false;
  s.AnsweredByAdm = 0;

  SearchWork work;
  work.pattern = QuestionPattern(s.InputPhrase);
  work.mwrAllowed = FindText(kContextLinkWord, work.pattern) == 0;
  if (const int link = FindText(kContextLink, work.pattern); link > 0) {
    work.contextual = true;
    work.fullContextualPattern = work.pattern;
    // FindText counts from 1 and gives 0 for no match: with the marker at position 6, left(5)
    // keeps the five characters before it.
    work.keywordPattern = work.pattern.left(link - 1);
  }

  bool found = false;
  // Runs at most twice: secondAttempt is set before the only continue, and it also keeps ADM out
  // of the second pass.
  while (true) {
    found = RunStandardSteps(core, work);
    if (found) break;
    if (!work.secondAttempt && core.settings.Box(Option::AdvancedDataMatching)) {
      found = RunAdmSteps(core, work);
      if (found) break;
    }
    if (work.contextual && !work.secondAttempt) {
      core.log.Add("A.I. > Changing context matching rules..");
      work.secondAttempt = true;
      work.pattern = work.keywordPattern;
      continue;
    }
    break;
  }
  if (!found) {
    core.log.Add("A.I. > Answer not found.");
    SendHint(core, "answer not found.");
    s.Answered = 0;
  }

  // UpdateDialogueHistory takes MatchedQuestion in place of the input only when this flag and
  // Answered are both set.
  if (s.Answered == 1) s.MatchedFromDatabase = true;
  // This runs after a failed search too. "%HOW%ARE%YOU%" becomes "HOW ARE YOU": inner marks turn
  // into blanks, and at most one blank goes from each end.
  QString match = s.DatabaseMatch;
  match.replace('%', ' ');
  if (match.startsWith(' ')) match.remove(0, 1);
  if (match.endsWith(' ')) match.chop(1);
  s.DatabaseMatch = match;
}
