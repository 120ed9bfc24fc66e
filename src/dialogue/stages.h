#pragma once
// The dialogue engine's steps of one pass and the engine's entry points used across subsystems.
// Each step works on the Core: it reads the current input from core.state, sets the result flags
// it owns and may end the pass through them. The driver calls them in its fixed order; the
// privilege, chat command and teaching steps belong to the teaching layer, which adds them to the
// plan from above.

#include "core/input_from.h"

#include <QString>

struct Core;

// Intake: BeginInput starts the current input (core.state.Input) from its sender: said on `channel`,
// or privately when that is empty, and answered where it was said. Whether an input is private is
// decided there alone; everything after reads it from the input. EnqueueInput queues the current
// input with the working texts (the caller enables NLPtimer afterwards).
// An IRC chat line from a nick with kMaxWaitingInputsPerUser IRC inputs already waiting (queued, or
// answered and the answer not started yet; nicks compared as the server folds them) is dropped.
// Local input is neither counted nor dropped, nor is an input that holds "[STOPMAS]" or one that a
// test given to NeverDropInputsThat takes.
inline constexpr int kMaxWaitingInputsPerUser = 5;
void BeginInput(Core& core, const QString& nick, const QString& address, const QString& channel);
void ResolveInputKind(Core& core);
void EnqueueInput(Core& core);
// Inputs that a layer above must always have served (the "!" commands): a test of the upper-case
// phrase and the text as received, added where the program is assembled; adding one twice adds it
// once.
using InputTest = bool (*)(const QString& phrase, const QString& text);
void NeverDropInputsThat(InputTest test);
// Latvian doubled letters of the received text -> Latvian letters (Latvian language mode).
void ConvertMacrons(Core& core);

// Start of a pass.
void CountBrainTables(Core& core);
void ComputeDaytime(Core& core);
void RegisterLonelyTalker(Core& core);

// Special inputs, credits and Lonely Talking.
void CheckCreditsPhrase(Core& core);
void HandleEmptyInput(Core& core);
void HandleHighlightOnly(Core& core);
void HandleAnswerOwner(Core& core);
void HandleStopLonely(Core& core);
void HandleStopMmas(Core& core);
void HandleConverterCommand(Core& core);
void HandleAdmExpand(Core& core);
// Removes the Lonely Talking entry of state.LonelyUserKey (also when the user quits IRC; a part or
// kick removes it for that channel only, dialogue/lonely_talking.h).
void RemoveLonelyTalker(Core& core);

// Classification.
void ClassifyPhraseType(Core& core);
void RatePhraseAndPersonality(Core& core);

// Links, nicks and tokens; smart input correction.
void ExtractInputLink(Core& core);
void RemoveBotNick(Core& core);
void RemoveUserNicks(Core& core);
void CorrectInput(Core& core);

// Context keywords and dictionary substitution.
void ApplyContextKeywords(Core& core);
void ApplyCommandSynonyms(Core& core);
void ApplyCorrections(Core& core);
void ApplyWordSynonyms(Core& core);

// Dialogue records and repetition.
void DetectUserRepetition(Core& core);
void UpdateTeacherStatus(Core& core);
void SaveInputContext(Core& core);
void UpdateDialogueHistory(Core& core);
void SaveUnsolvedPhrase(Core& core);

// Answer search and Intelligent Mode.
void SearchAnswer(Core& core);
void ApplyIntelligentMode(Core& core);

// Event system messages and training hints: EventName -> ResponseText; TrainingHint -> IRC action.
void SelectEventMessage(Core& core);
void SendTrainingHint(Core& core);

// Output preparation, on state.OutputText: output synonyms (upper case in and out), then the
// preparation of one line for the addressee's nick as received.
void ReplaceOutputSynonyms(Core& core);
void PrepareOutput(Core& core, const QString& nick);

// The answer queue: one answer (lines separated by "#") for a user key and a reply target.
void QueueMmasAnswer(Core& core, const QString& userKey, const QString& answer, const QString& target,
                     InputFrom kind);
void StartMmas(Core& core);
// The current input's reply (ResponseText, to its user and reply target) queued and started.
void QueueInputReply(Core& core);
