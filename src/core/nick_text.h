#pragma once
// Nick texts the console handles: the characters its two nick fields never hold, and whether a
// nick may go to the server in a NICK line.

#include <QString>

// The text without any of the 25 characters the owner's nick and the bot's nick fields drop
// ("°", "~", "!", "@", "#", "$", "%", "&", "*", "(", ")", "+", "=", "{", "}", ";", ":", the double
// quote, "'", "<", ">", "/", "?", "," and ".").
QString FilterNickCharacters(const QString& text);

// A nick an IRC server takes: not empty, a letter or one of "[]\`_^{|}" first, then letters,
// digits, those characters and "-"; letters are ASCII. Blanks and line breaks never pass.
bool IsValidIrcNick(const QString& nick);
