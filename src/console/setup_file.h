#pragma once
// MySQL/Setup.dat: line 1 says whether the database service is installed, line 2 whether the next
// start is the first run of the console.

#include <QString>

#include <optional>

namespace SetupFile {

inline const QString kServiceDeactivated = QStringLiteral("MySQLZD SERVICE STATUSS = DEACTIVATED");
inline const QString kServiceActivated = QStringLiteral("MySQLZD SERVICE STATUSS = ACTIVATED");
inline const QString kFirstRunTrue = QStringLiteral("SOFTWARE FIRST RUN = TRUE");
inline const QString kFirstRunFalse = QStringLiteral("SOFTWARE FIRST RUN = FALSE");

// Line `number` (from 1) as it was meant: a byte-order mark, a CR before the LF and trailing blanks
// are not part of it, so a file saved by another editor reads the same. A line the file does not
// have reads as empty. Nothing when the file cannot be read (error, when given, says why).
std::optional<QString> ReadLine(int number, QString* error = nullptr);

// Replaces the file with the two lines, atomically: a crash never leaves half a file.
bool Write(const QString& line1, const QString& line2, QString* error = nullptr);

}  // namespace SetupFile
