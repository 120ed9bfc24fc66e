#pragma once
// The first normalisation of a phrase: the web link cut aside, the bot's and the online users'
// nicks taken out, repeated letters shortened; and the operators and punctuation that normalisation
// hides behind tokens while it works (shared with smart input correction).
//
// The stages themselves (ExtractInputLink, RemoveBotNick, RemoveUserNicks, ConvertMacrons) are
// declared in dialogue/stages.h.

#include <QString>

struct Core;

// True when the text names the nick as a word of its own: signs around it do not count, a longer
// word holding it does. Always false for an empty nick.
bool NamesNickAsWord(const QString& text, const QString& nick);

// Runs of a repeated letter shortened, blanks folded, and "HIGHLIGHTED" for a message that named
// the bot and is left empty. Called by smart input correction.
void CollapseRepeatedLetters(Core& core);

// Commas, exclamation and question marks and the teaching operators "##" and "#" turned into tokens,
// in that order; one exclamation token stands at the end for all the message's "!".
QString EncodePunctuationAndTeaching(QString text);
// "=", "<>", ">>" and "<<", written with or without blanks, closed up and turned into tokens.
QString EncodeOperatorSigns(QString text);
// The tokens of both turned back into what they stand for.
QString DecodeOperatorTokens(QString text);
