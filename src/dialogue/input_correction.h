#pragma once
// Smart input correction (CorrectInput, declared in dialogue/stages.h) and its Latvian step.

struct Core;

// The upper-case digraphs of the working phrase written as Latvian letters (Latvian language mode).
void TranslateLatvianDigraphs(Core& core);
