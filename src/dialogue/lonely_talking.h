#pragma once
// Lonely Talking: a user who has talked with the bot for a while and then falls silent is addressed
// again with an "On Lonely Talking" message. The pass registers him (RegisterLonelyTalker, declared
// with the other steps in dialogue/stages.h); `LonelyTimer` serves the silent users once a minute,
// with a wait drawn afresh at every tick. The silence is measured on the monotonic tick count,
// scaled like every timer of the program, so it holds across midnight.

#include <QString>

#include <functional>

struct Core;
struct TLTimers;

// Where the timer draws its wait: a whole number from 0 to 29, which the timer raises to 3 when it
// is below. Kept in the Core (core.Part<LonelyTalkingSource>()); empty draws at random. Tests set it.
struct LonelyTalkingSource {
  std::function<int()> drawWait;
};

// The whole minutes the entry's user has been silent, in the program's time scale; 0 for an entry
// that holds no time of its last input.
int LonelySilenceMinutes(const TLTimers& entry);

// Removes the entry of state.LonelyUserKey only where it waits to speak on this channel: a user who
// leaves one channel, or is kicked from it, keeps his other conversations with the bot.
void RemoveLonelyTalkerOnChannel(Core& core, const QString& channel);

// The handler of `LonelyTimer`: serves every silent user whose silence reached the drawn wait.
void LonelyTimerTimer(Core& core);
// Connects `LonelyTimer` to LonelyTimerTimer behind the handler error guard.
void InstallLonelyTalkingHandlers(Core& core);
