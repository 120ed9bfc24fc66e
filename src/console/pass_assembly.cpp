#include "console/pass_assembly.h"

#include "dialogue/nlp_driver.h"
#include "dialogue/stages.h"
#include "teaching/chat_commands.h"
#include "teaching/teaching_stages.h"

void AssembleDialoguePass() {
  DialoguePassPlan plan = DialogueEnginePass();
  AddTeachingStages(plan);
  UseDialoguePass(std::move(plan));
  // A "!" command is served however many lines of its user wait.
  NeverDropInputsThat(&NamesChatCommand);
}
