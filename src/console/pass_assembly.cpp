#include "console/pass_assembly.h"

#include "dialogue/nlp_driver.h"
#include "teaching/teaching_stages.h"

void AssembleDialoguePass() {
  DialoguePassPlan plan = DialogueEnginePass();
  AddTeachingStages(plan);
  UseDialoguePass(std::move(plan));
}
