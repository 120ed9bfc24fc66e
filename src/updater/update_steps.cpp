#include "update_steps.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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

}  // namespace UpdateSteps
