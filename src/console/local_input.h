#pragma once
// The local chat of the additional console: a line the owner types becomes an input of the dialogue
// engine under the owner's nick, as if it came privately from him, without touching IRC. The
// additional console's handlers call these; none of them needs a window.

#include "core/input_from.h"

#include <QString>

struct Core;

struct LocalInputResult {
  bool taken = false;    // the line was not empty and went its way
  bool resumed = false;  // the bot was paused and now runs again
  bool queued = false;   // a TInput was appended (not while another input of the owner waits)
};

// Enter in the input line: resumes a paused bot, echoes the line in the chat window, keeps it in
// the local input history ("Use Local Input History"), queues it as the owner's input and enables
// NLPtimer. An empty line does nothing; a line of blanks is a line.
LocalInputResult SubmitLocalInput(Core& core, const QString& typed);

// The local counterparts of ResolveInputKind and EnqueueInput. EnqueueLocalInput refuses the input
// while any input of the owner's nick still waits, whatever its text; it returns whether it queued.
void ResolveLocalInputKind(Core& core);
bool EnqueueLocalInput(Core& core);

// Whether the chat window shows the lines of an input of this kind: local lines always, IRC lines
// unless "Show Only Local Chat" is ticked.
bool ShowsInChatWindow(const Core& core, InputFrom kind);

// The additional console closed: the main console's log view goes when the bot is offline, and the
// options file is written (lines 51 and 54 are this window's).
void CloseAdditionalConsole(Core& core);

// "Use Local Input History" unticked by the owner: asks first. Yes clears the history and returns
// true; No ticks the box again and returns false.
bool ConfirmLocalHistoryOff(Core& core);

// The console's tray sound, when "Enable Console Sounds" is ticked.
void LocalChatTraySound(Core& core);
