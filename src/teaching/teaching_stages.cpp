/*
 * Places the teaching layer's steps in the dialogue pass and decides after each one where the pass
 * goes. Each step leaves its result in the engine state, and the stage's route reads it there: a
 * set flag ends the pass or sends it to the reply, an unset one lets the next stage run. The order
 * of the list matters, since a phrase may hold several operators and the first step that acts
 * takes it.
 */
#include "teaching/teaching_stages.h"

#include "core/core.h"
#include "dialogue/nlp_driver.h"

namespace {

using S = EngineState;

// When no command was recognised, nothing is logged or marked. A skipped command still counts as
// done and answered, so its text is not treated as ordinary talk.
void RunChatCommands(DialoguePass& pass) {
  Core& core = pass.core;
  ProcessChatCommands(core);
  if (!core.state.CommandDone) return;
  core.log.Add("A.I. > Command \"" + core.state.InputPhrase +
               (core.state.CommandSkipped ? "\" skipped." : "\" succeed."));
  core.state.Answered = 1;
}

bool ChatCommandsAllowed(const DialoguePass& pass) { return pass.core.settings.Box(Option::AllowChatCommands); }

// An ignored user, and the owner's activation code, go no further than the privilege lookup.
PassRoute PrivilegeRoute(const DialoguePass& pass) {
  const EngineState& s = pass.core.state;
  return s.PrivilegeLevel == 4 || s.OwnerActivated ? PassRoute::Close : PassRoute::Next;
}

// State 1 closes the pass and state 2 goes to the reply; every other value lets the input
// continue.
PassRoute KeyEventRoute(const DialoguePass& pass) {
  switch (pass.core.state.KeyEventState) {
    case 1: return PassRoute::Close;
    case 2: return PassRoute::Reply;
    default: return PassRoute::Next;
  }
}

}  // namespace

// Stages are placed by the name of the one they follow, so these names must match those in the
// plan it is given.
void AddTeachingStages(DialoguePassPlan& plan) {
  // Ignored means no processing at all: the lookup comes before anything done for the user.
  InsertStagesAfter(plan.stages, "ComputeDaytime",
                    {{"ResolveUserPrivileges", RunStep<ResolveUserPrivileges>, nullptr, PrivilegeRoute}});
  InsertStagesAfter(plan.stages, "CheckCreditsPhrase",
                    {{"ProcessChatCommands", RunChatCommands, ChatCommandsAllowed, CloseWhen<&S::CommandDone>}});
  InsertStagesAfter(plan.stages, "CorrectInput",
                    {{"CheckKeyEvents", RunStep<CheckKeyEvents>, nullptr, KeyEventRoute}});
  // Teaching and erasing: the first step that acts answers the input.
  InsertStagesAfter(
      plan.stages, "HandleAnswerOwner",
      {
          {"EraseSynonym", RunStep<EraseSynonym>, NoLink, ReplyWhen<&S::Erased>},
          {"LearnSynonym", RunStep<LearnSynonym>, NoLink, ReplyWhen<&S::Learned>},
          {"TeachResponse", RunStep<TeachResponse>, nullptr, ReplyWhen<&S::Learned>},
          {"EraseResponse", RunStep<EraseResponse>, NoLink, ReplyWhen<&S::Erased>},
          {"LearnContextKeywords", RunStep<LearnContextKeywords>, NoLink, ReplyWhen<&S::Learned>},
          {"EraseContextKeywords", RunStep<EraseContextKeywords>, NoLink, ReplyWhen<&S::Erased>},
          {"LearnCaseSensitiveWords", RunStep<LearnCaseSensitiveWords>, NoLink, ReplyWhen<&S::Learned>},
          {"EraseCaseSensitiveWords", RunStep<EraseCaseSensitiveWords>, NoLink, ReplyWhen<&S::Erased>},
          {"LearnPositiveWords", RunStep<LearnPositiveWords>, NoLink, ReplyWhen<&S::Learned>},
          {"LearnNegativeWords", RunStep<LearnNegativeWords>, NoLink, ReplyWhen<&S::Learned>},
          {"ErasePositiveWords", RunStep<ErasePositiveWords>, NoLink, ReplyWhen<&S::Erased>},
          {"EraseNegativeWords", RunStep<EraseNegativeWords>, NoLink, ReplyWhen<&S::Erased>},
      });
}
