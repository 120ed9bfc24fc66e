#pragma once
// The words that mark the parts of a contextual question in the brain's rows and files:
// "0Y1Z0X1Y" between a context keyword and the bot's last phrase, "1Y0Z1X0Y" before the question
// asked earlier. Text that comes in from a user is defused where it enters, so that nothing typed
// or received can mark a context; rows the program imports are data and keep what they hold.

#include <QString>
#include <QStringList>

struct Core;

namespace ReservedWords {

// The two words, as rows and files spell them.
const QStringList& List();

// Every occurrence of the words in the text, in any letter case and inside longer words too, with
// its second character written twice ("0Y1Z0X1Y" becomes "0YY1Z0X1Y"): it reads the same to a
// person and is neither word any more. `found` gets each word met, once, in the list's order.
QString Defuse(const QString& text, QStringList* found = nullptr);

}  // namespace ReservedWords

// Text typed or received, with every reserved word defused; the console says which words were.
QString DefuseIncomingText(Core& core, const QString& text);
