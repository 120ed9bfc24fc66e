/*
 * Turns the decision of a teaching or erasing step into the pass's reply. A step first asks the
 * gate, which answers a refusal itself, and then reports its own result through the same pair of
 * calls: one selects the event message and sets the flags, the other sends the hint. A true from
 * the gate therefore means that the step must return without answering again.
 */
#include "teaching/teaching_outcome.h"

#include "brain/limited_pattern.h"
#include "brain/pattern_check.h"
#include "core/core.h"
#include "dialogue/stages.h"
#include "teaching/privileges.h"

// Refusals set Learned or Erased too: the flags mean that the step has dealt with the input, not
// that anything was stored.
void AnswerTeaching(Core& core, TeachingKind kind, const QString& event) {
  core.state.EventName = event;
  SelectEventMessage(core);
  (kind == TeachingKind::Learning ? core.state.Learned : core.state.Erased) = 1;
  core.state.Answered = 1;
}

void SendTeachingHint(Core& core, const QString& hint) {
  core.state.TrainingHint = hint;
  SendTrainingHint(core);
}

bool RefusedByGateOrLevel(Core& core, TeachingKind kind, const QString& noun) {
  const bool learning = kind == TeachingKind::Learning;
  const QString doing = learning ? "learning" : "erasing";
  const QString events = learning ? "On Manual Learning - " : "On Manual Erasing - ";
  const QString lower = noun.toLower();
  const EngineState& s = core.state;
  // The owner's option is tested before the level, so with it off even the owner is refused.
  if (!core.settings.Box(learning ? Option::AllowTeaching : Option::AllowErasing)) {
    core.log.Add("A.I. > " + noun + " " + doing + " restricted by owner.");
    AnswerTeaching(core, kind, events + (learning ? "Learning Not Allowed" : "Erasing Not Allowed"));
    core.log.Add("A.I. > " + noun + " " + doing + " canceled.");
    SendTeachingHint(core, lower + " " + doing + " restricted by owner.");
    return true;
  }
  if (s.PrivilegeLevel == Privilege::Owner || s.PrivilegeLevel == Privilege::SuperModerator) return false;
  const bool limited = s.PrivilegeLevel == Privilege::BasicModerator;
  core.log.Add("A.I. > " + noun + " " + doing + (limited ? " limited" : " restricted") +
               " for user: " + s.Input.UserNick);
  AnswerTeaching(core, kind, events + (limited ? "Limited For You" : "Restricted For You"));
  SendTeachingHint(core, lower + " " + doing + (limited ? " limited" : " restricted") + " for you.");
  return true;
}

bool IsTeachablePattern(Core& core, const QString& pattern) {
  // A pattern the server rejects is refused without a console line; only the cost refusal is
  // logged here.
  if (!IsServerPattern(core.db, pattern)) return false;
  if (IsAffordablePattern(pattern)) return true;
  core.log.Add(CostlyPatternLine(pattern));
  return false;
}
