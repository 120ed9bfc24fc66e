/*
 * Builds the text of the shell scripts that install, start and stop the program's private MariaDB
 * server, and writes them out. Each script is a list of lines put together from shared pieces: the
 * prologue with its variables and helper functions comes first, then the functions the script
 * needs, then the commands that call them. Lines picks the script for a base name, and WriteAll
 * goes through Names and hands each result to ScriptFile::Write. Paths are filled in while the
 * lines are built, so a script keeps the program folder it was written for.
 */
#include "console/service_scripts.h"

#include "maintenance/script_file.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

namespace ServiceScripts {
namespace {

using ScriptFile::Quote;

// The common start of the scripts. It must come before the other pieces, because their functions
// use its variables and its admin, server_admin and stop_service. Nothing here turns on "set -e",
// so a failing command ends a function only where the line says so with "|| return 1".
QStringList Prologue() {
  // PASSWORD is copied before MYSQL_PWD is unset; the other way round it would be empty.
  // "${MYSQL_PWD-}" gives an empty text when the variable is missing, which load_brain takes as
  // "leave the account alone". AS_ROOT is used without quotes later, so that an empty value adds
  // no argument at all. --defaults-file stays the first option, as the MariaDB tools demand.
  // stop_service counts a server that does not answer as already stopped and returns 0.
  return {
      "#!/bin/sh",
      "# MySQLZD service of T.E.L.V Zodozade Meridane: its private database server on 127.0.0.1.",
      "# No password is kept here. Meridane hands the account's password over in MYSQL_PWD when it",
      "# runs this script; run by hand, the script leaves the account telv as it is.",
      "# What the server and its tools create (the brain, its logs) only the owner can read.",
      "umask 077",
      "PATH=\"$PATH:/usr/local/sbin:/usr/sbin:/sbin\"",
      "CNF=" + Quote(Paths::MyCnf()),
      "DATA=" + Quote(Paths::MySqlDataDir()),
      "TMPD=" + Quote(Paths::DbTmpDir()),
      "SOCKET=" + Quote(Paths::DbSocket()),
      "ERRLOG=" + Quote(Paths::DbErrorLog()),
      "SCHEMA=" + Quote(Paths::SchemaSql()),
      "MESSAGES=" + Quote(Paths::SystemMessagesSql()),
      "COMMANDS=" + Quote(Paths::SystemCommandsSql()),
      "PARAMETERS=" + Quote(Paths::SystemParametersSql()),
      "PASSWORD=\"${MYSQL_PWD-}\"",
      "unset MYSQL_PWD MYSQL_HOST MYSQL_TCP_PORT MYSQL_UNIX_PORT",
      "OS_USER=\"$(id -un)\"",
      "AS_ROOT=",
      "if [ \"$(id -u)\" -eq 0 ]; then AS_ROOT=--user=root; fi",
      "",
      "admin() {",
      "  mariadb --defaults-file=\"$CNF\" --protocol=SOCKET --socket=\"$SOCKET\" --user=\"$OS_USER\" \\",
      "    --batch --skip-print-query-on-error \"$@\"",
      "}",
      "",
      "server_admin() {",
      "  mariadb-admin --defaults-file=\"$CNF\" --protocol=SOCKET --socket=\"$SOCKET\" --user=\"$OS_USER\" \"$@\"",
      "}",
      "",
      "stop_service() {",
      "  server_admin ping >/dev/null 2>&1 || return 0",
      "  server_admin shutdown",
      "}",
      "",
  };
}

// The service remover's stop: a folder whose server is not running has no service to remove, and
// the uninstaller is told so.
QStringList StopRunningService() {
  // Differs from stop_service in one case: without an answering server it returns 1 and says so on
  // stderr, where stop_service returns 0.
  return {
      "stop_running_service() {",
      "  if ! server_admin ping >/dev/null 2>&1; then",
      "    echo \"No database server of this program folder is running.\" >&2",
      "    return 1",
      "  fi",
      "  server_admin shutdown",
      "}",
      "",
  };
}

// The two steps of an installation. start_service creates the data folder's system tables if
// "$DATA/mysql" is missing, then starts the server unless one already answers. load_brain needs
// that running server: it creates the database, sets the account when a password was handed over,
// and loads the schema before the shipped rows that go into its tables. Both can run again over an
// existing installation.
QStringList InstallFunctions() {
  // The wait allows 600 tries with 0.1 s of sleep, so about a minute plus the time of the pings,
  // and ends early when the server process is gone. logstart is the log's size plus one: with 1500
  // bytes there, tail starts at byte 1501 and shows nothing older. The password is put between
  // single quotes in SQL, so anything but letters and digits is refused before the statement is
  // built. load_shipped may stand below load_brain because the shell looks it up only when it is
  // called.
  return {
      "start_service() {",
      "  mkdir -p \"$DATA\" \"$TMPD\" && chmod 700 \"$DATA\" \"$TMPD\" || return 1",
      "  if [ ! -d \"$DATA/mysql\" ]; then",
      "    # mariadb-install-db cannot take a path with blanks: it gets a link without them.",
      "    link=\"$(mktemp -d /tmp/meridane-XXXXXX)\" || return 1",
      "    ln -s \"$DATA\" \"$link/data\"",
      "    # Its temporary tables stay in that private folder too, away from whatever else uses /tmp.",
      "    if ! out=\"$(mariadb-install-db --no-defaults --datadir=\"$link/data\" --tmpdir=\"$link\" \\",
      "        --skip-innodb --default-storage-engine=Aria --auth-root-authentication-method=socket \\",
      "        --auth-root-socket-user=\"$OS_USER\" --skip-test-db $AS_ROOT 2>&1)\"; then",
      "      rm -rf \"$link\"",
      "      printf '%s\\n' \"$out\" | head -n 5 >&2",
      "      return 1",
      "    fi",
      "    rm -rf \"$link\"",
      "  fi",
      "  server_admin ping >/dev/null 2>&1 && return 0",
      "  # Only what this start writes to the error log can tell why it failed.",
      "  logstart=$(($(wc -c 2>/dev/null <\"$ERRLOG\" || echo 0) + 1))",
      "  setsid mariadbd --defaults-file=\"$CNF\" $AS_ROOT </dev/null >/dev/null 2>>\"$ERRLOG\" &",
      "  server=$!",
      "  tries=0",
      "  until server_admin ping >/dev/null 2>&1; do",
      "    if ! kill -0 \"$server\" 2>/dev/null || [ \"$tries\" -ge 600 ]; then",
      "      echo \"The database server did not start; see $ERRLOG\" >&2",
      "      tail -c \"+$logstart\" \"$ERRLOG\" 2>/dev/null | tail -n 3 >&2",
      "      return 1",
      "    fi",
      "    tries=$((tries + 1))",
      "    sleep 0.1",
      "  done",
      "  # Its log is synced once a second rather than at every write (the program does the same at",
      "  # each start); a server that keeps syncing every write still serves, only more slowly.",
      "  printf '%s\\n' \"SET GLOBAL aria_group_commit_interval = 1000000;\" \\",
      "    \"SET GLOBAL aria_group_commit = 'soft';\" | admin >/dev/null 2>&1 || true",
      "}",
      "",
      "load_brain() {",
      "  printf '%s\\n' \"CREATE DATABASE IF NOT EXISTS telv CHARACTER SET utf8mb3 COLLATE utf8mb3_general_ci;\" \\",
      "    | admin || return 1",
      "  if [ -n \"$PASSWORD\" ]; then",
      "    case \"$PASSWORD\" in",
      "      *[!A-Za-z0-9]*) echo \"The account password holds characters this script does not pass on.\" >&2; return 1 ;;",
      "    esac",
      "    printf '%s\\n' \"CREATE OR REPLACE USER 'telv'@'127.0.0.1' IDENTIFIED BY '$PASSWORD';\" \\",
      "      \"GRANT ALL PRIVILEGES ON telv.* TO 'telv'@'127.0.0.1';\" | admin || return 1",
      "  fi",
      "  admin --default-character-set=utf8mb3 telv <\"$SCHEMA\" || return 1",
      "  # The shipped rows go into an empty table only, so a second run adds nothing twice.",
      "  load_shipped system_messages \"$MESSAGES\" || return 1",
      "  load_shipped system_commands \"$COMMANDS\" || return 1",
      "  load_shipped system_parameters \"$PARAMETERS\" || return 1",
      "}",
      "",
      "load_shipped() {",
      "  rows=\"$(printf '%s\\n' \"SELECT COUNT(*) FROM $1;\" | admin --skip-column-names telv)\" || return 1",
      "  if [ \"$rows\" = 0 ]; then",
      "    admin --default-character-set=utf8mb3 telv <\"$2\" || return 1",
      "  fi",
      "}",
      "",
  };
}

// "|| true" lets the script go on when the input is at its end and read fails.
QStringList Pause() { return {"printf 'Press Enter to continue . . . '", "read -r answer || true"}; }

// The user's install from the installation on: install.sh and reinstall.sh share it.
QStringList UserInstallBody() {
  // Calls start_service and load_brain, so InstallFunctions must stand earlier in the script.
  QStringList lines{
      "status=0",
      "if start_service && load_brain; then",
      "  echo \"  \"",
      "  echo \"  \"",
      "  echo \"  \"",
      "else",
      "  echo \"MySQLZD service could not be started!\"",
      "  echo \"Try to uninstall MySQLZD service first!\"",
      "  echo \"  \"",
      "  status=1",
      "fi",
  };
  // The result is kept in status because the commands of the pause overwrite "$?".
  lines << Pause() << "exit \"$status\"";
  return lines;
}

// Runs the same two steps as the user's install but without a pause, since nobody is there to
// press Enter; the exit code carries the result.
QStringList InstallTelv() {
  return Prologue() + InstallFunctions() +
         QStringList{"if start_service && load_brain; then", "  echo \"  \"", "  echo \"  \"",
                     "  echo \"  \"", "  exit 0", "fi", "echo \"  \"", "exit 1"};
}

QStringList Install() {
  return Prologue() + InstallFunctions() +
         QStringList{"echo \"Installing MySQLZD service! Please wait..\""} + UserInstallBody();
}

// Stops the server, then goes through the normal install. The data folder stays, so start_service
// finds "$DATA/mysql" and does not create the system tables again.
QStringList Reinstall() {
  return Prologue() + InstallFunctions() +
         QStringList{"echo \"Reinstalling MySQLZD service! Please wait..\"", "stop_service"} +
         UserInstallBody();
}

// The uninstall scripts' start: the prologue, any function of their own, the stop by the named
// function and its status kept.
QStringList UninstallHead(const QStringList& ownFunctions, const QString& stop) {
  // "status=$?" must follow the stop directly, as any command between them would replace its
  // result.
  return Prologue() + ownFunctions +
         QStringList{"echo \"Uninstalling MySQLZD service! Please wait..\"", stop, "status=$?"};
}

}  // namespace

// A name added here needs its branch in Lines, which otherwise gives WriteAll an empty script to
// write.
QStringList Names() { return {"install_telv", "install", "reinstall", "uninstall", "uninstallshield"}; }

QStringList Lines(const QString& baseName) {
  if (baseName == "install_telv") return InstallTelv();
  if (baseName == "install") return Install();
  if (baseName == "reinstall") return Reinstall();
  if (baseName == "uninstall") return UninstallHead({}, "stop_service") + Pause() + QStringList{"exit \"$status\""};
  // No pause here, unlike uninstall: the calling program gets the exit code at once.
  if (baseName == "uninstallshield")
    return UninstallHead(StopRunningService(), "stop_running_service") + QStringList{"exit \"$status\""};
  // An unknown base name gives an empty list, not an error.
  return {};
}

bool WriteAll(QString* error) {
  if (!Paths::EnsurePrivateDir(Paths::MySqlBinDir())) {
    if (error) *error = "Cannot create folder \"" + Paths::MySqlBinDir() + "\".";
    return false;
  }
  for (const QString& name : Names()) {
    // Scripts written before a failure stay in place; the remaining ones are not attempted.
    if (!ScriptFile::Write(Paths::DbScript(name), Lines(name), error)) return false;
    TimeSource::Hold(100);
  }
  return true;
}

}  // namespace ServiceScripts
