#pragma once
// The two logs of a conversation: the NLP log (what the engine made of each input and what it
// answered) under Logs/NLP and the chat log (the lines said both ways) under Logs/Chat. Both files
// of a conversation carry the same name. Files are UTF-8 with LF line ends, readable by the owner
// only (0600, folders 0700). A file that cannot be created or written raises LogFileError.

#include "core/input_from.h"

#include <QString>

#include <stdexcept>

struct Core;
struct TInput;

class LogFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The name both files share, before ".log": the reply target when it is a channel (holds "#"),
// otherwise the nick as received; "\", "/" and "|" are dropped and "*" becomes "_".
QString ConversationName(const QString& replyTarget, const QString& nick);

// The files of a conversation; the name is reduced to a plain file name inside its log folder.
QString NlpLogPath(const QString& conversation);
QString ChatLogPath(const QString& conversation);

// Creates the conversation's two files with their header lines when they are missing.
void CreateConversationLogs(const QString& conversation);

// The NLP record of the current input (two lines, the second left open for the answer).
// `convertedText` is the input as the reply stage converted it.
void AppendNlpLogRecord(Core& core, const QString& convertedText);

// Closes the open second line of the NLP record of the conversation of `replyTarget` with
// " | System response: " and the answer (pulled together, trimmed, lower case) and a line end.
// The answer queue calls this for every answer it takes, duplicates included.
void CompleteNlpLogRecord(const QString& replyTarget, const QString& answer);

// The chat log line of an input (the popped input's kind, nick and upper-case phrase).
void AppendChatLogInputLine(Core& core, const TInput& input);

// The chat log line of one delivered answer line. `conversation` is the conversation's name as the
// delivery knows it (the owner's nick for local input, the channel for channel input, the
// addressee's nick for a private one); `nick` the addressee's nick. A missing file starts with this
// line.
void AppendChatLogOutputLine(Core& core, InputFrom kind, const QString& conversation,
                             const QString& nick, const QString& text);
