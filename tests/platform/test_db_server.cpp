/*
 * Tests the handling of the database server against a running MariaDB: bound values, account
 * rights, configuration, passwords, restart and file permissions. The DbServerTest cases reach the
 * server through TestDb and the connection db; those that change the account's password or stop
 * the server put things back before they end. The DbConfigTest cases leave that server alone and
 * point Paths at temporary folders, where they check the written configuration and the failures to
 * start.
 */
#include "fixtures/event_wait.h"
#include "fixtures/fixture_support.h"
#include "fixtures/mariadb_fixture.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

// Runs the statement with the values bound in order; fails the test when it does not run.
QSqlQuery Exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
  // EXPECT is used because ASSERT needs a function that returns nothing. The test therefore goes
  // on after a failed statement, and callers that need a row check next() with ASSERT before they
  // read one.
  QSqlQuery query(db);
  EXPECT_TRUE(query.prepare(sql)) << Text(query.lastError().text());
  for (const QVariant& value : values) query.addBindValue(value);
  EXPECT_TRUE(query.exec()) << Text(sql) << ": " << Text(query.lastError().text());
  return query;
}

// Dropping the table first keeps rows of an earlier run out of the tests that count them. A table
// name cannot be bound as a value, so it is joined into the text; pass only fixed names. The
// backticks are needed because index is a reserved word.
void CreatePhraseTable(QSqlDatabase& db, const QString& table) {
  Exec(db, "DROP TABLE IF EXISTS " + table);
  Exec(db, "CREATE TABLE " + table +
               " (`index` INT NOT NULL AUTO_INCREMENT PRIMARY KEY, `user` VARCHAR(100), "
               "`phrase` TEXT)");
}

// The file is closed, and so written out, when the function returns. It lasts only as long as dir,
// which the caller must keep alive while the path is in use.
QString WriteSqlFile(QTemporaryDir& dir, const QString& name, const QString& sql) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(sql.toUtf8());
  return path;
}

// Neither the group nor others may read, write or enter it.
bool OwnersAlone(const QFileInfo& entry) {
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  // A missing entry has no permission bits and would pass the mask, hence the check that it
  // exists. The owner's own bits are not looked at.
  return entry.exists() && !(entry.permissions() & others);
}

using DbServerTest = DbTest;

TEST_F(DbServerTest, BoundValuesComeBackUnchanged) {
  CreatePhraseTable(db, "roundtrip");
  const QList<QPair<QString, QString>> cases{
      {"quotes", "It's \"quoted\" ''twice''"},
      {"backslashes", "C:\\Programs\\Bot\\ and \\n \\' \\\\"},
      {"latvian", QString::fromUtf8("ĀčĒģŠū ķļņž")},
      {"sql", "'); DROP TABLE roundtrip; -- ?"},
      {"wildcards", "100% _done_ :name ?"},
  };
  for (const auto& [user, phrase] : cases) {
    Exec(db, "INSERT INTO roundtrip (`user`, `phrase`) VALUES (?, ?)", {user, phrase});
  }
  for (const auto& [user, phrase] : cases) {
    QSqlQuery query = Exec(db, "SELECT * FROM roundtrip WHERE `user` = ? LIMIT 1", {user});
    ASSERT_TRUE(query.next()) << Text(user);
    EXPECT_EQ(query.value("phrase").toString(), phrase) << Text(user);
  }
  // The count shows that the "DROP TABLE" phrase arrived as data: the table is still there, with
  // one row for each case.
  QSqlQuery count = Exec(db, "SELECT COUNT(*) FROM roundtrip");
  ASSERT_TRUE(count.next());
  EXPECT_EQ(count.value(0).toInt(), cases.size());
}

TEST_F(DbServerTest, RewritingAFoundRowCountsAsFound) {
  CreatePhraseTable(db, "found_rows");
  Exec(db, "INSERT INTO found_rows (`user`, `phrase`) VALUES (?, ?)", {"nick", "hello"});
  QSqlQuery row = Exec(db, "SELECT * FROM found_rows WHERE `user` = ? LIMIT 1", {"nick"});
  ASSERT_TRUE(row.next());
  const int index = row.value("index").toInt();

  // The same values again: without CLIENT_FOUND_ROWS the server would report no row changed.
  QSqlQuery replace = Exec(db, "REPLACE INTO found_rows (`index`, `user`, `phrase`) VALUES (?, ?, ?)",
                           {index, "nick", "hello"});
  // REPLACE may count the deleted row as well as the inserted one, so the test asks only for more
  // than zero.
  EXPECT_GT(replace.numRowsAffected(), 0);
  QSqlQuery update = Exec(db, "UPDATE found_rows SET `phrase` = ? WHERE `user` = ?", {"hello", "nick"});
  EXPECT_EQ(update.numRowsAffected(), 1);
  QSqlQuery missing = Exec(db, "UPDATE found_rows SET `phrase` = ? WHERE `user` = ?", {"x", "nobody"});
  EXPECT_EQ(missing.numRowsAffected(), 0);

  QSqlQuery count = Exec(db, "SELECT COUNT(*), MAX(`index`) FROM found_rows");
  ASSERT_TRUE(count.next());
  EXPECT_EQ(count.value(0).toInt(), 1);
  // The highest index is still the first one, so REPLACE took the place of the row and did not add
  // another under a new number.
  EXPECT_EQ(count.value(1).toInt(), index);
}

TEST_F(DbServerTest, CaseSensitiveComparisonByCollationWorksOnBoundValues) {
  CreatePhraseTable(db, "collation");
  Exec(db, "INSERT INTO collation (`user`, `phrase`) VALUES (?, ?)", {"a", QString::fromUtf8("ĀČĒ Labi")});
  struct Case {
    const char* name;
    const char* sql;
    QString value;
    int expected;
  };
  // The collation is named in the statement, not in the table. The utf8_bin collation compares
  // character codes, so "ĀČĒ" and "āčē" differ there, though the table's default finds them equal.
  const Case cases[]{
      {"default collation ignores case", "SELECT COUNT(*) FROM collation WHERE `phrase` = ?",
       QString::fromUtf8("āčē labi"), 1},
      {"utf8_bin other case", "SELECT COUNT(*) FROM collation WHERE `phrase` = ? COLLATE utf8_bin",
       QString::fromUtf8("āčē labi"), 0},
      {"utf8_bin same case", "SELECT COUNT(*) FROM collation WHERE `phrase` = ? COLLATE utf8_bin",
       QString::fromUtf8("ĀČĒ Labi"), 1},
  };
  for (const Case& c : cases) {
    QSqlQuery query = Exec(db, c.sql, {c.value});
    ASSERT_TRUE(query.next()) << c.name;
    EXPECT_EQ(query.value(0).toInt(), c.expected) << c.name;
  }
}

TEST_F(DbServerTest, RootCannotLogInOverTcp) {
  // Both an empty password and the one of the application's account are tried, so root must be
  // closed to either.
  for (const QString& password : {QString(), TestDb::Get().Password()}) {
    {
      // The inner block ends the life of root before removeDatabase is called; Qt warns, and the
      // connection stops working, if a copy is still around at that point.
      QSqlDatabase root = QSqlDatabase::addDatabase("QMYSQL", "root_over_tcp");
      // The number matters: for the name "localhost" the client library would use the Unix socket,
      // and the test would not go over TCP.
      root.setHostName("127.0.0.1");
      root.setPort(TestDb::Get().Port());
      root.setUserName("root");
      root.setPassword(password);
      EXPECT_FALSE(root.open());
      EXPECT_FALSE(root.lastError().text().isEmpty());
    }
    QSqlDatabase::removeDatabase("root_over_tcp");
  }
}

TEST_F(DbServerTest, AppAccountReachesOnlyItsDatabase) {
  // The other database and table must really exist, or the refused SELECT below would prove only
  // that they are missing. IF NOT EXISTS lets the test run again on the same server.
  ASSERT_TRUE(DbServer::RunAdminSql("CREATE DATABASE IF NOT EXISTS other_db;\n"
                                    "CREATE TABLE IF NOT EXISTS other_db.secret (v INT);\n")
                  .ok);
  QSqlQuery databases = Exec(db, "SHOW DATABASES");
  QStringList names;
  while (databases.next()) names << databases.value(0).toString();
  names.sort();
  // The server shows information_schema to every account, so it belongs in the list beside the
  // application's own database.
  EXPECT_EQ(names, (QStringList{"information_schema", "telv"}));

  // These statements run on a plain query because Exec would record the expected refusals as test
  // failures.
  QSqlQuery query(db);
  EXPECT_FALSE(query.exec("SELECT * FROM other_db.secret"));
  EXPECT_FALSE(query.exec("CREATE DATABASE telv_copy"));
  EXPECT_FALSE(query.exec("SELECT * FROM mysql.global_priv"));
}

TEST_F(DbServerTest, AdminSqlReportsFailure) {
  const DbServer::DbResult result = DbServer::RunAdminSql("SELECT * FROM no_such_db.no_such_table;");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.exitCode, 0);
  // The text has to carry the server's own message, which names the database, and not just say
  // that something failed.
  EXPECT_TRUE(result.errorText.contains("no_such_db")) << Text(result.errorText);
}

TEST_F(DbServerTest, ConfigNamesThePortAndLoopbackOnly) {
  QFile file(Paths::MyCnf());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  const QString portLine = "port = " + QString::number(TestDb::Get().Port());
  EXPECT_EQ(lines.count(portLine), 2);  // [client] and [mysqld]
  EXPECT_TRUE(lines.contains("bind-address=127.0.0.1"));
  EXPECT_TRUE(lines.contains("socket = " + Paths::DbSocket()));
  EXPECT_EQ(DbServer::ConfiguredPort(), TestDb::Get().Port());
  // Linux holds the path of a socket in 108 bytes with the closing zero, which leaves 107. The
  // size is taken in bytes, since a letter such as "ā" needs two of them in UTF-8.
  EXPECT_LE(Paths::DbSocket().toLocal8Bit().size(), 107);
}

TEST_F(DbServerTest, PasswordIsInNoFileOfTheProgramFolder) {
  QTemporaryDir dir;
  const QString sql = WriteSqlFile(dir, "noop.sql", "SELECT 1;\n");
  // The client runs with the password first, so the search below also covers whatever such a run
  // leaves on disk.
  ASSERT_TRUE(DbServer::RunClientSqlFile(sql, TestDb::Get().Password()).ok);
  const QByteArray password = TestDb::Get().Password().toUtf8();
  // Hidden files are included, as the walk would otherwise pass over names that start with a dot.
  QDirIterator it(TestDb::Get().ProgramFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    EXPECT_FALSE(file.readAll().contains(password)) << Text(file.fileName());
  }
  // No client-* file may remain in the temporary folder once the client has finished, whatever it
  // contains.
  EXPECT_TRUE(QDir(Paths::DbTmpDir()).entryList({"client-*"}, QDir::Files).isEmpty());
}

TEST_F(DbServerTest, SqlFileLoadsAsTheAppAccount) {
  QTemporaryDir dir;
  const QString good = WriteSqlFile(dir, "good.sql", QString::fromUtf8(
      "CREATE TABLE loaded (`index` INT AUTO_INCREMENT PRIMARY KEY, `phrase` TEXT);\n"
      "INSERT INTO loaded (`phrase`) VALUES ('ĀčĒģŠū'), ('it''s');\n"));
  // The file creates its table without IF NOT EXISTS, so a table left by an earlier run would make
  // the load fail.
  Exec(db, "DROP TABLE IF EXISTS loaded");
  const DbServer::DbResult loaded = DbServer::RunClientSqlFile(good, TestDb::Get().Password());
  ASSERT_TRUE(loaded.ok) << Text(loaded.errorText);
  EXPECT_EQ(loaded.exitCode, 0);
  // The file names no database, so finding the rows through db shows that the client was already
  // working in the application's one. The letters also show that the file was read as UTF-8.
  QSqlQuery query = Exec(db, "SELECT `phrase` FROM loaded ORDER BY `index`");
  ASSERT_TRUE(query.next());
  EXPECT_EQ(query.value(0).toString(), QString::fromUtf8("ĀčĒģŠū"));
  ASSERT_TRUE(query.next());
  EXPECT_EQ(query.value(0).toString(), "it's");

  const QString broken = WriteSqlFile(dir, "broken.sql", "INSERT INTO no_such_table VALUES (1);\n");
  struct Case {
    const char* name;
    QString file;
    QString password;
  };
  // The three failures arise at different points: in the SQL, at login, and before there is a file
  // to read. A caller must see the same signs for each: ok false, an exit code other than zero and
  // a text.
  const Case failures[]{
      {"statement fails", broken, TestDb::Get().Password()},
      {"wrong password", good, "not-the-password"},
      {"missing file", dir.filePath("missing.sql"), TestDb::Get().Password()},
  };
  for (const Case& c : failures) {
    const DbServer::DbResult result = DbServer::RunClientSqlFile(c.file, c.password);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_NE(result.exitCode, 0) << c.name;
    EXPECT_FALSE(result.errorText.isEmpty()) << c.name;
    // The explanation may repeat what the client said, but must not contain the password that was
    // passed in.
    EXPECT_FALSE(result.errorText.contains(c.password)) << c.name;
  }
}

TEST_F(DbServerTest, PasswordsOfAnyCharactersWork) {
  const QString fixturePassword = TestDb::Get().Password();
  QTemporaryDir dir;
  // This statement needs no table and no special right, so its success depends on the login alone.
  const QString sql = WriteSqlFile(dir, "whoami.sql", "SELECT CURRENT_USER();\n");
  // Characters with a meaning in SQL strings or option files: a backslash at the end can escape a
  // closing quote, "#" and ";" can start a comment, outer blanks can be trimmed, and a line break
  // can end the setting.
  const QStringList passwords{
      "it's",
      "back\\slash\\",
      "\"quoted\" #hash ;semi",
      QString::fromUtf8(" Ābols ž "),
      "line\nbreak",
  };
  for (const QString& password : passwords) {
    // The account exists already, so the call has to change its password. The new one is then used
    // on two roads, the command line client and the Qt driver, which take it in different ways.
    const DbServer::DbResult created = DbServer::CreateAppAccount(password);
    EXPECT_TRUE(created.ok) << Text(created.errorText);
    const DbServer::DbResult loaded = DbServer::RunClientSqlFile(sql, password);
    EXPECT_TRUE(loaded.ok) << Text(password) << ": " << Text(loaded.errorText);
    QSqlDatabase other = DbServer::OpenAppConnection("odd_password", TestDb::Get().Port(), password);
    EXPECT_TRUE(other.isOpen()) << Text(password) << ": " << Text(other.lastError().text());
    other.close();
  }
  // The loop uses EXPECT so that this line is reached even after a failure. Without it the account
  // would keep the last odd password, and logins with the fixture's password would be refused.
  ASSERT_TRUE(DbServer::CreateAppAccount(fixturePassword).ok);
  QSqlDatabase::removeDatabase("odd_password");
  EXPECT_FALSE(DbServer::CreateAppAccount("").ok);
}

TEST_F(DbServerTest, ShutdownThenEnsureRunningBringsTheServerBack) {
  CreatePhraseTable(db, "survivor");
  Exec(db, "INSERT INTO survivor (`user`, `phrase`) VALUES (?, ?)", {"nick", "kept"});
  // Closed before the server stops, because the connection would not outlive it; db is opened
  // again further down.
  db.close();

  const DbServer::DbResult stopped = DbServer::Shutdown();
  ASSERT_TRUE(stopped.ok) << Text(stopped.errorText);
  EXPECT_FALSE(DbServer::IsAnswering());
  EXPECT_FALSE(DbServer::Shutdown(5000).ok);  // nothing left to stop

  const DbServer::DbResult started = DbServer::EnsureRunning();
  ASSERT_TRUE(started.ok) << Text(started.errorText);
  EXPECT_TRUE(DbServer::IsAnswering());

  // A second call finds the server answering and leaves it alone. The server takes its port before
  // it writes its pid file.
  QFile pidFile(Paths::DbPidFile());
  ASSERT_TRUE(ProcessEventsUntil([&] { return pidFile.size() > 0; }));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const QByteArray pid = pidFile.readAll();
  // QFile refuses to open a file that is already open, so it is closed before the second reading.
  pidFile.close();
  EXPECT_TRUE(DbServer::EnsureRunning().ok);
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  // A new server process would have written another number, so equal contents mean that the second
  // call started nothing.
  EXPECT_EQ(pidFile.readAll(), pid);

  db = TestDb::Get().Open();
  ASSERT_TRUE(db.isOpen()) << Text(db.lastError().text());
  QSqlQuery query = Exec(db, "SELECT `phrase` FROM survivor WHERE `user` = ?", {"nick"});
  ASSERT_TRUE(query.next());
  EXPECT_EQ(query.value(0).toString(), "kept");

  // The started server syncs its log once a second rather than at every write; its configuration
  // file alone would not make it.
  QSqlQuery mode = Exec(db, "SELECT @@GLOBAL.aria_group_commit, @@GLOBAL.aria_group_commit_interval");
  ASSERT_TRUE(mode.next());
  EXPECT_EQ(mode.value(0).toString(), "soft");
  // The interval is in microseconds, so 1000000 is one second.
  EXPECT_EQ(mode.value(1).toLongLong(), 1000000);
}

// What the server keeps (the brain's files, its error log, its settings) only its owner can read.
TEST_F(DbServerTest, TheServersFilesAreTheOwnersAlone) {
  // Offending paths are gathered and reported together, so one run names all of them.
  QStringList open;
  int files = 0;
  QDirIterator it(Paths::MySqlDir(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    // For a link, QFileInfo gives the permissions of its target, which may lie outside this
    // folder. Sockets are left out by their name.
    if (entry.isSymLink() || entry.fileName().endsWith(".sock")) continue;
    if (entry.isFile()) ++files;
    if (!OwnersAlone(entry)) open << entry.filePath();
  }
  // Guards against an empty walk: with a wrong folder nothing would be found, and the check below
  // would pass without testing a thing.
  EXPECT_GT(files, 10);
  EXPECT_TRUE(open.isEmpty()) << Text(open.join('\n'));
}

// Setting up the server, apart from the running one.
struct DbConfigTest : ::testing::Test {
  QByteArray savedPort = qgetenv("MERIDANE_DB_PORT");
  void TearDown() override {
    qputenv("MERIDANE_DB_PORT", savedPort);
    // The tests set folders that are deleted when they end, so Paths must not go on pointing
    // there.
    Paths::SetProgramFolder({});
  }
};

TEST_F(DbConfigTest, PortComesFromTheEnvironmentOnlyWhenItIsAPort) {
  // Blanks around a number are accepted. Text that is not a number, zero, negative values and
  // those above 65535 all give the default, 3307.
  const QList<QPair<QByteArray, int>> cases{
      {"", 3307}, {"4406", 4406}, {"  4406 ", 4406}, {"abc", 3307}, {"0", 3307}, {"70000", 3307}, {"-5", 3307},
  };
  for (const auto& [value, expected] : cases) {
    qputenv("MERIDANE_DB_PORT", value);
    EXPECT_EQ(DbServer::DefaultPort(), expected) << value.constData();
  }
}

TEST_F(DbConfigTest, ToolsReadBackTheFolderWhateverItsName) {
  // This MariaDB tool reads option files by the server's own rules, so it shows what the server
  // would make of the quoting. ConfiguredPort alone would show only that the program understands
  // its own file.
  const QString printDefaults = QStandardPaths::findExecutable("my_print_defaults");
  if (printDefaults.isEmpty()) GTEST_SKIP() << "my_print_defaults is not installed";
  QTemporaryDir dir;
  for (const QString& name : {QString("plain"), QString("with blank"), QString("odd #;'\"\\ name")}) {
    const QString folder = dir.filePath(name);
    Paths::SetProgramFolder(folder);
    // The test does not create the folder, so WriteConfig has to.
    ASSERT_TRUE(DbServer::WriteConfig(4407).ok);
    EXPECT_EQ(DbServer::ConfiguredPort(), 4407);
    QProcess tool;
    // With --defaults-file the tool leaves out the system's own option files, and "mysqld" picks
    // the group whose settings it prints.
    tool.start(printDefaults, {"--defaults-file=" + Paths::MyCnf(), "mysqld"});
    ASSERT_TRUE(tool.waitForFinished());
    const QStringList options = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
    EXPECT_TRUE(options.contains("--datadir=" + Paths::MySqlDataDir())) << Text(name);
    EXPECT_TRUE(options.contains("--tmpdir=" + Paths::DbTmpDir())) << Text(name);
    EXPECT_TRUE(options.contains("--pid-file=" + Paths::DbPidFile())) << Text(name);
    EXPECT_TRUE(options.contains("--port=4407")) << Text(name);
  }
}

TEST_F(DbConfigTest, NoConfigMeansNoPortAndNoServer) {
  QTemporaryDir dir;
  Paths::SetProgramFolder(dir.path());
  // Zero stands for no configured port.
  EXPECT_EQ(DbServer::ConfiguredPort(), 0);
  EXPECT_FALSE(DbServer::IsAnswering());
  EXPECT_FALSE(DbServer::StartDetached().ok);
  EXPECT_FALSE(DbServer::OpenAppConnection("no_port", 0, "x").isOpen());
  // The connection returned above was a temporary, gone at the end of its statement, so the name
  // can be removed without a copy in use.
  QSqlDatabase::removeDatabase("no_port");
}

// A server that cannot start is explained by what it wrote this time, never by the lines of an
// earlier start that went well.
TEST_F(DbConfigTest, AServerThatDidNotStartIsReportedWithThisStartsLinesOnly) {
  QTemporaryDir dir;
  Paths::SetProgramFolder(dir.path());
  // A free port makes sure that the start fails for want of a data folder and not because another
  // server holds the port.
  ASSERT_TRUE(DbServer::WriteConfig(FixtureSupport::FreeLoopbackPort()).ok);
  // No data folder: the server gives up at once.
  QFile log(Paths::DbErrorLog());
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write("2024-05-10  9:30:00 0 [Note] /usr/sbin/mariadbd: ready for connections.\n"
            "2024-05-10  9:31:00 0 [Note] /usr/sbin/mariadbd: Normal shutdown\n");
  log.close();
  const DbServer::DbResult started = DbServer::EnsureRunning(20000);
  EXPECT_FALSE(started.ok);
  EXPECT_TRUE(started.errorText.startsWith("The database server did not start.")) << Text(started.errorText);
  // The path of the missing data folder comes from the failed start itself, so its presence shows
  // that the new lines were picked up.
  EXPECT_TRUE(started.errorText.contains(Paths::MySqlDataDir())) << Text(started.errorText);
  EXPECT_FALSE(started.errorText.contains("ready for connections")) << Text(started.errorText);
  EXPECT_FALSE(started.errorText.contains("Normal shutdown")) << Text(started.errorText);
  // The test created this log with ordinary permissions, so the start has to narrow those of an
  // existing file too.
  EXPECT_TRUE(OwnersAlone(QFileInfo(Paths::DbErrorLog())));
}

}  // namespace
