#pragma once
// The live checksum of a brain table: a table created with CHECKSUM=1 keeps it up to date with
// every change, whoever makes it, so a copy held in memory can be checked in one short statement.

#include <QString>

#include <optional>

class MySQL;

// The table's live checksum; none when the table keeps no live checksum.
std::optional<quint64> LiveTableChecksum(MySQL& db, const QString& table);

// Names the table on the connection the component uses: copies of the same table on two servers
// (or two databases) are two copies.
QString TableCopyKey(const MySQL& db, const QString& table);
