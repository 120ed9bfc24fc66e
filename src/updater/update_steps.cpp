#include "update_steps.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/line_file.h"
#include "platform/process_state.h"
#include "platform/program_folder.h"

namespace UpdateSteps {
namespace {

constexpr int kUpdateFlagLine = 24;

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Writes the file's or folder's data to the disk before the rename makes it the program.
bool Sync(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Where the given line's text begins and ends in the file's bytes, its line end left out; nullopt
// when the file has fewer lines. Lines end with LF, the CR of a CRLF belongs to the line end.
std::optional<std::pair<qsizetype, qsizetype>> LineSpan(const QByteArray& bytes, int line) {
  qsizetype begin = 0;
  for (int skipped = 1; skipped < line; ++skipped) {
    const qsizetype end = bytes.indexOf('\n', begin);
    if (end < 0) return std::nullopt;
    begin = end + 1;
  }
  if (begin >= bytes.size()) return std::nullopt;
  qsizetype end = bytes.indexOf('\n', begin);
  if (end < 0) end = bytes.size();
  if (end > begin && bytes[end - 1] == '\r') --end;
  return std::make_pair(begin, end);
}

// Line 24 set to "0" in place: the rest of the file keeps its bytes, its line ends and its
// permissions, and the file changes only once it is written whole.
bool ClearUpdateFlag(QString* error) {
  QFile file(Paths::OptionsIni());
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  QByteArray bytes = file.readAll();
  file.close();
  const auto span = LineSpan(bytes, kUpdateFlagLine);
  if (!span) {
    *error = QStringLiteral("the file holds fewer than %1 lines").arg(kUpdateFlagLine);
    return false;
  }
  bytes.replace(span->first, span->second - span->first, "0");
  QSaveFile save(Paths::OptionsIni());
  if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.flush() || !save.commit()) {
    *error = save.errorString();
    return false;
  }
  return true;
}

}  // namespace

UpdateFlag ReadUpdateFlag(QString* error) {
  QString reason;
  const auto lines = LineFile::Read(Paths::OptionsIni(), &reason);
  if (!lines) {
    *error = reason;
    return UpdateFlag::Unreadable;
  }
  if (lines->size() < kUpdateFlagLine) {
    *error = QStringLiteral("the file holds fewer than %1 lines").arg(kUpdateFlagLine);
    return UpdateFlag::Unreadable;
  }
  return lines->at(kUpdateFlagLine - 1).trimmed() == "1" ? UpdateFlag::Installing : UpdateFlag::NotInstalling;
}

bool OldProgramRunning() { return Platform::ProgramFileRunning(Paths::MeridaneExe()); }

bool ReplaceProgram(QString* error) {
  const QString fresh = Paths::NewProgramFile();
  const QString program = Paths::MeridaneExe();
  const QByteArray freshName = QFile::encodeName(fresh);
  struct stat info {};
  if (::lstat(freshName.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = QStringLiteral("%1 is missing").arg(QFileInfo(fresh).fileName());
    return false;
  }
  // The new program keeps the old one's permissions; it can always be run by its owner.
  struct stat old {};
  mode_t mode = ::stat(QFile::encodeName(program).constData(), &old) == 0 ? (old.st_mode & 0777) : 0755;
  mode |= S_IRUSR | S_IXUSR;
  if (::chmod(freshName.constData(), mode) != 0 || !Sync(fresh, O_RDONLY)) {
    *error = SystemError();
    return false;
  }
  if (::rename(freshName.constData(), QFile::encodeName(program).constData()) != 0) {
    *error = SystemError();
    return false;
  }
  Sync(Paths::ProgramFolder(), O_RDONLY | O_DIRECTORY);
  return true;
}

bool ReplaceUpdateDat(QString* error) {
  const QByteArray fresh = QFile::encodeName(Paths::NewUpdateDat());
  struct stat info {};
  if (::lstat(fresh.constData(), &info) != 0 && errno == ENOENT) return true;
  if (!Sync(Paths::NewUpdateDat(), O_RDONLY) ||
      ::rename(fresh.constData(), QFile::encodeName(Paths::UpdateDat()).constData()) != 0) {
    *error = SystemError();
    return false;
  }
  Sync(Paths::MainDir(), O_RDONLY | O_DIRECTORY);
  return true;
}

bool TakeBackUpdate(QString* error) {
  // One that stays is harmless once the flag is "0": nothing reads it, and the next update's
  // replaces it.
  QFile::remove(Paths::NewUpdateDat());
  return ClearUpdateFlag(error);
}

}  // namespace UpdateSteps
