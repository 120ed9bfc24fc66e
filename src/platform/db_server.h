#pragma once
// The private database server ("the service"): a mariadbd of our own on 127.0.0.1, configured by
// MySQL/Bin/my.cnf, with its data under MySQL/Data. The program starts it detached when its port
// does not answer and leaves it running, as a service would.
//
// Administration goes only over the Unix socket as the operating-system user (socket
// authentication): no root password exists. The program's account telv@127.0.0.1 reaches database
// telv only, over TCP, with a password that never appears in an argument list, a file or a log line.

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>

namespace DbServer {

// The outcome of a server tool. Success is only ever an exit status of 0.
struct DbResult {
  bool ok = false;
  int exitCode = -1;
  QString errorText;
};

inline constexpr int kStandardPort = 3307;
inline constexpr int kDefaultTimeoutMs = 60000;

// $MERIDANE_DB_PORT when it holds a port number, else 3307. Only the first configuration reads it;
// every later start and tool call takes the port from my.cnf.
int DefaultPort();

// Writes MySQL/Bin/my.cnf for the given port.
DbResult WriteConfig(int port);

// The port in my.cnf's [mysqld] section; 0 when my.cnf is missing or names none.
int ConfiguredPort();

// Creates the system tables in MySQL/Data (mariadb-install-db), with root reachable only by the
// operating-system user over the socket.
DbResult InitializeDataDir();

// Starts mariadbd detached, so that it outlives the program. pid receives the server's process id.
DbResult StartDetached(qint64* pid = nullptr);

// Whether something accepts TCP connections on 127.0.0.1 at the port (by default the configured one).
bool IsAnswering(int port = 0);

// Waits until the configured port answers. When pid names the started server, gives up as soon as
// that process has ended; gives up as well when a quit signal has come.
bool WaitUntilAnswering(int timeoutMs, qint64 pid = 0);

// The program's own server is not running: its port does not answer, and its pid file names no
// live process (or is gone). False where my.cnf names no port.
bool OwnServerGone();

// Stops the server through mariadb-admin and waits until its process has ended.
DbResult Shutdown(int timeoutMs = kDefaultTimeoutMs);

// Starts the server when its port does not answer, then waits for it; either way lets it sync its
// log once a second (SyncLogOncePerSecond).
DbResult EnsureRunning(int timeoutMs = kDefaultTimeoutMs);

// Lets the running server end a write without waiting for the disk: the Aria log is handed to the
// system at each commit and synced once a second, so that the writes of a chat answer do not wait
// for a sync each. The tables stay crash-safe; a power cut can lose at most the last second of
// writes. The server takes this only at run time (its configuration line alone leaves every commit
// synced), so it is set after each start.
DbResult SyncLogOncePerSecond(int timeoutMs = kDefaultTimeoutMs);

// Runs SQL as the administrator (the operating-system user over the Unix socket); the text is fed
// on standard input.
DbResult RunAdminSql(const QString& sqlText, int timeoutMs = kDefaultTimeoutMs);

// Creates database telv (utf8mb3) and the account telv@127.0.0.1 with the password, with rights on
// telv only. An existing account gets the new password.
DbResult CreateAppAccount(const QString& password);

// Loads an SQL file into database telv as the telv account over TCP.
DbResult RunClientSqlFile(const QString& file, const QString& password, int timeoutMs = 600000);

// The full path of a server program or client tool ("mariadb-dump"), searched in PATH and then in
// the sbin and bin folders an ordinary user's PATH may leave out; empty when it is not installed.
QString ToolPath(const QString& name);

// The environment for the server's tools and scripts: the caller's, without the settings that
// would steer them to another server or hand them another password, and with the server's file
// creation modes set to the owner's alone.
QProcessEnvironment ToolEnvironment();

// Opens a QMYSQL connection under connectionName to telv@127.0.0.1:port, with CLIENT_FOUND_ROWS
// (a REPLACE or UPDATE of a found row reports it as affected) and the utf8mb3 character set, so
// that statements naming utf8_bin work on bound values. The result is invalid when the QMYSQL
// driver is missing, and closed when the port is no port (left unopened: the client library would
// take port 0 for the standard MySQL port) or the server refuses (see lastError()).
QSqlDatabase OpenAppConnection(const QString& connectionName, int port, const QString& password);

}  // namespace DbServer
