// The first start installs the database service in its program folder, end to end: my.cnf, the
// service scripts, the hidden install run, the account, the brain, and MySQL/Setup.dat.

#include "brain_test_support.h"

#include "console/db_link.h"
#include "console/main_block.h"
#include "console/service_installer.h"
#include "console/service_scripts.h"
#include "console/setup_file.h"
#include "core/db_account.h"
#include "fixtures/fixture_support.h"
#include "fixtures/test_dialogs.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "platform/query_component.h"
#include "platform/time_source.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Takes the console's start through a real database installation in a scratch folder, then checks
// the dialogs, Setup.dat, my.cnf, the scripts and the tables it leaves. The fixture points the
// process-wide Paths at that folder, and the helpers read and write through Paths, so the folder
// has to be set before they are called. The long test is one story in four blocks: two
// installations fail, the third succeeds in the same folder, and a last start finds the service
// installed but stopped. Each block needs the state left by the one before. The two shorter tests
// work with Setup.dat alone and need no server.
QString ReadText(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

// The parent folders are made first because opening a QFile for writing does not create them. A
// failed ASSERT here leaves only this helper; the calling test goes on, marked as failed.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The mask keeps the permission bits and drops the file type. A file that cannot be examined gives
// 0, which never equals the 0700 expected of the scripts.
unsigned Mode(const QString& path) {
  struct stat info {};
  return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// A program folder of its own under /tmp, with a blank in its path as under "Program Files"; the
// server it gets is stopped and the folder removed however the test ends.
class ProgramFolder {
 public:
  ProgramFolder() {
    root_ = FixtureSupport::MakeOwnedFolder("mrdn-inst-");
    path_ = root_ + "/T E L V";
    QDir().mkpath(path_);
    previousPort_ = qgetenv("MERIDANE_DB_PORT");
    Paths::SetProgramFolder(path_);
    BrainTest::UseTestSecretKey();
    TimeSource::SetScale(0.001);
  }
  // The server is asked to stop while the program folder and the port variable are still the
  // test's own. Only then are the process-wide settings put back, so that the next test does not
  // inherit them.
  ~ProgramFolder() {
    Paths::SetProgramFolder(path_);
    if (DbServer::IsAnswering()) DbServer::Shutdown(30000);
    // Qt keeps connections in a registry for the whole process, so one left under this name would
    // still be there for the next test.
    QSqlDatabase::removeDatabase(DbLink::kConnectionName);
    Paths::SetProgramFolder({});
    FixtureSupport::StopProcessesAndRemove(root_);
    qputenv("MERIDANE_DB_PORT", previousPort_);
    TimeSource::SetScale(0);
  }
  const QString& Path() const { return path_; }

 private:
  QString root_;
  QString path_;
  QByteArray previousPort_;
};

// Only the schema comes from the caller, so that a test can pass a damaged one; the other three
// files are the shipped ones.
void ShipSqlFiles(const QString& schemaText) {
  const QString shipped = QStringLiteral(MERIDANE_PROGRAM_DIR "/MySQL/Bin/");
  WriteBytes(Paths::SchemaSql(), schemaText.toUtf8());
  WriteBytes(Paths::SystemMessagesSql(), ReadText(shipped + "system_messages.sql").toUtf8());
  WriteBytes(Paths::SystemCommandsSql(), ReadText(shipped + "system_commands.sql").toUtf8());
  WriteBytes(Paths::SystemParametersSql(), ReadText(shipped + "system_parameters.sql").toUtf8());
}

QString ShippedSchema() { return ReadText(QStringLiteral(MERIDANE_PROGRAM_DIR "/MySQL/Bin/schema.sql")); }

// Splitting keeps what follows the last line feed, so a file of two ended lines gives three
// entries, the last one empty.
QStringList SetupLines() { return ReadText(Paths::SetupDat()).split('\n'); }

// The scripts are the owner's only, and none holds the account's password.
void ExpectScriptsKeepNoPassword() {
  const QString password = DbAccount::Password();
  // An empty string is contained in every text, so without a password the search in the loop would
  // say nothing about the scripts.
  ASSERT_FALSE(password.isEmpty());
  for (const QString& name : ServiceScripts::Names()) {
    const QString script = Paths::DbScript(name);
    EXPECT_EQ(Mode(script), 0700u) << name.toStdString();
    EXPECT_FALSE(ReadText(script).contains(password)) << name.toStdString();
  }
  // MySQL clients take a password from this variable, so an installation must not leave it set in
  // the program's own environment.
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("MYSQL_PWD"));
}

TEST(ServiceInstaller, FirstStartInstallsOnlyWhenTheServiceReallyWorks) {
  ProgramFolder folder;
  const int port = FixtureSupport::FreeLoopbackPort();
  // All four blocks use this one port, and my.cnf is checked against it.
  qputenv("MERIDANE_DB_PORT", QByteArray::number(port));
  ShipSqlFiles(ShippedSchema());
  // As another editor may have saved it: a byte-order mark, CRLF and trailing blanks.
  WriteBytes(Paths::SetupDat(), "\xEF\xBB\xBFMySQLZD SERVICE STATUSS = DEACTIVATED \t\r\nSOFTWARE FIRST RUN = FALSE\r\n");

  {
    SCOPED_TRACE("the port is taken");
    QTcpServer squatter;
    // The listener holds the port until its destructor runs at the end of this block, which frees
    // it for the next one.
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(port)));
    // A server of an earlier installation went well; its lines say nothing about this start.
    WriteBytes(Paths::DbErrorLog(), "2024-05-10  9:30:00 0 [Note] /usr/sbin/mariadbd: ready for connections.\n");
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    // The start returns true even though the installation failed; the failure shows in the second
    // dialog and in Setup.dat.
    EXPECT_TRUE(ConsoleMainBlock());
    ASSERT_EQ(dialogs.Texts().size(), 2) << dialogs.Texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.Texts().at(0), ServiceInstaller::kWelcomeText);
    EXPECT_TRUE(dialogs.Texts().at(1).startsWith(ServiceInstaller::kInstallErrorText + "\n"));
    EXPECT_TRUE(dialogs.Texts().at(1).contains("did not start")) << dialogs.Texts().at(1).toStdString();
    EXPECT_FALSE(dialogs.Texts().at(1).contains("ready for connections")) << dialogs.Texts().at(1).toStdString();
    EXPECT_TRUE(dialogs.Texts().at(1).contains("[ERROR]")) << dialogs.Texts().at(1).toStdString();
    EXPECT_EQ(dialogs.boxes.at(1).icon, Dialogs::Icon::Error);
    EXPECT_EQ(SetupFile::ReadLine(1), SetupFile::kServiceDeactivated);
    ExpectScriptsKeepNoPassword();
    const QString config = ReadText(Paths::MyCnf());
    EXPECT_TRUE(config.contains("port = " + QString::number(port) + "\n"));
    EXPECT_TRUE(config.contains("bind-address=127.0.0.1\n"));
    // my.cnf holds the path as it is; the scripts quote it.
    EXPECT_TRUE(config.contains("datadir = " + folder.Path() + "/MySQL/Data\n"));
    EXPECT_TRUE(ReadText(Paths::DbScript("install_telv")).contains("CNF='" + folder.Path() + "/MySQL/Bin/my.cnf'"));
  }
  {
    SCOPED_TRACE("the brain cannot be reached with the account");
    QString schema = ShippedSchema();
    // The class [^;] also matches line breaks, so the whole statement goes, up to its first
    // semicolon, and the rest of the schema stays.
    schema.remove(QRegularExpression("CREATE TABLE IF NOT EXISTS `system_channels` \\([^;]*;"));
    // If the pattern no longer matched, the schema would be complete and this block would no
    // longer test a missing table.
    ASSERT_NE(schema, ShippedSchema());
    ShipSqlFiles(schema);
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    EXPECT_TRUE(ConsoleMainBlock());
    ASSERT_EQ(dialogs.Texts().size(), 2) << dialogs.Texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogs.Texts().at(1).startsWith(ServiceInstaller::kInstallErrorText + "\n"));
    EXPECT_TRUE(dialogs.Texts().at(1).contains("system_channels")) << dialogs.Texts().at(1).toStdString();
    EXPECT_EQ(SetupFile::ReadLine(1), SetupFile::kServiceDeactivated);
  }
  {
    SCOPED_TRACE("the next start tries again and succeeds");
    ShipSqlFiles(ShippedSchema());
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    EXPECT_TRUE(ConsoleMainBlock());
    EXPECT_EQ(dialogs.Texts(), QStringList{ServiceInstaller::kWelcomeText});
    EXPECT_EQ(SetupLines(), (QStringList{SetupFile::kServiceActivated, SetupFile::kFirstRunTrue, ""}));
    ExpectScriptsKeepNoPassword();

    QSqlDatabase brain = DbServer::OpenAppConnection("installed", port, DbAccount::Password());
    ASSERT_TRUE(brain.isOpen());
    EXPECT_EQ(BrainTest::RowCount(brain, "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'telv'"), 27);
    // The shipped messages went in once, although two runs loaded them.
    EXPECT_GT(BrainTest::RowCount(brain, "SELECT COUNT(*) FROM system_messages"), 92 * 4);
    // The inner query lists each pair of event and text that occurs more than once; the outer one
    // counts those pairs, so 0 means no duplicates.
    EXPECT_EQ(BrainTest::RowCount(brain, "SELECT COUNT(*) FROM (SELECT event_name, event_message FROM system_messages "
                                         "GROUP BY event_name, event_message HAVING COUNT(*) > 1) AS twice"),
              0);
    // So did the shipped system commands and parameters.
    EXPECT_EQ(BrainTest::RowCount(brain, "SELECT COUNT(*) FROM system_commands WHERE command = 'XXSTOPMASYY'"), 1);
    EXPECT_EQ(BrainTest::RowCount(brain, "SELECT COUNT(*) FROM system_parameters WHERE parameter = 'XXUSERNICKYY'"), 1);
    brain.close();
  }
  // This waits until the block has ended, because Qt warns when a connection is removed while a
  // QSqlDatabase still refers to it.
  QSqlDatabase::removeDatabase("installed");
  {
    SCOPED_TRACE("an installed service is not installed again, and a stopped one is started");
    // With the server down and no longer answering, the answer expected after the start can only
    // come from a server which that start brought up.
    ASSERT_TRUE(DbServer::Shutdown(30000).ok);
    ASSERT_FALSE(DbServer::IsAnswering());
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    EXPECT_TRUE(ConsoleMainBlock());
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    EXPECT_TRUE(DbServer::IsAnswering());
    MySQL mysql;
    DbLink::LinkActions actions;
    actions.hold = [](int) {};
    EXPECT_TRUE(DbLink::CheckLinkAtStartup(mysql, actions));
    mysql.SetDatabase(QSqlDatabase());
  }
}

TEST(ServiceInstaller, AnyOtherFirstLineSkipsTheInstallation) {
  QTemporaryDir home;
  Paths::SetProgramFolder(home.path());
  const QList<QByteArray> lines{
      "MySQLZD SERVICE STATUSS = ACTIVATED",
      "",
      "mysqlzd service statuss = deactivated",
      "MySQLZD SERVICE STATUSS = DEACTIVATED.",
      " MySQLZD SERVICE STATUSS = DEACTIVATED",
  };
  for (const QByteArray& line : lines) {
    WriteBytes(Paths::SetupDat(), line + "\nSOFTWARE FIRST RUN = FALSE\n");
    TestDialogs dialogs{TestDialogs::kDefaultAnswers};
    EXPECT_TRUE(ConsoleMainBlock()) << line.constData();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << line.constData();
    EXPECT_FALSE(QFile::exists(Paths::MyCnf())) << line.constData();
  }
  Paths::SetProgramFolder({});
}

TEST(SetupFile, ReadsALineTheSameWhateverEditorSavedIt) {
  QTemporaryDir home;
  Paths::SetProgramFolder(home.path());
  const QList<QPair<const char*, QByteArray>> files{
      {"LF", "MySQLZD SERVICE STATUSS = DEACTIVATED\nSOFTWARE FIRST RUN = TRUE\n"},
      {"CRLF", "MySQLZD SERVICE STATUSS = DEACTIVATED\r\nSOFTWARE FIRST RUN = TRUE\r\n"},
      {"byte-order mark", "\xEF\xBB\xBFMySQLZD SERVICE STATUSS = DEACTIVATED\nSOFTWARE FIRST RUN = TRUE"},
      {"trailing blanks", "MySQLZD SERVICE STATUSS = DEACTIVATED  \t\nSOFTWARE FIRST RUN = TRUE   \n"},
      {"all at once", "\xEF\xBB\xBFMySQLZD SERVICE STATUSS = DEACTIVATED \r\nSOFTWARE FIRST RUN = TRUE \r\n"},
  };
  for (const auto& [name, bytes] : files) {
    WriteBytes(Paths::SetupDat(), bytes);
    EXPECT_EQ(SetupFile::ReadLine(1), SetupFile::kServiceDeactivated) << name;
    EXPECT_EQ(SetupFile::ReadLine(2), SetupFile::kFirstRunTrue) << name;
    // Reading past the last line of a readable file gives an empty string, whereas a missing file,
    // as below, gives no value at all and an error naming it.
    EXPECT_EQ(SetupFile::ReadLine(3), QString()) << name;
  }
  QFile::remove(Paths::SetupDat());
  QString error;
  EXPECT_FALSE(SetupFile::ReadLine(1, &error).has_value());
  EXPECT_TRUE(error.contains("Setup.dat"));
  Paths::SetProgramFolder({});
}

}  // namespace
