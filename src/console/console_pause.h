#pragma once
// Pause and resume of the bot from the main console's Pause button and its tray item. While paused
// the IRC handlers still guard the channels but drop the input, and the online clock and Lonely
// Talking rest.

struct Core;

// Pauses a running bot or resumes a paused one. The tray item resumes the online clock without
// asking whether the link is up (the clock stops itself on its next tick when it is not).
void PauseOrResume(Core& core, bool fromTray = false);
