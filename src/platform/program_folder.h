#pragma once
// The one place that spells the program folder and every file and folder under it.
// All paths are absolute, built from the program folder with '/'.

#include <QDateTime>
#include <QString>

namespace Paths {

// $MERIDANE_HOME when set, else the folder of the running executable.
QString ProgramFolder();
// For tests and tools that point the program at another folder before any path is asked for.
void SetProgramFolder(const QString& folder);

// Folders.
QString MainDir();        // Main/
QString MySqlDir();       // MySQL/
QString MySqlBinDir();    // MySQL/Bin/
QString MySqlDataDir();   // MySQL/Data/
QString DbTmpDir();       // MySQL/Tmp/ (the server's tmpdir and the tools' private option files)
QString BackupsDir();     // MySQL/Backups/
QString ExchangeDir();    // MySQL/Exchange/
QString LogsDir();        // Logs/
QString NlpLogDir();      // Logs/NLP/
QString ChatLogDir();     // Logs/Chat/
QString SkinsDir();       // Skins/
QString SoundsDir();      // sounds/
QString IconsDir();       // icons/

// Settings files.
QString OptionsIni();     // Main/Options.ini
QString AdditionalIni();  // Main/Additional.ini
QString LihDat();         // Main/Lih.dat
QString SkinContentDat(); // Main/SkinContent.dat
QString IemanagerIni();   // Main/Iemanager.ini
QString UpdateDat();      // Main/Update.dat
QString UpdateCheckDat(); // Main/UpdateCheck.dat, the month and year of the last update check

// Database server files.
QString SetupDat();       // MySQL/Setup.dat
QString MyCnf();          // MySQL/Bin/my.cnf
QString DbErrorLog();     // MySQL/mariadb.err
QString DbPidFile();      // MySQL/mariadb.pid
QString DbSocket();       // a socket path within the 107-byte limit
QString DbAccountFile();  // MySQL/Account.dat, the account password in its protected form
QString SchemaSql();      // MySQL/Bin/schema.sql, the brain's tables
QString SystemMessagesSql();  // MySQL/Bin/system_messages.sql, the shipped event system messages
QString SystemCommandsSql();    // MySQL/Bin/system_commands.sql, the shipped command patterns
QString SystemParametersSql();  // MySQL/Bin/system_parameters.sql, the shipped parameter patterns
// A script of the database server by its base name ("install", "dbrepair" ...): MySQL/Bin/<name>.sh
QString DbScript(const QString& baseName);

// Backups. The quick backup of a moment: "ZD3_" + "YYYYMMDD" + "_" + "HHMM" + ".sql".
QString QuickBackupFile(const QDateTime& moment);
QString RebuildDumpFile();  // MySQL/Backups/REBUILD_TMP.SQL, the rebuild's dump
QString RebuildFile();      // MySQL/Backups/REBUILD.sql, the renumbered dump
QString RebuildMarkFile();  // MySQL/Backups/REBUILD.mark, there while a reload is under way

// Programs.
QString MeridaneExe();
QString UpdaterExe();
QString DbsvcdelExe();
QString NewProgramFile(); // meridane.tmp, the unpacked update waiting for the updater
// Main/Update.dat.new, the unpacked update's Update.dat: it names the new build, so the updater puts
// it in place only together with the new program.
QString NewUpdateDat();

// Shipped media, by file name.
QString Sound(const QString& fileName);
QString Icon(const QString& fileName);
QString Skin(const QString& fileName);

// Per-user files outside the program folder, under $XDG_CONFIG_HOME (else ~/.config).
QString SecretKeyFile();   // meridane/secret.key
QString AutostartEntry();  // autostart/meridane.desktop

// A log file under the given log folder; the name is reduced to a plain file name so it can never
// leave the folder.
QString LogFile(const QString& logDir, const QString& name);

// Creates a folder (and its parents) with mode 0700 when it does not exist yet.
bool EnsurePrivateDir(const QString& dir);

}  // namespace Paths
