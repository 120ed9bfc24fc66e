#pragma once
// The data files in MySQL/Exchange: archives of two entries, <name>.sql (the rows) and <name>.txt
// (the description), neither with a stored path. Their entries are unpacked into a private work
// folder while a job needs them, and an archive is only ever replaced whole: a new one is written
// beside its place and renamed over it once complete, so a failure leaves the old file byte for byte.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace DataFiles {

using Progress = std::function<void(int percent)>;

// MySQL/Exchange/ + the file name.
QString PathOf(const QString& dataFileName);
// The data file's <name>: the file name without its last four characters (".xpt").
QString BaseName(const QString& dataFileName);
// The data files of MySQL/Exchange (every "*.xpt", letter case aside), sorted.
QStringList List();

// A private folder for loose entries, removed with its contents when the object goes.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  QString Path() const;
  // The path of a file in it.
  QString File(const QString& name) const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

// Unpacks the named entries (letter case aside) of the data file into the folder and returns the
// written files' paths, in the order asked. Raises Zlb::ArchiveError with the archive's message
// when the file or an entry cannot be read.
QStringList Extract(const QString& dataFilePath, const QStringList& entries, const QString& folder,
             const Progress& progress = {});

// Writes a data file of the given files, in their order, without stored paths, beside target, and
// renames it into target's place. With replace false an existing target is refused ("File already
// exists!"). Raises Zlb::ArchiveError on failure; target and the folder are then as they were.
void Pack(const QString& target, const QStringList& files, bool replace, const Progress& progress = {});

// Deletes a loose entry, saying "Could not delete file." when that fails and "File does not
// exist!" when it is missing. True when it was deleted.
bool DeleteLooseFile(const QString& path);

// Deletes every file of the folder that matches the mask (letter case aside), ignoring failures.
void DeleteFilesByMask(const QString& folder, const QString& mask);

// Copies a dropped file into MySQL/Exchange under its own name, replacing a file of that name
// only once the copy is whole. Raises std::runtime_error when it cannot.
void CopyIn(const QString& sourcePath);

}  // namespace DataFiles
