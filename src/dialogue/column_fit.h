#pragma once
// The dialogue engine keeps what it stores within the brain's columns: a value longer than its
// column is cut at a character boundary, with one console line, rather than refused by the server.

#include <QString>

struct Core;

// The value cut to the column when it is longer, with one console line naming the column.
QString FitToColumn(Core& core, const QString& table, const QString& column, const QString& value);

// The current input (its working phrase and the text as received) cut to the longest phrase the
// brain keeps, and the user key to the longest key, each with one console line when cut.
void FitInputToBrain(Core& core);
