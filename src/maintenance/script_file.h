#pragma once
// Shell scripts of the database server's tools, written for /bin/sh.

#include <QString>
#include <QStringList>

namespace ScriptFile {

// One shell word that stands for the text exactly, blanks and quotes included.
QString Quote(const QString& text);

// Writes the script with LF line ends, readable and runnable by the user only (0700) from its first
// byte on; an earlier file of the name is replaced whole.
bool Write(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace ScriptFile
