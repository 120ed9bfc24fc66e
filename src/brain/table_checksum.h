#pragma once
// The live checksum of a brain table: a table created with CHECKSUM=1 keeps it up to date with
// every change, whoever makes it, so a copy held in memory can be checked in one short statement.

#include <QString>
#include <QStringList>

#include <optional>

class MySQL;

// The table's live checksum; none when the table keeps no live checksum. Within a pass
// (brain/pass_reads.h) one statement reads the checksums of every table whose checksum was asked
// for on this connection, and the pass takes them from there until a change of the table.
std::optional<quint64> LiveTableChecksum(MySQL& db, const QString& table);
// Names the tables in every pass's checksum statement on this connection from now on, without
// reading anything: a caller about to ask for several checksums in a pass has them all read in one
// statement, not one more statement for each table asked for the first time.
void NameTablesForChecksums(MySQL& db, const QStringList& tables);
// The checksum as the server has it now, in a statement of its own: for a copy read between two
// checksums, and under LOCK TABLES, where no other table may be named.
std::optional<quint64> FreshTableChecksum(MySQL& db, const QString& table);

// Names the table on the connection the component uses: copies of the same table on two servers
// (or two databases) are two copies.
QString TableCopyKey(const MySQL& db, const QString& table);
