#include "platform/db_server.h"

#include "platform/log_sink.h"
#include "platform/process_state.h"
#include "platform/program_folder.h"
#include "platform/quit_signals.h"
#include "platform/time_source.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTextStream>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DbServer {
namespace {

constexpr int kPollMs = 50;
// The brain's server is on this machine: it greets a new connection at once. Statements may run
// long (a repair of every table), so their replies get more time.
constexpr int kConnectTimeoutMs = 3000;
constexpr int kReadTimeoutMs = 300000;
// However fast the clock runs in tests, a statement gets at least this long: a busy machine may
// keep the server from answering for a few seconds.
constexpr int kLeastReadTimeoutSeconds = 10;
constexpr int kWriteTimeoutSeconds = 60;
const char kAppDatabase[] = "telv";
const char kAppUser[] = "telv";
const char kLoopback[] = "127.0.0.1";

bool RunningAsRoot() { return ::geteuid() == 0; }

// Whole seconds, as the client library takes them; at least one.
int ConnectTimeoutSeconds() { return qMax(1, (TimeSource::Ms(kConnectTimeoutMs) + 999) / 1000); }
// A server that stops answering a statement (hung, or stopped) is given up after this long, and the
// link probe takes over.
int ReadTimeoutSeconds() { return qMax(kLeastReadTimeoutSeconds, (TimeSource::Ms(kReadTimeoutMs) + 999) / 1000); }

// Socket authentication maps the operating-system user to the database account of the same name.
QString OsUserName() {
  if (const passwd* pw = ::getpwuid(::geteuid())) return QString::fromLocal8Bit(pw->pw_name);
  return RunningAsRoot() ? QStringLiteral("root") : qEnvironmentVariable("USER");
}

// Files and folders a tool creates are its owner's alone (the tools' own creation modes come from
// ToolEnvironment; a shell script among them follows the umask).
void OwnerOnlyFiles() { ::umask(077); }

DbResult Failure(const QString& text, int exitCode = -1) { return DbResult{false, exitCode, text}; }

struct ToolRun {
  DbResult result;
  QString output;
};

// Runs a tool to its end. Input is written to its standard input, or the file stdinFile is.
ToolRun RunTool(const QString& toolName, const QStringList& args, const QByteArray& input,
                int timeoutMs, const QString& stdinFile = {}) {
  ToolRun run;
  const QString program = ToolPath(toolName);
  if (program.isEmpty()) {
    run.result = Failure(toolName + " was not found.");
    return run;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  process.setProcessEnvironment(ToolEnvironment());
  process.setChildProcessModifier(OwnerOnlyFiles);
  if (!stdinFile.isEmpty()) process.setStandardInputFile(stdinFile);
  process.start();
  if (!process.waitForStarted()) {
    run.result = Failure(toolName + " could not be started: " + process.errorString());
    return run;
  }
  if (stdinFile.isEmpty()) {
    process.write(input);
    process.closeWriteChannel();
  }
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.result = Failure(toolName + " did not finish in time and was stopped.");
    return run;
  }
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
  if (process.exitStatus() != QProcess::NormalExit) {
    run.result = Failure(toolName + " ended abnormally. " + errors);
    return run;
  }
  run.result.exitCode = process.exitCode();
  run.result.ok = run.result.exitCode == 0;
  run.result.errorText = errors;
  if (!run.result.ok && errors.isEmpty()) {
    run.result.errorText = toolName + " ended with exit status " + QString::number(run.result.exitCode);
  }
  return run;
}

// An option-file value. Plain paths stay as they are (blanks included); a value with characters the
// option-file reader would take as a comment or an escape is quoted.
QString OptionValue(const QString& value) {
  static const QRegularExpression special(R"([#;\\"'\n\r\t]|^\s|\s$)");
  if (!value.contains(special)) return value;
  QString escaped;
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': escaped += "\\\\"; break;
      case '"': escaped += "\\\""; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default: escaped += c;
    }
  }
  return "\"" + escaped + "\"";
}

// A string literal for the default SQL mode (backslash escapes on; the caller's SQL clears
// NO_BACKSLASH_ESCAPES first).
QString SqlStringLiteral(const QString& value) {
  QString escaped;
  for (const QChar c : value) {
    switch (c.unicode()) {
      case 0: escaped += "\\0"; break;
      case '\\': escaped += "\\\\"; break;
      case '\'': escaped += "\\'"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case 0x1a: escaped += "\\Z"; break;
      default: escaped += c;
    }
  }
  return "'" + escaped + "'";
}

// Administration: the operating-system user over the Unix socket, never over TCP.
QStringList AdminConnectionArgs() {
  return {"--defaults-file=" + Paths::MyCnf(), "--protocol=SOCKET", "--socket=" + Paths::DbSocket(),
          "--user=" + OsUserName()};
}

qint64 ReadPidFile() {
  QFile file(Paths::DbPidFile());
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.readAll().trimmed().toLongLong();
}

// Where the error log ends now: what a start writes comes after it.
qint64 ErrorLogEnd() { return QFileInfo(Paths::DbErrorLog()).size(); }

// The last lines the server wrote to its error log since `from`. Older lines belong to other starts
// (a "ready for connections" among them) and never explain this one.
QString ErrorLogTail(int lines, qint64 from) {
  QFile file(Paths::DbErrorLog());
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A log that became shorter was started afresh: all of it is this start's.
  if (from <= file.size()) file.seek(from);
  const QStringList all = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  return all.mid(qMax(0, all.size() - lines)).join('\n');
}

// The server's error log holds what its clients did wrong and where its files are: it is created
// private before the server opens it (the server keeps the mode of a file it appends to).
void MakeErrorLogPrivate() {
  QFile log(Paths::DbErrorLog());
  if (!log.exists() && log.open(QIODevice::Append)) log.close();
  QFile::setPermissions(Paths::DbErrorLog(), QFile::ReadOwner | QFile::WriteOwner);
}

QString ConfigText(int port) {
  const QString socket = OptionValue(Paths::DbSocket());
  const QString portText = QString::number(port);
  QStringList lines{
      "[client]",
      "port = " + portText,
      "socket = " + socket,
      "",
      "[mysqld]",
      "port = " + portText,
      "bind-address=127.0.0.1",
      "socket = " + socket,
      "datadir = " + OptionValue(Paths::MySqlDataDir()),
      "tmpdir = " + OptionValue(Paths::DbTmpDir()),
      "log-error = " + OptionValue(Paths::DbErrorLog()),
      "pid-file = " + OptionValue(Paths::DbPidFile()),
      "skip-name-resolve",
      "default-storage-engine = Aria",
      "character-set-server = utf8mb3",
      "collation-server = utf8mb3_general_ci",
      "key_buffer_size = 384M",
      // The brain's tables are Aria, whose own page cache holds their keys and rows; the key buffer
      // above serves MyISAM alone. A brain of a million rows outgrows Aria's default of 128 MB.
      "aria_pagecache_buffer_size = 384M",
      "max_allowed_packet = 1M",
      "table_open_cache = 512",
      "sort_buffer_size = 2M",
      "read_buffer_size = 2M",
      "read_rnd_buffer_size = 8M",
      "myisam_sort_buffer_size = 64M",
      "thread_cache_size = 8",
      "query_cache_size = 32M",
      "skip-innodb",
      "server-id = 2",
      "",
      "[mysqldump]",
      "quick",
      "max_allowed_packet = 16M",
      "",
      "[mysql]",
      "no-auto-rehash",
      "",
      "[myisamchk]",
      "key_buffer_size = 256M",
      "sort_buffer_size = 256M",
      "read_buffer_size = 2M",
      "write_buffer_size = 2M",
      "",
  };
  return lines.join('\n');
}

}  // namespace

// The server programs live in sbin, which an ordinary user's PATH may leave out.
QString ToolPath(const QString& name) {
  QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty()) {
    found = QStandardPaths::findExecutable(
        name, {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"});
  }
  return found;
}

QProcessEnvironment ToolEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"MYSQL_PWD", "MYSQL_HOST", "MYSQL_TCP_PORT", "MYSQL_UNIX_PORT"}) {
    env.remove(name);
  }
  // The modes the server and its tools create files and folders with: the brain and its logs are
  // the owner's alone.
  env.insert("UMASK", "0600");
  env.insert("UMASK_DIR", "0700");
  return env;
}

int DefaultPort() {
  bool numeric = false;
  const int port = qEnvironmentVariable("MERIDANE_DB_PORT").trimmed().toInt(&numeric);
  return numeric && port > 0 && port <= 65535 ? port : kStandardPort;
}

DbResult WriteConfig(int port) {
  if (port <= 0 || port > 65535) return Failure("Invalid database port " + QString::number(port));
  if (!Paths::EnsurePrivateDir(Paths::MySqlBinDir())) {
    return Failure("Cannot create " + Paths::MySqlBinDir());
  }
  QSaveFile file(Paths::MyCnf());
  if (!file.open(QIODevice::WriteOnly)) return Failure("Cannot write " + Paths::MyCnf());
  file.write(ConfigText(port).toUtf8());
  if (!file.commit()) return Failure("Cannot write " + Paths::MyCnf() + ": " + file.errorString());
  QFile::setPermissions(Paths::MyCnf(), QFile::ReadOwner | QFile::WriteOwner);
  return DbResult{true, 0, {}};
}

int ConfiguredPort() {
  QFile file(Paths::MyCnf());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
  static const QRegularExpression portLine(R"(^\s*port\s*=\s*(\d+)\s*$)");
  QTextStream in(&file);
  bool inServerSection = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith('[')) {
      inServerSection = line == "[mysqld]";
      continue;
    }
    if (!inServerSection) continue;
    const QRegularExpressionMatch match = portLine.match(line);
    if (match.hasMatch()) {
      const int port = match.captured(1).toInt();
      return port > 0 && port <= 65535 ? port : 0;
    }
  }
  return 0;
}

DbResult InitializeDataDir() {
  if (!QFileInfo::exists(Paths::MyCnf())) return Failure(Paths::MyCnf() + " is missing.");
  if (!Paths::EnsurePrivateDir(Paths::MySqlDataDir()) || !Paths::EnsurePrivateDir(Paths::DbTmpDir())) {
    return Failure("Cannot create the database folders under " + Paths::MySqlDir());
  }
  QStringList args{"--defaults-file=" + Paths::MyCnf(), "--auth-root-authentication-method=socket",
                   "--auth-root-socket-user=" + OsUserName(), "--skip-test-db"};
  if (RunningAsRoot()) args << "--user=root";
  MakeErrorLogPrivate();
  const qint64 logStart = ErrorLogEnd();
  ToolRun run = RunTool("mariadb-install-db", args, {}, 300000);
  if (!run.result.ok) {
    run.result.errorText = (run.result.errorText + "\n" + run.output.trimmed() + "\n" +
                            ErrorLogTail(10, logStart)).trimmed();
  }
  return run.result;
}

DbResult StartDetached(qint64* pid) {
  if (!QFileInfo::exists(Paths::MyCnf())) return Failure(Paths::MyCnf() + " is missing.");
  const QString program = ToolPath("mariadbd");
  if (program.isEmpty()) return Failure("mariadbd was not found.");
  Paths::EnsurePrivateDir(Paths::DbTmpDir());
  MakeErrorLogPrivate();
  QStringList args{"--defaults-file=" + Paths::MyCnf()};
  if (RunningAsRoot()) args << "--user=root";
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  process.setProcessEnvironment(ToolEnvironment());
  process.setWorkingDirectory(Paths::MySqlDir());
  process.setChildProcessModifier(OwnerOnlyFiles);
  // What the server prints before it opens its error log (a bad setting, a missing folder) goes into
  // that log too, so that a start that failed can be told.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(Paths::DbErrorLog(), QIODevice::Append);
  qint64 started = 0;
  if (!process.startDetached(&started)) {
    return Failure("mariadbd could not be started: " + process.errorString());
  }
  if (pid) *pid = started;
  return DbResult{true, 0, {}};
}

bool IsAnswering(int port) {
  if (port <= 0) port = ConfiguredPort();
  if (port <= 0) return false;
  QTcpSocket socket;
  socket.connectToHost(QHostAddress(QString(kLoopback)), static_cast<quint16>(port));
  const bool connected = socket.waitForConnected(1000);
  socket.abort();
  return connected;
}

bool WaitUntilAnswering(int timeoutMs, qint64 pid) {
  const int port = ConfiguredPort();
  if (port <= 0) return false;
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    if (IsAnswering(port)) return true;
    if (pid > 0 && !Platform::ProcessRunning(pid)) return false;
    if (Platform::QuitRequested()) return false;
    if (deadline.hasExpired()) return false;
    QThread::msleep(kPollMs);
  }
}

bool OwnServerGone() {
  if (ConfiguredPort() <= 0 || IsAnswering()) return false;
  const qint64 pid = ReadPidFile();
  return pid <= 0 || !Platform::ProcessRunning(pid);
}

DbResult Shutdown(int timeoutMs) {
  const qint64 pid = ReadPidFile();
  QDeadlineTimer deadline(timeoutMs);
  DbResult result = RunTool("mariadb-admin", AdminConnectionArgs() << "shutdown", {}, timeoutMs).result;
  if (!result.ok) return result;
  // mariadb-admin returns once the pid file is gone; the process may still be releasing its files.
  while (pid > 0 ? Platform::ProcessRunning(pid) : IsAnswering()) {
    if (deadline.hasExpired()) return Failure("The database server did not stop in time.", 0);
    QThread::msleep(kPollMs);
  }
  return result;
}

// A server that takes its port but answers nothing is left to the link probe, which reports it;
// setting its log sync does not hold the start up for long.
constexpr int kLogSyncSettingMs = 5000;

DbResult EnsureRunning(int timeoutMs) {
  if (IsAnswering()) {
    // Found running (started by the install script, or by an older version of the program).
    SyncLogOncePerSecond(qMin(timeoutMs, kLogSyncSettingMs));
    return DbResult{true, 0, {}};
  }
  const qint64 logStart = ErrorLogEnd();
  qint64 pid = 0;
  DbResult started = StartDetached(&pid);
  if (!started.ok) return started;
  if (!WaitUntilAnswering(timeoutMs, pid)) {
    return Failure(("The database server did not start.\n" + ErrorLogTail(10, logStart)).trimmed());
  }
  // A server that keeps syncing every commit still serves the brain, only more slowly.
  const DbResult going = SyncLogOncePerSecond(qMin(timeoutMs, kLogSyncSettingMs));
  if (!going.ok) LogSink::Write("The database server syncs every write: " + going.errorText);
  return started;
}

DbResult SyncLogOncePerSecond(int timeoutMs) {
  // The interval first: the sync thread that the soft mode starts sleeps for it between syncs.
  return RunAdminSql("SET GLOBAL aria_group_commit_interval = 1000000;\n"
                     "SET GLOBAL aria_group_commit = 'soft';\n",
                     timeoutMs);
}

DbResult RunAdminSql(const QString& sqlText, int timeoutMs) {
  QStringList args = AdminConnectionArgs();
  args << "--default-character-set=utf8mb4" << "--batch" << "--skip-print-query-on-error";
  return RunTool("mariadb", args, sqlText.toUtf8(), timeoutMs).result;
}

DbResult CreateAppAccount(const QString& password) {
  if (password.isEmpty()) return Failure("The database account needs a password.");
  const QString account = QString("'%1'@'%2'").arg(kAppUser, kLoopback);
  const QString literal = SqlStringLiteral(password);
  const QString sql = QStringList{
      "SET SESSION sql_mode = '';",
      QString("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb3 COLLATE utf8mb3_general_ci;")
          .arg(kAppDatabase),
      QString("CREATE OR REPLACE USER %1 IDENTIFIED BY %2;").arg(account, literal),
      QString("GRANT ALL PRIVILEGES ON %1.* TO %2;").arg(kAppDatabase, account),
      ""}.join('\n');
  DbResult result = RunAdminSql(sql);
  // A server message may quote the statement near an error; the password must not travel on in it.
  result.errorText.replace(literal, "'***'");
  result.errorText.replace(password, "***");
  return result;
}

DbResult RunClientSqlFile(const QString& file, const QString& password, int timeoutMs) {
  if (!QFileInfo(file).isFile()) return Failure("SQL file not found: " + file);
  const int port = ConfiguredPort();
  if (port <= 0) return Failure(Paths::MyCnf() + " names no port.");
  if (!Paths::EnsurePrivateDir(Paths::DbTmpDir())) return Failure("Cannot create " + Paths::DbTmpDir());
  // The password reaches the client in an option file only we can read, removed when we return.
  // It is the only option file the client reads, so no user file can override the account.
  QTemporaryFile options(Paths::DbTmpDir() + "/client-XXXXXX.cnf");
  if (!options.open()) return Failure("Cannot create a private option file in " + Paths::DbTmpDir());
  options.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  options.write(("[client]\npassword = " + OptionValue(password) + "\n").toUtf8());
  if (!options.flush()) return Failure("Cannot write a private option file in " + Paths::DbTmpDir());
  options.close();
  const QStringList args{"--defaults-file=" + options.fileName(),
                         "--protocol=TCP",
                         QString("--host=%1").arg(kLoopback),
                         "--port=" + QString::number(port),
                         QString("--user=%1").arg(kAppUser),
                         "--default-character-set=utf8mb3",
                         "--batch",
                         "--skip-print-query-on-error",
                         QString("--database=%1").arg(kAppDatabase)};
  return RunTool("mariadb", args, {}, timeoutMs, file).result;
}

QSqlDatabase OpenAppConnection(const QString& connectionName, int port, const QString& password) {
  if (!QSqlDatabase::isDriverAvailable("QMYSQL")) return QSqlDatabase();
  QSqlDatabase db = QSqlDatabase::contains(connectionName)
                        ? QSqlDatabase::database(connectionName, false)
                        : QSqlDatabase::addDatabase("QMYSQL", connectionName);
  db.close();
  db.setHostName(kLoopback);
  db.setPort(port);
  db.setDatabaseName(kAppDatabase);
  db.setUserName(kAppUser);
  db.setPassword(password);
  // No peer holds the program: a port that takes the connection and never answers, or a server that
  // stops answering a statement, ends in an error after these times.
  db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_CONNECT_TIMEOUT=%1;"
                                      "MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%3")
                           .arg(ConnectTimeoutSeconds())
                           .arg(ReadTimeoutSeconds())
                           .arg(kWriteTimeoutSeconds));
  // Port 0 would make the client library fall back to the standard MySQL port: another server.
  if (port <= 0 || port > 65535) return db;
  if (!db.open()) return db;
  // The driver settles on utf8mb4, under which a statement naming utf8_bin fails; the tables are
  // utf8mb3.
  QSqlQuery names(db);
  if (!names.exec("SET NAMES utf8mb3 COLLATE utf8mb3_general_ci")) db.close();
  return db;
}

}  // namespace DbServer
