#pragma once
// Plain text files of one value per line (the settings files and their kin). Files are written as
// UTF-8 with LF endings, atomically and readable by the owner only; readers accept LF and CRLF, a
// byte-order mark, and files written by older versions in the Baltic code page.

#include <QString>
#include <QStringList>

#include <optional>

namespace LineFile {

// The lines of the file, without their line ends. Nothing when the file cannot be read; then
// `error` (when given) says why.
std::optional<QStringList> Read(const QString& path, QString* error = nullptr);

// Replaces the file with these lines, each ended by LF. The new file takes the old one's place only
// once it is written whole, so a failure (or a crash) at any point leaves the old file as it was.
// The file is made 0600 and a missing folder 0700.
bool Write(const QString& path, const QStringList& lines, QString* error = nullptr);

// The text of bytes read from a file: UTF-8 when they are valid UTF-8, else Windows-1257.
QString Decode(const QByteArray& bytes);

}  // namespace LineFile
