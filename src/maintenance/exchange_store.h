#pragma once
// The statements of the data exchange alone: rows put in by an import, the check that keeps an
// import from repeating rows the brain already holds, the undoing of a failed import, and the
// removal of marker rows. Table and column names come from the exchange catalogue, never from a
// file; every value travels bound.

#include <QString>
#include <QStringList>

struct ExchangeTable;
class MySQL;

// The longest statement the server takes (its max_allowed_packet), in bytes.
qint64 ServerPacketLimit(MySQL& db);

// The highest `index` the table holds; 0 when it is empty.
qint64 HighestExchangeIndex(MySQL& db, const ExchangeTable& table);

// True when a row with exactly these values (letter case and blanks included) and
// an `index` no higher than upTo exists.
bool ExchangeRowExists(MySQL& db, const ExchangeTable& table, const QStringList& columns,
                       const QStringList& values, qint64 upTo);

// A new row; the server gives it its `index`.
void InsertExchangeRow(MySQL& db, const ExchangeTable& table, const QStringList& columns,
                       const QStringList& values);

// Removes the rows above the `index`: what a failed import had put in.
void RemoveExchangeRowsAbove(MySQL& db, const ExchangeTable& table, qint64 index);

// The marker value an export leaves out and an import clears.
inline const QString kExchangeMarker = QStringLiteral("TELVZDROWDLTCMD");

// Deletes the table's rows whose marker columns all equal the marker.
void DeleteExchangeMarkerRows(MySQL& db, const ExchangeTable& table);
