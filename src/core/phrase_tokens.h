#pragma once
// Stand-ins that normalisation puts into a phrase while it splits and tidies it, and the link that
// joins a context keyword to the bot's last phrase. In memory each is a private-use character: text is folded
// to the Windows-1257 repertoire where it enters, so nothing a user types or sends can produce one,
// and a user who types a stand-in's old spelled name ("phraseteachingcmd") gets plain text.

#include <QChar>
#include <QString>

namespace PhraseToken {

inline const QString Comma = QString(QChar(0xE001));        // ","
inline const QString Exclamation = QString(QChar(0xE002));  // "!" of the message, once at the end
inline const QString Question = QString(QChar(0xE003));     // "?"
inline const QString Teach = QString(QChar(0xE004));        // "#", response teaching
inline const QString Extend = QString(QChar(0xE005));       // "##", response extension
inline const QString Synonym = QString(QChar(0xE006));      // "=", synonym and correction teaching
inline const QString Unsynonym = QString(QChar(0xE007));    // "<>", synonym and correction erasing
inline const QString ContextTeach = QString(QChar(0xE008)); // ">>", context keyword teaching
inline const QString ContextErase = QString(QChar(0xE009)); // "<<", context keyword erasing
inline const QString BracketOpen = QString(QChar(0xE00A));  // "[" of a bracket pair already tidied
inline const QString BracketClose = QString(QChar(0xE00B)); // "]" of that pair
// Between a context keyword and the bot's last phrase in a contextual phrase, and so in the
// questions taught to one.
inline const QString ContextLink = QString(QChar(0xE00C));
// Between the bot's last phrase and the question the user asked before it, in the same phrases.
inline const QString ContextBack = QString(QChar(0xE00D));
// The two markers as rows and files spell them: plain words, which every data file, backup and the
// Windows-1257 repertoire carry. The brain's stores turn one form into the other where rows are
// written and read; typed text that holds these words is defused where it enters.
inline const QString StoredContextLink = QStringLiteral("0Y1Z0X1Y");
inline const QString StoredContextBack = QStringLiteral("1Y0Z1X0Y");

// A further web link of the phrase, kept aside whole while normalisation tidies the words: the
// n-th (from 0) stands as FurtherLinkBase + n.
constexpr char16_t FurtherLinkBase = 0xE100;
constexpr int FurtherLinkLimit = 0x700;

}  // namespace PhraseToken
