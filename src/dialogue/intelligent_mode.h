#pragma once
// Intelligent Mode ("Answer On P.M."): whether an answer found for a public channel message may be
// sent, from the time of the channel's last highlight, the silence between its public messages and
// the phrases already reacted to there. ApplyIntelligentMode (declared in stages.h) sets
// IntelligentBlocked and keeps HighlightTimes, PublicMessageTimes and AnsweredPhrases.

#include "core/engine_state.h"
#include "dialogue/stages.h"

#include <QTime>

// Seconds from the stamp to now, both times of day; a result below 1 counts as 0, so a stamp from
// before midnight gives 0 after it.
int ElapsedSecondsOfDay(const QTime& now, int hour, int minute, int second);

// The channel's highlight clock set to now: its entry in HighlightTimes, appended when missing.
void StampChannelHighlight(EngineState& state, const QString& channel, const QTime& now);
