#pragma once
// Words that the program reads as something other than text where they stand: the two words that
// mark the parts of a contextual question in the rows and files of the brain, and the tokens that
// stand for a nick's characters, which the nick lookup of normalisation turns back into those
// characters. Text that comes in from a user is defused where it enters, so that nothing typed or
// received can mark a context or forge a character; rows the program imports are data and keep
// what they hold.

#include <QString>
#include <QStringList>

struct Core;

namespace ReservedWords {

// "0Y1Z0X1Y" and "1Y0Z1X0Y", as rows and files spell the context link and its back marker.
const QStringList& Markers();
// The markers, the user-key tokens and "SPCBRACKETS" (the double-quote sign of a word looked up
// as a nick).
const QStringList& All();

// Every occurrence of the words in the text, in any letter case and inside longer words too, with
// its second character written twice ("0Y1Z0X1Y" becomes "0YY1Z0X1Y"): it reads the same to a
// person and is none of the words any more. `found` gets each word met, once, in the list's order.
QString Defuse(const QString& text, const QStringList& words, QStringList* found = nullptr);

}  // namespace ReservedWords

// Text typed or received, with every reserved word defused; the console says which words were.
QString DefuseIncomingText(Core& core, const QString& text);
