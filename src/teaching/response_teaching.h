#pragma once
// Response teaching by chat (TeachResponse and CheckKeyEvents are steps of the pass, declared in
// teaching_stages.h): "#" teaches a response to the user's last input, "##" adds a line to the
// bot's last answer, and a response to a contextual input waits for the user's choice, "A" for
// this context or "B" for its keyword alone.

#include <QString>

class MySQL;
struct Core;

// A pending context choice is no longer waited for this long after it was asked.
constexpr int kKeyEventLifetimeMinutes = 5;

// The question (in its stored form) is a system command or parameter, matched with its brackets
// spelt "XX" and "YY"; never so for a contextual question.
bool IsSystemQuestion(MySQL& db, const QString& question);
// The answer is empty, or a system command is in it.
bool IsSystemAnswer(MySQL& db, const QString& answer);

// How many edits a line of the last answer may be away from a response that corrects it, by the
// length of the shorter of the two: none below 5 characters, 1 up to 9, 2 up to 49, 3 up to 99,
// 4 up to 149, 5 from 150 on.
int CorrectionTolerance(int length);
// The last answer (its lines joined by " # ") with each line that the response is near enough to
// replaced by the response, in the stored answer form.
QString CorrectedAnswer(const QString& lastAnswer, const QString& response);

// The user's pending context choices are dropped (the user left).
void ForgetKeyEvents(Core& core, const QString& userKey);
