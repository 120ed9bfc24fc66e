#pragma once
// Response erasing by chat (EraseResponse is a step of the pass, declared in teaching_stages.h):
// "[ERASE]" erases the bot's last answer to the user under the question it answered, "[ERASEALL]"
// every answer to that question; taught responses and the contextual responses that hang on an
// answer are protected as the owner's options say.

#include <QString>

// The text by which a contextual question names the answer and the question it was taught after:
// the answer's first line and the question, in the stored question form, joined by the back link.
QString ContextLinkText(const QString& answer, const QString& question);
// The context keyword of a contextual question that holds the link text: the keyword that stands
// right before the bot's phrase the link names.
QString LinkedKeyword(const QString& contextualQuestion, const QString& linkText);
