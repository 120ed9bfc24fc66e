#pragma once
// The quick backups in MySQL/Backups as the backup file box lists and handles them. A name the
// owner chooses or picks only ever names a file in that folder: it reaches a tool as a file the
// program opens, never as shell text, and a name with a path, "..", blanks or shell signs is
// refused.

#include <QString>
#include <QStringList>

#include <functional>

// The backup files ("*.sql") in MySQL/Backups, by name.
QStringList BackupFileNames();

// A plain file name of letters, digits, "_", "-" and "." that starts with a letter, digit or "_"
// and holds no "..".
bool IsSafeBackupName(const QString& name);
// The full path of a backup file by its safe name; empty for an unsafe one.
QString BackupPath(const QString& name);
// MySQL/Backups made when missing, and the owner's alone (0700).
bool PrepareBackupsDir();

inline const QString kInvalidBackupName = QStringLiteral("Invalid backup file name!");

// "Rename Selected Backup File": asks for the new name (without ".sql"), blanks becoming "_";
// a name of 1 to 25 characters renames the file and the list is read again. True when renamed.
bool RenameBackupFile(const QString& selected, const std::function<void()>& refreshList);
// "Erase Selected Backup File": asks, deletes the file and reads the list again. True when deleted.
bool EraseBackupFile(const QString& selected, const std::function<void()>& refreshList);
