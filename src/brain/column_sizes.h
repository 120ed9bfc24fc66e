#pragma once
// How much each text column of the brain holds, as the shipped schema declares it: one table for
// every store and stage, read from the schema the program is built with. The brain's server runs
// in strict mode, so a value longer than its column is refused there, never cut silently; the
// program keeps every value within its column itself, by this table.

#include <QString>
#include <QVector>

struct ColumnSize {
  QString table;
  QString column;
  int chars = 0;  // VARCHAR(n): n characters; 0 for TEXT, which holds 65,535 bytes of UTF-8
};

// Every text column of the schema, in the schema's order.
const QVector<ColumnSize>& BrainTextColumns();

// Whether the value fits the column. A column the schema does not declare as text takes any value.
bool FitsColumn(const QString& table, const QString& column, const QString& value);

// The longest start of the value that fits the column, cut between characters (never inside a
// character that takes two UTF-16 units); the value itself when it fits.
QString CutToColumn(const QString& table, const QString& column, const QString& value);

// Characters a VARCHAR column holds; 0 for any other column.
int ColumnChars(const QString& table, const QString& column);
