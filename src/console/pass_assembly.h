#pragma once
// Where the program's dialogue pass is put together: the dialogue engine's own stages with the
// teaching layer's stages added at their places. The dialogue engine names no teaching step; the
// program hands it the whole plan once at start-up, before the first input.

// Assembles the plan and makes it the one every pass runs (UseDialoguePass).
void AssembleDialoguePass();
