#pragma once
// The help system: the help menu, its six sections and the information blocks they point to, each
// the answer of one chat command, as lines with the pauses between them.

#include "teaching/chat_replies.h"

#include <QString>
#include <QStringList>

// The help commands in the order they are tried ("!HELP", "!HELP 0" ... "!TM INFO").
QStringList HelpKeys();

// The block of a help command as replies to the nick; the product's web address completes the
// lines that name it. Empty for a key that is no help command.
ReplyScript HelpBlock(const QString& key, const QString& nick, const QString& productLink);
