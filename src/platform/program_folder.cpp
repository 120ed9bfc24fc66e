/*
 * Builds the program's paths from one root folder, and the per-user ones from the user's
 * configuration folder. ProgramFolder() chooses the root anew on each call: the override, then the
 * environment, then the executable's folder, then the working folder. A path fetched before the
 * root changes therefore keeps pointing to the old place. The override is held without a lock, so
 * it has to be set before other threads ask for paths. The getters only compose text; creating a
 * folder is left to EnsurePrivateDir.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {
namespace {

QString& Override() {
  static QString folder;
  return folder;
}

QString Under(const QString& relative) { return ProgramFolder() + "/" + relative; }

// Read on every call, so a test that points XDG_CONFIG_HOME elsewhere is followed at once.
QString UserConfigDir() {
  // The generic location has no application name appended, so the result does not depend on which
  // program asks.
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

}  // namespace

QString ProgramFolder() {
  if (!Override().isEmpty()) return Override();
  const QString home = qEnvironmentVariable("MERIDANE_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
  // applicationDirPath() needs the application object. Before that exists the working folder
  // answers, so the root can change once it is constructed.
  if (QCoreApplication::instance()) return QDir::cleanPath(QCoreApplication::applicationDirPath());
  return QDir::cleanPath(QDir::currentPath());
}

void SetProgramFolder(const QString& folder) {
  // An empty folder removes the override. A relative one is made absolute now, so a later change
  // of the working folder does not move it.
  Override() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString MainDir() { return Under("Main"); }
QString MySqlDir() { return Under("MySQL"); }
QString MySqlBinDir() { return Under("MySQL/Bin"); }
QString MySqlDataDir() { return Under("MySQL/Data"); }
QString DbTmpDir() { return Under("MySQL/Tmp"); }
QString BackupsDir() { return Under("MySQL/Backups"); }
QString ExchangeDir() { return Under("MySQL/Exchange"); }
QString LogsDir() { return Under("Logs"); }
QString NlpLogDir() { return Under("Logs/NLP"); }
QString ChatLogDir() { return Under("Logs/Chat"); }
QString SkinsDir() { return Under("Skins"); }
QString SoundsDir() { return Under("sounds"); }
QString IconsDir() { return Under("icons"); }

QString OptionsIni() { return Under("Main/Options.ini"); }
QString AdditionalIni() { return Under("Main/Additional.ini"); }
QString LihDat() { return Under("Main/Lih.dat"); }
QString SkinContentDat() { return Under("Main/SkinContent.dat"); }
QString IemanagerIni() { return Under("Main/Iemanager.ini"); }
QString UpdateDat() { return Under("Main/Update.dat"); }
QString UpdateCheckDat() { return Under("Main/UpdateCheck.dat"); }

QString SetupDat() { return Under("MySQL/Setup.dat"); }
QString MyCnf() { return Under("MySQL/Bin/my.cnf"); }
QString DbErrorLog() { return Under("MySQL/mariadb.err"); }
QString DbPidFile() { return Under("MySQL/mariadb.pid"); }

QString DbSocket() {
  // A Unix socket path may hold at most 107 bytes; deep program folders (test folders among them)
  // get a socket in the temporary folder named after a hash of the program folder.
  const QString inFolder = Under("MySQL/mariadb.sock");
  // Counted in encoded bytes, not characters. The part after the program folder takes 19 bytes, so
  // a folder of up to 81 bytes keeps its socket inside.
  if (inFolder.toLocal8Bit().size() <= 100) return inFolder;
  // The same folder gives the same hash, so separate programs arrive at one socket name without
  // passing it on, given the same temporary folder. The name adds 31 bytes to that folder: 10 for
  // the start, 16 hex digits and 5 for the ending.
  const QByteArray hash =
      QCryptographicHash::hash(ProgramFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QDir::tempPath() + "/meridane-" + QString::fromLatin1(hash) + ".sock";
}

QString DbAccountFile() { return Under("MySQL/Account.dat"); }
QString SchemaSql() { return Under("MySQL/Bin/schema.sql"); }
QString SystemMessagesSql() { return Under("MySQL/Bin/system_messages.sql"); }
QString SystemCommandsSql() { return Under("MySQL/Bin/system_commands.sql"); }
QString SystemParametersSql() { return Under("MySQL/Bin/system_parameters.sql"); }

QString DbScript(const QString& baseName) { return Under("MySQL/Bin/" + baseName + ".sh"); }

// The name is exact to the minute, so two moments within one minute give the same file. With the
// year first, names sort by time.
QString QuickBackupFile(const QDateTime& moment) {
  return BackupsDir() + "/ZD3_" + moment.toString("yyyyMMdd_HHmm") + ".sql";
}
QString RebuildDumpFile() { return Under("MySQL/Backups/REBUILD_TMP.SQL"); }
QString RebuildFile() { return Under("MySQL/Backups/REBUILD.sql"); }
QString RebuildMarkFile() { return Under("MySQL/Backups/REBUILD.mark"); }

QString MeridaneExe() { return Under("Meridane"); }
QString UpdaterExe() { return Under("updater"); }
QString DbsvcdelExe() { return Under("dbsvcdel"); }
QString NewProgramFile() { return Under("meridane.tmp"); }
QString NewUpdateDat() { return Under("Main/Update.dat.new"); }

// Only the last part of the name is used, so "../x.wav" still lands in the sounds folder; Icon and
// Skin do the same.
QString Sound(const QString& fileName) { return SoundsDir() + "/" + QFileInfo(fileName).fileName(); }
QString Icon(const QString& fileName) { return IconsDir() + "/" + QFileInfo(fileName).fileName(); }
QString Skin(const QString& fileName) { return SkinsDir() + "/" + QFileInfo(fileName).fileName(); }

QString SecretKeyFile() { return UserConfigDir() + "/meridane/secret.key"; }
QString AutostartEntry() { return UserConfigDir() + "/autostart/meridane.desktop"; }

QString LogFile(const QString& logDir, const QString& name) {
  QString safe;
  safe.reserve(name.size());
  for (const QChar c : name) {
    // Replacing separators keeps the name a single path component: "a/b" becomes "a_b", and so
    // shares its file with a log really named "a_b".
    const bool bad = c == '/' || c == '\\' || c == QChar(0) || c.unicode() < 0x20;
    safe += bad ? QChar('_') : c;
  }
  // These names would mean the log folder itself or its parent; ".." becomes "_.." and an empty
  // name "_".
  if (safe.isEmpty() || safe == "." || safe == "..") safe = "_" + safe;
  return logDir + "/" + safe;
}

bool EnsurePrivateDir(const QString& dir) {
  // A folder that already exists keeps the permissions it has.
  if (QFileInfo(dir).isDir()) return true;
  if (!QDir().mkpath(dir)) return false;
  // Narrows the last folder only; parents that mkpath() made on the way keep the default mode.
  QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return true;
}

}  // namespace Paths
