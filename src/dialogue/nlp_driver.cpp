/*
 * Takes one input off the queue per tick of NLPtimer and leads it through stages held as data: the
 * main stages, the reply section unless a route closed the pass, and then the close section. The
 * stages share EngineState; a stage leaves flags there, and its route function reads them to
 * choose the next section. ResetInputState has to come first, because it clears the flags left by
 * the previous pass. A database failure ends the pass, and the input returns to the queue only if
 * a lost link explains it.
 */
#include "dialogue/nlp_driver.h"

#include "brain/last_phrase_store.h"
#include "brain/pass_reads.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "core/user_key.h"
#include "dialogue/column_fit.h"
#include "dialogue/dialogue_logs.h"
#include "dialogue/stages.h"
#include "platform/error_guard.h"
#include "platform/program_folder.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Normalisation's operator tokens that are still in the phrase turned back into the operators.
const std::array<RewriteRow, 6> kOperatorTokens = {{
    {PhraseToken::Extend, "##", ReplaceMode::First},
    {PhraseToken::Teach, "#", ReplaceMode::First},
    {PhraseToken::Synonym, "=", ReplaceMode::First},
    {PhraseToken::Unsynonym, "<>", ReplaceMode::First},
    {PhraseToken::ContextTeach, ">>", ReplaceMode::First},
    {PhraseToken::ContextErase, "<<", ReplaceMode::First},
}};

// ---- the pass's beginning ----

void WriteSeparator(Core& core) {
  if (core.settings.Box(Option::ClearLogBeforeNlp)) {
    core.log.Clear();
    return;
  }
  core.log.Add(QString(100, '_') + "  " + TimeSource::Now().toString("yyyy.MM.dd HH:mm:ss"));
}

// A failed statement may mean that the brain's server has gone. The link is probed at once: when the
// link explains the failure, the input goes back to the front of the queue and waits for the next
// tick. Otherwise the failure was the statement's own and is reported, the link already probed.
void TakeBackAfterLostLink(Core& core, const TInput& input, const DbError& error) {
  // Thrown on as a plain error, this reaches the guard in NLPtimerTick, which goes on with the
  // inputs behind this one.
  if (!Platform::BrainLinkExplainsFailure()) throw std::runtime_error(error.what());
  // Put in front, not at the end, so that the inputs keep their order.
  core.state.InputQueue.prepend(input);
  core.state.InputsLeft = core.state.InputQueue.size();
  core.timers.NLPtimer.start();
}

// The popped input becomes the current input; its texts start the pass's working texts.
void PopInput(Core& core) {
  // The queue must not be empty here; RunDialoguePass checks that before the call.
  EngineState& s = core.state;
  s.Input = s.InputQueue.takeFirst();
  // Holds the bare nick only until ResetInputState, the first stage, puts the encoded key in its
  // place.
  s.CurrentUserKey = s.Input.UserNick;
  s.OriginalText = s.Input.Text;
  s.OriginalTextWide = s.Input.TextWide;
  s.InputPhrase = s.Input.Phrase;
  s.InputsLeft = s.InputQueue.size();
  ShowDialogueCounters(core);
}

// ---- stages ----

void AnnouncePublicMessage(DialoguePass& pass) {
  Core& core = pass.core;
  if (core.settings.Box(Option::ProcessPublic) && core.state.Input.InputKind != InputFrom::Private)
    core.log.Add("A.I. > Processing public message..");
  PlayConsoleSound(core, QStringLiteral("nlp.wav"));
}

void WriteChatLogInput(DialoguePass& pass) { AppendChatLogInputLine(pass.core, pass.core.state.Input); }

// Runs after the link and the nicks were taken out and before the correction, so the variant keeps
// the user's wording as it was before corrections and synonyms.
void TakePhraseVariant(DialoguePass& pass) {
  pass.core.state.InputPhraseVariant = pass.core.state.InputPhrase;
}

void RunSmartCorrection(DialoguePass& pass) {
  pass.core.log.Add("A.I. > Processing smart input correction..");
  CorrectInput(pass.core);
  pass.core.log.Add("A.I. > Finished smart input correction.");
}

void RunIntelligentMode(DialoguePass& pass) {
  ApplyIntelligentMode(pass.core);
  if (pass.core.state.IntelligentBlocked)
    pass.core.log.Add(
        "A.I. > Intelligent Mode algorithm does not allow reacting on current public message.");
}

// Only writes the notice; PublicMessageRoute, asked right after it, is what closes the pass.
void FilterPublicMessage(DialoguePass& pass) {
  if (pass.core.state.Answered && !pass.core.settings.Box(Option::AnswerPublic))
    pass.core.log.Add("A.I. > Notice! Option \"Answer On Public Messages\" is disabled.");
}

// ---- the reply stage ----

void ConvertInputText(DialoguePass& pass) {
  const EngineState& s = pass.core.state;
  QString text = s.InputPhrase.toLower();
  // The context part is cut off while its token is still in the text, before the operator tokens
  // are turned back.
  const qsizetype link = text.indexOf(" " + PhraseToken::ContextLink + " ");
  if (link >= 0) text.truncate(link);
  text = ApplyChain(text, kOperatorTokens);
  if (s.Learned && s.ResponseTeachCommand) {
    // A plain teaching gets "#" in front of the whole text. An extension keeps only what follows
    // the last "#": "a ## b" becomes "##b". With no "#" the search gives -1, so the whole text is
    // kept.
    if (!s.ExtendCommand)
      text = "#" + text;
    else
      text = "##" + text.mid(text.lastIndexOf('#') + 1).trimmed();
  }
  if (s.Answered && s.InterfaceTable == "interface_q") text += "?";
  pass.convertedText = text;
}

void SendConversionHints(DialoguePass& pass) {
  Core& core = pass.core;
  EngineState& s = core.state;
  // Each hint travels in TrainingHint, so the first must be sent before the second is written over
  // it.
  s.TrainingHint = "daytime: \"" + s.Daytime.toLower() + "\". Current category: \"" +
                   s.Category.toLower() + "\". Your personality: \"" + s.Personality.toLower() +
                   "\". Your input after conversion: \"" + pass.convertedText + "\".";
  SendTrainingHint(core);
  if (s.Answered && s.MatchedFromDatabase) {
    s.TrainingHint = "database match: \"" + s.DatabaseMatch.toLower() + "\".";
    SendTrainingHint(core);
  }
}

void WriteNlpLogRecord(DialoguePass& pass) { AppendNlpLogRecord(pass.core, pass.convertedText); }

// A new user's first counted input is met with the dialogue intro, whatever else was found.
void OfferDialogIntro(DialoguePass& pass) {
  Core& core = pass.core;
  const std::optional<AiLastPhrase> row = FindAiLastPhrase(core.db, core.state.CurrentUserKey);
  // UpdateDialogueCounters has run earlier in the reply section, so the first counted input is
  // already seen here as 1.
  if (!row || row->dialogcount != 1) return;
  core.state.EventName = "On Dialog Start";
  SelectEventMessage(core);
  // Makes the QueueAnswer stage send the intro in place of an unknown answer. The counters were
  // written before this, so an input without an answer stays counted as unanswered.
  core.state.Answered = 1;
}

void QueueAnswer(DialoguePass& pass) { QueueInputReply(pass.core); }

// Three steps that hand over through the state: the event is named, its message becomes
// ResponseText, and that text is queued for the user of the input.
void QueueUnknownAnswer(DialoguePass& pass) {
  ChooseUnknownAnswerEvent(pass.core);
  SelectEventMessage(pass.core);
  QueueInputReply(pass.core);
}

// ---- the close ----

void FinishPass(DialoguePass& pass) {
  // The pass is finished when what it changed is on the server.
  pass.core.db.WriteHeldChanges();
  // Counted after the write, so a pass whose changes fail to reach the server is not included.
  ++pass.core.state.NlpCount;
  pass.core.log.SetColour(LogColour::Lime);
  pass.core.log.Add("A.I. > NLP finished.");
}

void RearmTimers(DialoguePass& pass) {
  Core& core = pass.core;
  // RunDialoguePass stopped this timer at its start, so without this line the remaining inputs
  // would wait for some other event to start it.
  if (!core.state.InputQueue.isEmpty()) core.timers.NLPtimer.start();
  // Switched on, not restarted: a busy chat must not hold back the minute of the silent users.
  if (!core.state.LonelyTimers.isEmpty() && core.settings.Box(Option::AllowLonelyTalking) &&
      !core.timers.LonelyTimer.isActive())
    core.timers.LonelyTimer.start();
}

// ---- gates ----

bool LonelyTalkingAllowed(const DialoguePass& pass) { return pass.core.settings.Box(Option::AllowLonelyTalking); }
bool BotNickRemovalOn(const DialoguePass& pass) { return pass.core.settings.Box(Option::RemoveBotNick); }
bool DialogIntroOn(const DialoguePass& pass) { return pass.core.settings.Box(Option::DialogIntro); }
bool Answered(const DialoguePass& pass) { return pass.core.state.Answered != 0; }

bool AddressedWithoutLink(const DialoguePass& pass) {
  const EngineState& s = pass.core.state;
  return NoLink(pass) && (s.Input.IsPrivateInput || s.Input.Highlighted);
}

// Messages of the other kinds skip both the filter and its route, and go on to the reply section
// even with public answers switched off.
bool PublicMessageFiltered(const DialoguePass& pass) {
  return pass.core.state.Input.InputKind == InputFrom::Channel &&
         pass.core.settings.Box(Option::ProcessPublic);
}

// Every pass that ends without a reply, an ignored user's included; the owner's activation code is
// no phrase to keep.
bool NothingAnswered(const DialoguePass& pass) {
  return pass.core.state.Answered == 0 && !pass.core.state.OwnerActivated;
}

// ---- routes ----

PassRoute ToClose(const DialoguePass&) { return PassRoute::Close; }

// State 1 goes straight to the reply section with the answer found so far; state 2 ends the pass
// without one.
PassRoute RepetitionRoute(const DialoguePass& pass) {
  switch (pass.core.state.RepetitionState) {
    case 1: return PassRoute::Reply;
    case 2: return PassRoute::Close;
    default: return PassRoute::Next;
  }
}

// Asked again after UpdateDialogueHistory, inside the reply section. State 1 needs no jump there,
// so only state 2 matters, and it stops the pass before an answer is queued.
PassRoute CloseWhenUserIgnoredForRepeating(const DialoguePass& pass) {
  return pass.core.state.RepetitionState == 2 ? PassRoute::Close : PassRoute::Next;
}

PassRoute EmptyInputRoute(const DialoguePass& pass) {
  // Asked before the phrase itself: an empty phrase that was handled gets its reply, and one that
  // was not ends the pass.
  if (pass.core.state.EmptyInputHandled) return PassRoute::Reply;
  return pass.core.state.InputPhrase.isEmpty() ? PassRoute::Close : PassRoute::Next;
}

PassRoute CloseWhenIntelligentBlocked(const DialoguePass& pass) {
  return pass.core.state.IntelligentBlocked ? PassRoute::Close : PassRoute::Next;
}

PassRoute PublicMessageRoute(const DialoguePass& pass) {
  const bool answerIt = pass.core.state.Answered && pass.core.settings.Box(Option::AnswerPublic);
  return answerIt ? PassRoute::Next : PassRoute::Close;
}

using S = EngineState;

}  // namespace

// The user's privileges are resolved after ComputeDaytime, the chat commands run after
// CheckCreditsPhrase, the key events are checked after CorrectInput and teaching and erasing come
// after HandleAnswerOwner: the stages of the layers above are put in at those places.
DialoguePassPlan DialogueEnginePass() {
  DialoguePassPlan plan;
  // A row holds the name, the step, the gate that lets it run and the route asked afterwards.
  // Without a gate the stage runs each time it is reached; without a route the next stage follows.
  // The names are the anchors for InsertStagesAfter, so renaming one breaks the code that adds
  // stages there.
  plan.stages = {
      {"ResetInputState", RunStep<ResetInputState>},
      {"CountBrainTables", RunStep<CountBrainTables>},
      {"ComputeDaytime", RunStep<ComputeDaytime>},
      {"RegisterLonelyTalker", RunStep<RegisterLonelyTalker>, LonelyTalkingAllowed},
      {"AnnouncePublicMessage", AnnouncePublicMessage},
      {"CheckCreditsPhrase", RunStep<CheckCreditsPhrase>, nullptr, ReplyWhen<&S::CreditsAnswered>},
      {"ChatLogLine", WriteChatLogInput},
      {"ClassifyPhraseType", RunStep<ClassifyPhraseType>},
      {"ExtractInputLink", RunStep<ExtractInputLink>},
      {"RemoveBotNick", RunStep<RemoveBotNick>, BotNickRemovalOn},
      {"RemoveUserNicks", RunStep<RemoveUserNicks>},
      {"TakePhraseVariant", TakePhraseVariant},
      {"CorrectInput", RunSmartCorrection},
      {"ApplyContextKeywords", RunStep<ApplyContextKeywords>, NoLink},
      {"ApplyCommandSynonyms", RunStep<ApplyCommandSynonyms>, NoLink},
      {"ApplyCorrections", RunStep<ApplyCorrections>, NoLink},
      {"ApplyWordSynonyms", RunStep<ApplyWordSynonyms>, NoLink},
      {"RatePhraseAndPersonality", RunStep<RatePhraseAndPersonality>},
      {"DetectUserRepetition", RunStep<DetectUserRepetition>, nullptr, RepetitionRoute},
      {"UpdateTeacherStatus", RunStep<UpdateTeacherStatus>},
      {"HandleEmptyInput", RunStep<HandleEmptyInput>, nullptr, EmptyInputRoute},
      {"HandleHighlightOnly", RunStep<HandleHighlightOnly>, nullptr, ReplyWhen<&S::HighlightHandled>},
      {"HandleAnswerOwner", RunStep<HandleAnswerOwner>, nullptr, ReplyWhen<&S::AnswerOwnerHandled>},
      {"HandleStopLonely", RunStep<HandleStopLonely>, AddressedWithoutLink, CloseWhen<&S::StopLonelyHandled>},
      {"HandleStopMmas", RunStep<HandleStopMmas>, NoLink, CloseWhen<&S::StopMmasHandled>},
      {"HandleConverterCommand", RunStep<HandleConverterCommand>, NoLink, ReplyWhen<&S::ConverterHandled>},
      {"HandleAdmExpand", RunStep<HandleAdmExpand>, nullptr, ReplyWhen<&S::AdmExpandHandled>},
      {"SaveInputContext", RunStep<SaveInputContext>},
      {"SearchAnswer", RunStep<SearchAnswer>},
      {"ApplyIntelligentMode", RunIntelligentMode, nullptr, CloseWhenIntelligentBlocked},
      {"FilterPublicMessage", FilterPublicMessage, PublicMessageFiltered, PublicMessageRoute},
  };
  // The order matters: the counters are raised before the intro and the unknown answer read them.
  // QueueAnswer closes the section when it runs, so QueueUnknownAnswer is reached only with no
  // answer found.
  plan.reply = {
      {"ConvertInputText", ConvertInputText},
      {"SendConversionHints", SendConversionHints},
      {"NlpLogRecord", WriteNlpLogRecord},
      {"UpdateDialogueCounters", RunStep<UpdateDialogueCounters>},
      {"OfferDialogIntro", OfferDialogIntro, DialogIntroOn},
      {"UpdateDialogueHistory", RunStep<UpdateDialogueHistory>, nullptr, CloseWhenUserIgnoredForRepeating},
      {"QueueAnswer", QueueAnswer, Answered, ToClose},
      {"QueueUnknownAnswer", QueueUnknownAnswer},
  };
  // Runs whichever way the pass went, which is why the timers are started again here and not in
  // the reply section.
  plan.close = {
      {"FinishPass", FinishPass},
      {"SaveUnsolvedPhrase", RunStep<SaveUnsolvedPhrase>, NothingAnswered},
      {"RearmTimers", RearmTimers},
  };
  return plan;
}

namespace {

// A stage whose gate is shut is not asked for its route either, so flags it would have set cannot
// end the section. Reaching the end counts as Next.
PassRoute RunStages(const std::vector<PassStage>& stages, DialoguePass& pass) {
  for (const PassStage& stage : stages) {
    if (stage.runs && !stage.runs(pass)) continue;
    stage.run(pass);
    const PassRoute route = stage.then ? stage.then(pass) : PassRoute::Next;
    if (route != PassRoute::Next) return route;
  }
  return PassRoute::Next;
}

// The plan in use; empty until the first pass or UseDialoguePass.
std::optional<DialoguePassPlan>& PlanInUse() {
  static std::optional<DialoguePassPlan> plan;
  return plan;
}

}  // namespace

bool NoLink(const DialoguePass& pass) { return pass.core.state.HasLink == 0; }

// The new stages keep their own order: A and B added after "ComputeDaytime" run as ComputeDaytime,
// A, B. A second call with the same anchor puts its stages before those of the first. An unknown
// anchor throws, so that a renamed stage is noticed and the added ones are not silently left out.
// The stages given must not be the section itself, since inserting moves its elements.
void InsertStagesAfter(std::vector<PassStage>& section, std::string_view anchor,
                       const std::vector<PassStage>& stages) {
  const auto at = std::find_if(section.begin(), section.end(),
                               [anchor](const PassStage& stage) { return stage.name == anchor; });
  if (at == section.end())
    throw std::logic_error("The dialogue pass has no stage \"" + std::string(anchor) + "\" to add stages after");
  section.insert(at + 1, stages.begin(), stages.end());
}

// Not to be called from within a pass on the standard plan: RunStages walks the vectors of the
// plan in use, and replacing them would pull the stage being run from under it.
void UseDialoguePass(DialoguePassPlan plan) { PlanInUse() = std::move(plan); }

// The built-in plan is made only when none was set, so UseDialoguePass can come before or after
// the first pass. The reference stays bound to the one plan of the process.
const DialoguePassPlan& StandardDialoguePass() {
  if (!PlanInUse()) PlanInUse() = DialogueEnginePass();
  return *PlanInUse();
}

void RunDialoguePass(Core& core, const DialoguePassPlan& plan) {
  // Stopped for the length of the pass, so that events handled during it cannot start a second
  // pass from this timer. With an empty queue it stays off.
  core.timers.NLPtimer.stop();
  WriteSeparator(core);
  if (core.state.InputQueue.isEmpty()) {
    core.log.Add("A.I. > Dynamic input data is empty!");
    core.log.Add("A.I. > NLP (Natural Language Processing) canceled.");
    return;
  }
  PopInput(core);
  // Kept as queued for a retry: probing the brain link handles events, and an input taken in
  // meanwhile becomes the current one.
  const TInput popped = core.state.Input;
  DialoguePass pass{core, {}};
  core.log.Add("A.I. > NLP started.");
  core.log.SetColour(LogColour::Red);
  // What several stages read is read once in the pass.
  const PassReads reads(core.db);
  try {
    // Reply and Next both lead on to the reply section; only Close skips it. The close section
    // runs in either case, unless an exception ends the pass.
    if (RunStages(plan.stages, pass) != PassRoute::Close) RunStages(plan.reply, pass);
    RunStages(plan.close, pass);
    // FinishPass wrote what was held up to then; this writes what the later close stages changed,
    // such as a saved unsolved phrase. It is inside the try so that a link lost here is handled in
    // the same way.
    core.db.WriteHeldChanges();
  } catch (const DbError& error) {
    TakeBackAfterLostLink(core, popped, error);
  }
}

QString DialogueCountersCaption(const EngineState& state) {
  return QStringLiteral("NLP COUNT: %1, PROCESSES REMAINING: %2/%3")
      .arg(state.NlpCount)
      .arg(state.InputsLeft)
      .arg(state.MmasLeft);
}

void ShowDialogueCounters(Core& core) {
  Seam::Call(core.seams.showCounters, DialogueCountersCaption(core.state));
}

void NLPtimerTimer(Core& core) { RunDialoguePass(core, StandardDialoguePass()); }

// An input whose pass failed with a reported error is not queued again here, so one bad input
// cannot block those behind it.
void NLPtimerTick(Core& core) {
  Platform::Guarded(
      "NLPtimerTimer", [&core] { NLPtimerTimer(core); },
      [&core] {
        // The pass ended early: the log no longer shows one running.
        core.log.SetColour(LogColour::Lime);
        if (!core.state.InputQueue.isEmpty()) core.timers.NLPtimer.start();
      });
}

void InstallDialogueDriverHandlers(Core& core) {
  QObject::connect(&core.timers.NLPtimer, &QTimer::timeout, &core.timers.NLPtimer,
                   [&core] { NLPtimerTick(core); });
}

void ResetInputState(Core& core) {
  EngineState& s = core.state;
  s.CurrentUserKey = EncodeUserKey(s.Input.UserNick);

  // Assigning through the base part resets just the members of PassFlags and leaves the queues,
  // timers' lists and counters of the state alone. A flag added to PassFlags is cleared here
  // without further code; one added to EngineState directly is not.
  static_cast<PassFlags&>(s) = PassFlags{};

  s.PrivilegeLevel = 0;
  s.Category = "DEFAULT";
  FitInputToBrain(core);
}

// Only private or highlighted inputs count, and a user's first one creates his row. A guest gets a
// row too, but his counters are not raised, so he stays out of the levels that depend on them.
void UpdateDialogueCounters(Core& core) {
  const EngineState& s = core.state;
  const bool counted = s.Input.IsPrivateInput || s.Input.Highlighted;
  const QString key = s.CurrentUserKey.toUpper();
  // A guest is known by either word anywhere in the upper-cased key, not only at its start.
  const bool guest = key.contains("GUEST") || key.contains("VIESIS");

  std::optional<AiLastPhrase> row = FindAiLastPhrase(core.db, s.CurrentUserKey);
  if (!row) {
    if (!counted) return;
    AiLastPhrase fresh{0, s.CurrentUserKey, "ZODOZADE MERIDANE"};
    if (!guest) {
      fresh.dialogcount = 1;
      fresh.answered = s.Answered ? 1 : 0;
      fresh.unanswered = s.Answered ? 0 : 1;
      fresh.unknowns = fresh.unanswered;
    }
    InsertAiLastPhrase(core.db, fresh);
    return;
  }
  if (guest || !counted) return;
  row->dialogcount += 1;
  if (s.Answered) {
    row->answered += 1;
    // One answered input takes back one unknown and stops at 0: three unanswered inputs and then
    // an answered one leave 2.
    row->unknowns = std::max(0, row->unknowns - 1);
  } else {
    row->unanswered += 1;
    // The cap of 7 lies above the highest level, 5, that ChooseUnknownAnswerEvent uses. From 7 it
    // therefore takes three answered inputs to come down to level 4.
    row->unknowns = std::min(7, row->unknowns + 1);
  }
  RewriteAiLastPhrase(core.db, *row);
}

// Reads the counters after UpdateDialogueCounters has raised them in the same pass, so a counted
// input is already included. The event name it leaves is what SelectEventMessage works from.
void ChooseUnknownAnswerEvent(Core& core) {
  EngineState& s = core.state;
  const std::optional<AiLastPhrase> row = FindAiLastPhrase(core.db, s.CurrentUserKey);
  const bool question = s.InterfaceTable == "interface_q";
  const QString type = question ? "Question" : "Standard";

  // Returns at once, so for a user's first unanswered input the intro wording wins over the
  // contextual and the length events below.
  if (core.settings.Box(Option::DialogIntro) && row && row->unanswered == 1) {
    s.EventName = "On Unknown Answer - " + type + " First Unknown";
    return;
  }
  // No row or a count of 0 gives level 1, and counts of 6 and 7 give level 5.
  const int level = std::clamp(row ? row->unknowns : 0, 1, 5);
  s.EventName = "On Unknown Answer - " + type + " Level " + QString::number(level);
  // These replace the level chosen above, the context link before the length. A question of 81
  // characters gets the Max Length event, while a statement of 81 keeps its level, since its limit
  // is 90.
  if (s.InputPhrase.contains(PhraseToken::ContextLink))
    s.EventName = "On Unknown Answer - Contextual - " + type;
  else if (s.InputPhrase.size() > (question ? 80 : 90))
    s.EventName = "On Unknown Answer - " + type + " Max Length";
}
