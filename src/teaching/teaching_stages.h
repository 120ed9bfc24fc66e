#pragma once
// The teaching layer's steps of the dialogue pass: the user's privileges, the chat commands, the
// key events, and teaching and erasing by chat. Each works on the Core as the dialogue engine's own
// steps do (dialogue/stages.h). AddTeachingStages puts them into a pass plan at their places; the
// program does so once at start-up, where it is assembled.

struct Core;
struct DialoguePassPlan;

// Privileges and chat commands.
void ResolveUserPrivileges(Core& core);
void ProcessChatCommands(Core& core);

// Teaching and erasing.
void CheckKeyEvents(Core& core);
void EraseSynonym(Core& core);
void LearnSynonym(Core& core);
void TeachResponse(Core& core);
void EraseResponse(Core& core);
void LearnContextKeywords(Core& core);
void EraseContextKeywords(Core& core);
void LearnCaseSensitiveWords(Core& core);
void EraseCaseSensitiveWords(Core& core);
void LearnPositiveWords(Core& core);
void LearnNegativeWords(Core& core);
void ErasePositiveWords(Core& core);
void EraseNegativeWords(Core& core);

// The teaching stages added to `plan` after the dialogue engine's stages they follow.
void AddTeachingStages(DialoguePassPlan& plan);
