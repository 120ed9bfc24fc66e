#pragma once
// The NLP driver: each tick of NLPtimer takes the oldest queued input and drives it through the
// dialogue stages in their fixed order, then through the reply stage and the close. The road is a
// plan of named stages; each stage may run only under its gate and may end its section: to the
// reply stage or to the close.
//
// The dialogue engine owns the plan and its own stages. Layers above add their stages to it at
// start-up, each at its place after a named stage, and hand the whole plan back through
// UseDialoguePass; the engine calls nothing of theirs by name.

#include "core/core.h"
#include "core/engine_state.h"

#include <QString>

#include <string_view>
#include <vector>

// What one pass carries beside the engine state, whose Input is the popped input as it was queued.
struct DialoguePass {
  Core& core;
  QString convertedText;  // the input as the reply stage shows it (logs, training hints)
};

enum class PassRoute { Next, Reply, Close };

struct PassStage {
  const char* name;
  void (*run)(DialoguePass&);
  bool (*runs)(const DialoguePass&) = nullptr;       // the gate; none: always
  PassRoute (*then)(const DialoguePass&) = nullptr;  // where the pass goes on; none: next stage
};

struct DialoguePassPlan {
  std::vector<PassStage> stages;  // from the per-input reset to the public-message filter
  std::vector<PassStage> reply;   // the reply stage
  std::vector<PassStage> close;   // always run last
};

// The dialogue engine's own stages, in their order; the stages of the layers above are not in it.
DialoguePassPlan DialogueEnginePass();
// Puts `stages` into `section` right after the stage named `anchor`; a missing anchor is a fault of
// the program's assembly and throws std::logic_error naming it.
void InsertStagesAfter(std::vector<PassStage>& section, std::string_view anchor,
                       const std::vector<PassStage>& stages);
// The plan every pass runs from now on (set once at start-up, where the program is assembled).
void UseDialoguePass(DialoguePassPlan plan);
// The road of an input: the plan given to UseDialoguePass, else the dialogue engine's own.
const DialoguePassPlan& StandardDialoguePass();

// Building blocks for stages: a step on the Core run as a stage, the gate of the steps that need
// no web link in the input, and routes on one of the pass's flags.
template <void (*Step)(Core&)>
void RunStep(DialoguePass& pass) {
  Step(pass.core);
}
bool NoLink(const DialoguePass& pass);
template <auto Flag>
PassRoute ReplyWhen(const DialoguePass& pass) {
  return pass.core.state.*Flag ? PassRoute::Reply : PassRoute::Next;
}
template <auto Flag>
PassRoute CloseWhen(const DialoguePass& pass) {
  return pass.core.state.*Flag ? PassRoute::Close : PassRoute::Next;
}

// One pass over the plan: NLPtimer off, the oldest input popped (nothing else on an empty queue),
// the stages, the reply stage unless a stage closed the pass, the close. A failed statement has the
// brain link probed at once (Platform::BrainLinkExplainsFailure): when the link explains it, the
// input is queued again at the front; otherwise the failure propagates.
void RunDialoguePass(Core& core, const DialoguePassPlan& plan);

// The handler of NLPtimer: one pass of the standard plan. A statement or log file failure
// propagates.
void NLPtimerTimer(Core& core);
// NLPtimerTimer behind the handler boundary: a failing pass is reported and the timer switched on
// again while inputs remain, so one bad input never stalls the queue.
void NLPtimerTick(Core& core);
// Connects core.timers.NLPtimer to NLPtimerTick.
void InstallDialogueDriverHandlers(Core& core);

// The main console's counter line: "NLP COUNT: " NlpCount ", PROCESSES REMAINING: " InputsLeft "/"
// MmasLeft; shown after every pop of the input queue and every start of a queued answer.
QString DialogueCountersCaption(const EngineState& state);
void ShowDialogueCounters(Core& core);

// The step at the start of every pass.
void ResetInputState(Core& core);

// The user's answered/unanswered counters in lastphrase_ai for the current input.
void UpdateDialogueCounters(Core& core);
// EventName for an input nothing answered, from the user's counters and the phrase.
void ChooseUnknownAnswerEvent(Core& core);
