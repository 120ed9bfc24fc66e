#pragma once
// The rebuild's renumbering of a dump written one row per line: in each table the first value of
// every row, the `index`, becomes 1, 2, 3 ... in dump order.

#include <QByteArray>
#include <QString>

// Renumbers one line. A row line holds a backtick followed by ") VALUES (" (letter case aside,
// the first occurrence counts): counter goes up by one and replaces the text between that mark and
// the first "," after it. Any other line stays as it is and sets counter back to 0.
QByteArray RenumberDumpLine(const QByteArray& line, int& counter);

// Reads the dump from `from` line by line and writes the renumbered lines to `to`. False (error
// says why) when a file cannot be read or written.
bool RenumberDump(const QString& from, const QString& to, QString* error = nullptr);
