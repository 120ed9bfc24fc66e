/*
 * Reads, writes and removes packed data files in the exchange folder. A file is built or copied
 * under a temporary dotted name in the target's own folder and then renamed into place, so a
 * failure midway leaves an existing target as it was. Packing and unpacking go through the archive
 * class and turn its per-entry percentage into one for the whole job. Packing and copying in
 * report failure by exception, while deleting a loose file shows a message and returns false.
 */
#include "maintenance/data_files.h"

#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/shared_helpers.h"
#include "platform/zlb_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace DataFiles {
namespace {

// A name beside the file that no list of data files shows and nothing else uses.
QString FreeNameBeside(const QString& target) {
  // For "brain.xpt" the pattern gives a name such as ".brain.xpt.Ab12Cd": it does not end in
  // ".xpt", so List() passes over it. Staying in the target's folder keeps the later rename on one
  // file system.
  const QFileInfo info(target);
  QTemporaryFile reserve(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
  if (!reserve.open())
    throw Zlb::ArchiveError(QStringLiteral("Unable to write %1: %2").arg(target, reserve.errorString()));
  return reserve.fileName();  // removed again when `reserve` goes; the archive then creates it
}

// Unlike QFile::rename, the C library's rename replaces an existing target on POSIX systems.
bool RenameReplacing(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

QString PathOf(const QString& dataFileName) { return Paths::ExchangeDir() + "/" + dataFileName; }

// Cuts the last four characters unchecked, so the name must end in a three-letter extension:
// "brain.xpt" has 9 characters and keeps 5, "brain".
QString BaseName(const QString& dataFileName) { return dataFileName.left(dataFileName.size() - 4); }

QStringList List() {
  // Name filters ignore letter case: a dropped "DATA.XPT" is listed too.
  return QDir(Paths::ExchangeDir()).entryList({"*.xpt"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// The prefix is joined without a separator, so GetTempDir() has to end in one. The folder and its
// contents go when this object does, so files needed longer must be moved out first.
WorkFolder::WorkFolder() : dir_(std::make_unique<QTemporaryDir>(GetTempDir() + "meridane-exchange-XXXXXX")) {
  if (!dir_->isValid())
    throw std::runtime_error(("Cannot create a work folder in " + GetTempDir() + ": " + dir_->errorString()).toStdString());
}

WorkFolder::~WorkFolder() = default;

QString WorkFolder::Path() const { return dir_->path(); }

QString WorkFolder::File(const QString& name) const { return dir_->filePath(name); }

// Returns the paths of the entries found in the archive, in the order requested; one without a
// matching record adds no path.
QStringList Extract(const QString& dataFilePath, const QStringList& entries, const QString& folder,
                    const Progress& progress) {
  Zlb::ZLBArchive archive;
  // Data files hold no paths; an entry that carries one is not one of theirs.
  archive.extractWithPaths = false;
  QStringList written;
  int done = 0;
  if (progress) {
    // `done` is captured by reference and counts finished entries. With 2 entries, the second at
    // 50 percent gives (1 * 100 + 50) / 2 = 75. The minimum of 1 keeps an empty list from dividing
    // by zero.
    archive.onProgress = [&](const QString&, int percent) {
      progress((done * 100 + percent) / int(qMax<qsizetype>(1, entries.size())));
    };
  }
  archive.Open(dataFilePath);
  for (const QString& entry : entries) {
    archive.ExtractFile(folder, entry);
    // Written under the name the archive keeps, which may differ in letter case from the request.
    for (const Zlb::ArchiveEntryRecord& record : archive.Entries()) {
      if (record.EntryName().compare(entry, Qt::CaseInsensitive) == 0) {
        written << QDir(folder).filePath(record.fileName);
        break;
      }
    }
    ++done;
  }
  archive.Close();
  return written;
}

void Pack(const QString& target, const QStringList& files, bool replace, const Progress& progress) {
  // Checked first so that no packing is done in vain; the final rename guards the same rule again.
  if (!replace && QFileInfo::exists(target))
    throw Zlb::ArchiveError(QStringLiteral("%1 already exists in the archive").arg(target));
  // The folder of data files is made when the first one is written: a fresh program folder has none.
  if (!Paths::EnsurePrivateDir(QFileInfo(target).absolutePath()))
    throw Zlb::ArchiveError(QStringLiteral("Unable to write %1: its folder cannot be created").arg(target));
  const QString temporary = FreeNameBeside(target);
  Zlb::ZLBArchive archive;
  archive.savePaths = false;
  int done = 0;
  if (progress) {
    archive.onProgress = [&](const QString&, int percent) {
      progress((done * 100 + percent) / int(qMax<qsizetype>(1, files.size())));
    };
  }
  try {
    archive.Create(temporary);
    for (const QString& file : files) {
      archive.AddFile(file);
      ++done;
    }
    // Closed before the rename, so that the finished archive is what moves and an exception from
    // closing still reaches the cleanup below.
    archive.Close();
    // Without replace, a file that appeared meanwhile is kept: the rename refuses to go over it.
    const bool placed = replace ? RenameReplacing(temporary, target) : QFile::rename(temporary, target);
    if (!placed) throw Zlb::ArchiveError(QStringLiteral("Unable to write %1").arg(target));
  } catch (...) {
    // Covers a failed rename as well as a failed pack: the partial archive goes and the caller
    // gets the original exception.
    QFile::remove(temporary);
    throw;
  }
}

bool DeleteLooseFile(const QString& path) {
  if (!QFileInfo::exists(path)) {
    Dialogs::Message(QStringLiteral("File does not exist!"));
    return false;
  }
  if (!QFile::remove(path)) {
    Dialogs::Message(QStringLiteral("Could not delete file."));
    return false;
  }
  return true;
}

// Hidden files match too, subfolders do not. Results are ignored, so a file that cannot be removed
// stays and the rest are still tried.
void DeleteFilesByMask(const QString& folder, const QString& mask) {
  QDir dir(folder);
  for (const QString& name : dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System)) {
    QFile file(dir.filePath(name));
    // Makes a read-only file writable first, as some platforms refuse to delete one otherwise.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    file.remove();
  }
}

// Takes a file into the exchange folder under its own name, replacing one of the same name. Until
// the rename, each failure throws and the temporary copy removes itself.
void CopyIn(const QString& sourcePath) {
  const QString name = QFileInfo(sourcePath).fileName();
  const QString target = PathOf(name);
  const auto fail = [&](const QString& reason) {
    throw std::runtime_error(QStringLiteral("Cannot copy \"%1\" to %2: %3").arg(sourcePath, target, reason).toStdString());
  };
  // A file already in place needs no copy. The paths are compared as text, without resolving
  // symbolic links.
  if (QFileInfo(sourcePath).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return;
  QFile source(sourcePath);
  if (!source.open(QIODevice::ReadOnly)) fail(source.errorString());
  if (!Paths::EnsurePrivateDir(Paths::ExchangeDir())) fail(QStringLiteral("the folder cannot be created"));
  QTemporaryFile copy(QFileInfo(target).absolutePath() + "/." + name + ".XXXXXX");
  if (!copy.open()) fail(copy.errorString());
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(1 << 20);
    // An empty chunk alone is no failure, so the error state decides whether the read broke off.
    if (chunk.isEmpty() && source.error() != QFileDevice::NoError) fail(source.errorString());
    if (copy.write(chunk) != chunk.size()) fail(copy.errorString());
  }
  // Pushes buffered bytes out before the rename, so a late write error, such as a full disk, shows
  // while the old target is still intact.
  if (!copy.flush()) fail(copy.errorString());
  // A temporary file starts out accessible to its owner only; this lets group and others read the
  // copy.
  copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  if (!RenameReplacing(copy.fileName(), target)) fail(QString::fromLocal8Bit(std::strerror(errno)));
  // The copy now lives under the target name, so there is nothing left to remove under the
  // temporary one.
  copy.setAutoRemove(false);
}

}  // namespace DataFiles
