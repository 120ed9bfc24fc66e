/*
 * Lists, checks, renames and erases the quick backup files of one folder. Rename and erase take
 * the name selected in the list and put it through the name check before BackupPath joins it to
 * the folder, which gives an empty path for a refused name. Once a file was renamed or an erase
 * was tried, the caller's refresh function, when there is one, has the list read again.
 */
#include "maintenance/backup_files.h"

#include "maintenance/job_windows.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Counts the name without its ending, so a renamed file's full name has at most 29 characters.
constexpr int kLongestNewName = 25;

// Cuts four characters whatever they are: "night.sql" gives "night", and a name of fewer than four
// gives an empty one.
QString WithoutExtension(const QString& name) { return name.chopped(qMin<qsizetype>(4, name.size())); }

}  // namespace

QStringList BackupFileNames() {
  return QDir(Paths::BackupsDir()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

bool IsSafeBackupName(const QString& name) {
  // The first character may not be "." or "-", so hidden files and names that read like a tool's
  // option are refused. "a..b.sql" passes this pattern and is caught by the separate test for
  // "..".
  static const QRegularExpression plain(QStringLiteral(R"(^[\p{L}\p{N}_][\p{L}\p{N}_.\-]*$)"));
  return name.size() <= 255 && plain.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

QString BackupPath(const QString& name) {
  return IsSafeBackupName(name) ? Paths::BackupsDir() + '/' + name : QString();
}

bool PrepareBackupsDir() {
  const QString dir = Paths::BackupsDir();
  return Paths::EnsurePrivateDir(dir) &&
         QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool RenameBackupFile(const QString& selected, const std::function<void()>& refreshList) {
  if (selected.isEmpty()) return false;
  if (!IsSafeBackupName(selected)) {
    Dialogs::Message(kInvalidBackupName);
    return false;
  }
  QString answer = WithoutExtension(selected);
  if (!Dialogs::Input(QStringLiteral("T.E.L.V™"), QStringLiteral("Enter new filename:"), answer)) return false;
  const QString newName = answer.replace(' ', '_');
  if (newName.isEmpty() || newName.size() > kLongestNewName) return false;
  const QString target = newName + QStringLiteral(".sql");
  if (target == selected) return false;
  if (!IsSafeBackupName(target)) {
    Dialogs::Message(kInvalidBackupName);
    return false;
  }
  // QFile::rename never replaces an existing file: another backup of that name stays.
  if (!QFile::rename(BackupPath(selected), BackupPath(target))) {
    Dialogs::Message(QStringLiteral("Could not rename file."));
    return false;
  }
  if (refreshList) refreshList();
  Dialogs::Message(QStringLiteral("Backup file renamed."));
  return true;
}

bool EraseBackupFile(const QString& selected, const std::function<void()>& refreshList) {
  if (selected.isEmpty()) return false;
  if (!AskJobQuestion(QStringLiteral("Do you want to erase selected backup file \"") + selected +
                        QStringLiteral("\"?")))
    return false;
  // The ending is rebuilt, so the file looked for ends in ".sql" whatever the last four characters
  // of the selection were.
  const QString name = WithoutExtension(selected) + QStringLiteral(".sql");
  if (!IsSafeBackupName(name)) {
    Dialogs::Message(kInvalidBackupName);
    return false;
  }
  const QString path = BackupPath(name);
  bool erased = false;
  if (!QFileInfo(path).isFile()) {
    Dialogs::Message(QStringLiteral("File does not exist!"));
  } else if (!QFile::remove(path)) {
    Dialogs::Message(QStringLiteral("Could not delete file."));
  } else {
    erased = true;
  }
  // Also after a failure: a file that is already gone means the list shown is out of date.
  if (refreshList) refreshList();
  if (erased) Dialogs::Message(QStringLiteral("Backup file erased."));
  return erased;
}
