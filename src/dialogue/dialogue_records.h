#pragma once
// The dialogue records kept per user and phrase (the stages themselves are declared with the
// other steps of the pass in dialogue/stages.h): the user's last input, the dialogue history, the
// repetition checks and the unsolved phrases.

#include "brain/last_phrase_store.h"

#include <QString>

struct EngineState;

// The first lastphrase_user row of the current user: the phrase, no teacher, no context, the
// placeholder texts, and the input's interface table.
UserLastPhrase StartingLastPhrase(const EngineState& s, const QString& phrase);

// A stored "yyyy.mm.dd": the year from its first four digits, the month and the day.
struct StoredDate {
  bool valid = false;
  int year = 0;
  int month = 0;
  int day = 0;
};
StoredDate SplitStoredDate(const QString& date);

// A stored "hh:mm:ss" (or "hh:mm"): the hour and the minute; the seconds are not read.
struct StoredTime {
  bool valid = false;
  int hour = 0;
  int minute = 0;
};
StoredTime SplitStoredTime(const QString& time);
