#pragma once
// The "!" chat commands (ProcessChatCommands is a step of the pass, declared in teaching_stages.h):
// one table of commands, each with its name, how it is recognised in the input, who may use it,
// what it does and the help block that explains it. The first command that is recognised and
// allowed runs; its replies go straight to the IRC client (see chat_replies.h).

#include <QString>
#include <QStringList>

// The command names in the order they are tried.
QStringList ChatCommandNames();
// The input names a command as the table recognises it (who may run it aside): the upper-case
// working phrase and the message as received.
bool NamesChatCommand(const QString& phrase, const QString& message);
