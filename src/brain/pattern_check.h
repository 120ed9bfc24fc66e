#pragma once
// Whether a text is a pattern the server can use: every pattern column (the synonym and correction
// sides, the positive and negative words) is matched with RLIKE, so a text the server cannot
// compile would break each statement that reads the table. Taught and imported patterns pass here
// before they are stored.

#include <QString>

class MySQL;

// True when the server compiles the text as a regular expression. Any other failure of the
// statement (a lost link) throws DbError as every statement does.
bool IsServerPattern(MySQL& db, const QString& pattern);
