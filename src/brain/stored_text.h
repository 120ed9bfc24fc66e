#pragma once
// Where the text the dialogue engine holds meets the form the brain's rows keep it in. In memory
// the context link and its back marker are private-use characters, which nothing typed or received
// can produce; rows, and so backups and data files, spell them as the words "0Y1Z0X1Y" and
// "1Y0Z1X0Y". The stores convert every phrase, question and pattern that can hold them here, as
// they bind it and as they read it, and nowhere else.

#include <QString>

// The stored form: a marker word that stands in the text as plain text is defused first (typed
// text is defused where it enters, but data, or normalisation joining two typed pieces, can still
// make one), so that it never reads back as a marker; then each private-use marker becomes its word.
QString StoredText(const QString& held);
// The form held in memory: each marker word, in any letter case, becomes its private-use marker.
QString HeldText(const QString& stored);
// How many characters the text takes once stored.
qsizetype StoredLength(const QString& held);

// Text that a server regular expression (RLIKE) matches only as itself.
QString RegexLiteral(const QString& text);
// Text that LIKE (escape "\") matches only as itself.
QString LikeLiteral(const QString& text);
