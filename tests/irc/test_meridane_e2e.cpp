// The whole program, headless, from a fresh program folder: the first start installs its private
// database server and checks the brain; the next start goes online by itself on a real ngircd,
// joins its channels, answers a private message from what it was taught, and quits IRC when it is
// told to end.

#include "fixtures/fixture_support.h"
#include "irc/irc_link_fixture.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

#include <gtest/gtest.h>

namespace {

constexpr const char* kBotNick = "TelvE2E";
constexpr int kInstallWaitMs = 180000;

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) line.remove('\r');
  return lines;
}

bool WriteLines(const QString& path, const QStringList& lines) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write((lines.join('\n') + '\n').toUtf8());
  return true;
}

// Options.ini with some lines replaced (line number -> text).
bool SetOptions(const QString& home, const QMap<int, QString>& changes) {
  const QString path = home + "/Main/Options.ini";
  QStringList lines = ReadLines(path);
  if (lines.size() != 100) return false;
  for (auto it = changes.begin(); it != changes.end(); ++it) lines[it.key() - 1] = it.value();
  return WriteLines(path, lines);
}

// A program folder under /tmp made from what the build ships beside the programs, the programs
// themselves left out. Whatever the test leaves running there is stopped, and the folder removed.
class ProgramHome {
 public:
  ProgramHome() {
    root_ = FixtureSupport::MakeOwnedFolder("mrdn-e2e-");
    home_ = root_ + "/home";
    const QDir shipped(QStringLiteral(MERIDANE_PROGRAM_DIR));
    QDirIterator files(shipped.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file = files.next();
      const QString relative = shipped.relativeFilePath(file);
      if (!relative.contains('/')) continue;  // the three programs
      QDir().mkpath(QFileInfo(home_ + '/' + relative).absolutePath());
      QFile::copy(file, home_ + '/' + relative);
    }
  }
  ~ProgramHome() {
    Paths::SetProgramFolder(home_);
    if (DbServer::IsAnswering()) DbServer::Shutdown(30000);
    Paths::SetProgramFolder({});
    FixtureSupport::StopProcessesAndRemove(root_);
  }
  const QString& Path() const { return home_; }
  QString Config() const { return root_ + "/config"; }

 private:
  QString root_;
  QString home_;
};

// The program running headless in its program folder, its standard error kept.
class Meridane {
 public:
  Meridane(const ProgramHome& home, int dbPort) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MERIDANE_UNATTENDED", "1");
    env.insert("MERIDANE_HOME", home.Path());
    env.insert("MERIDANE_DB_PORT", QString::number(dbPort));
    env.insert("MERIDANE_TIME_SCALE", "0.01");
    env.insert("XDG_CONFIG_HOME", home.Config());
    process_.setProcessEnvironment(env);
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { errors_ += QString::fromUtf8(process_.readAllStandardError()); });
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { printed_ += QString::fromUtf8(process_.readAllStandardOutput()); });
    process_.start(QStringLiteral(MERIDANE_PROGRAM_DIR "/Meridane"), {});
    if (process_.waitForStarted(10000)) FixtureSupport::WatchPid(process_.processId());
  }
  ~Meridane() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }

  bool Running() const { return process_.state() == QProcess::Running; }
  const QString& Errors() const { return errors_; }
  bool Said(const QString& text) const { return errors_.contains(text); }
  // Standard output: the console's log lines, since no display is there to show them.
  const QString& Printed() const { return printed_; }

  // SIGTERM, as the session's end sends it; true when the program then ended with status 0.
  bool Terminate() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    const bool ended = WaitUntil([this] { return !Running(); }, 60000);
    FixtureSupport::UnwatchPid(process_.processId());
    return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }

  // Runs events (the program's output arrives through them) until done or the program ended.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
      if (process_.state() == QProcess::NotRunning) {
        errors_ += QString::fromUtf8(process_.readAllStandardError());
        return done();
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      process_.waitForReadyRead(20);
    }
    return done();
  }

 private:
  QProcess process_;
  QString errors_;
  QString printed_;
};

// A line the watcher saw from the bot: its command and its last parameter (or target).
bool FromBot(const QByteArray& line, const QByteArray& command, const QByteArray& ending = {}) {
  const QList<QByteArray> words = line.split(' ');
  return line.startsWith(QByteArray(":") + kBotNick + "!") && words.value(1) == command &&
         (ending.isEmpty() || line.endsWith(ending));
}

// The watcher's wait, stretched over the program's own start-up.
std::optional<QByteArray> WaitForBot(ObserverClient& watcher, Meridane& program,
                                     const std::function<bool(const QByteArray&)>& wanted) {
  for (int round = 0; round < 6 && program.Running(); ++round) {
    if (auto line = watcher.WaitFor(wanted)) return line;
  }
  return std::nullopt;
}

TEST(MeridaneEndToEnd, InstallsItsServerThenGoesOnlineAnswersAndQuits) {
  TestIrcServer irc;
  ASSERT_TRUE(irc.Start()) << irc.Error().toStdString();
  ProgramHome home;
  const int dbPort = FixtureSupport::FreeLoopbackPort();
  ASSERT_EQ(ReadLines(home.Path() + "/MySQL/Setup.dat").value(0), "MySQLZD SERVICE STATUSS = DEACTIVATED");
  const QMap<int, QString> ircSettings{{1, "127.0.0.1"}, {2, kBotNick}, {3, "#home"},
                                       {4, QString::number(irc.Port())}, {23, "0"}};
  ASSERT_TRUE(SetOptions(home.Path(), ircSettings));

  {
    SCOPED_TRACE("first start: the private server, the brain check, the language selection");
    Meridane program(home, dbPort);
    ASSERT_TRUE(program.WaitUntil(
        [&] { return program.Said("DIALOG: Select Language Mode: English Language Mode"); }, kInstallWaitMs))
        << program.Errors().toStdString();
    EXPECT_TRUE(program.Said("DIALOG: T.E.L.V™: Welcome T.E.L.V™ User!"));
    EXPECT_TRUE(program.Said("DIALOG: T.E.L.V™: This is the first program startup, so automatic database "
                             "check will be performed."));
    EXPECT_FALSE(program.Said("Database repair failed!")) << program.Errors().toStdString();
    EXPECT_EQ(ReadLines(home.Path() + "/MySQL/Setup.dat"),
              (QStringList{"MySQLZD SERVICE STATUSS = ACTIVATED", "SOFTWARE FIRST RUN = FALSE"}));
    EXPECT_TRUE(program.Terminate()) << program.Errors().toStdString();
  }

  // The server stays up like a service; the owner's channels go in beside the default one.
  Paths::SetProgramFolder(home.Path());
  ASSERT_TRUE(DbServer::IsAnswering());
  const DbServer::DbResult channels =
      DbServer::RunAdminSql("INSERT INTO telv.system_channels (channel) VALUES ('#other'), ('#third');");
  ASSERT_TRUE(channels.ok) << channels.errorText.toStdString();
  // A taught response to "hi", in its stored forms, whichever table the phrase is classed into.
  for (const char* table : {"interface_s", "interface_q"}) {
    const DbServer::DbResult taught = DbServer::RunAdminSql(
        QStringLiteral("INSERT INTO telv.%1 (personality, daylight_time, category, question, answer, owner, "
                       "date_learned, time_learned) VALUES ('Normal', 'Morning', 'DEFAULT', '%HI%', "
                       "' HELLO , HOW ARE YOU ? ', 'watcher', '2024.05.10', '09:30:00');")
            .arg(QLatin1String(table)));
    ASSERT_TRUE(taught.ok) << taught.errorText.toStdString();
  }
  Paths::SetProgramFolder({});

  ObserverClient watcher;
  ASSERT_TRUE(watcher.Connect(irc.Host(), irc.Port(), "watcher"));
  watcher.Send("JOIN #home,#other,#third");
  ASSERT_TRUE(watcher.Sync("joined"));
  QMap<int, QString> autostart = ircSettings;
  autostart.insert(26, "1");  // "Automatic T.E.L.V™ Startup"
  autostart.insert(48, "1");  // "Enable Autohide On Autostart": no tray here, so only minimised
  autostart.insert(40, "0");  // "Use Dialog Intro For New Users": the first answer is the taught one
  autostart.insert(5, "boss");  // the owner's nick
  ASSERT_TRUE(SetOptions(home.Path(), autostart));

  SCOPED_TRACE("next start: online by itself");
  Meridane program(home, dbPort);
  ASSERT_TRUE(WaitForBot(watcher, program, [](const QByteArray& l) { return FromBot(l, "JOIN", "#home"); }))
      << program.Errors().toStdString();
  for (const QByteArray channel : {"#other", "#third"}) {
    const auto joined = [&](const QByteArray& l) { return FromBot(l, "JOIN", channel); };
    EXPECT_TRUE(WaitForBot(watcher, program, joined)) << channel.constData();
  }

  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  const std::optional<QByteArray> answer = WaitForBot(watcher, program, [](const QByteArray& l) {
    return FromBot(l, "PRIVMSG") && l.split(' ').value(2) == "watcher";
  });
  ASSERT_TRUE(answer.has_value()) << program.Errors().toStdString();
  EXPECT_TRUE(answer->endsWith(" :Hello, how are you?")) << answer->constData();

  // Headless, the console's lines reach standard output, the owner's activation code among them;
  // sent from the owner's nick it makes that host the owner's.
  const QString reminder = QStringLiteral("A.I. > Please activate your T.E.L.V™ online owner status as soon as "
                                          "possible! To do this, send the program a private message from your "
                                          "nick that says only your activation code: ");
  ASSERT_TRUE(program.WaitUntil([&] { return program.Printed().contains(reminder); }, 10000))
      << program.Printed().toStdString();
  EXPECT_TRUE(program.Printed().contains("A.I. > NLP finished.\n"));
  const qsizetype codeAt = program.Printed().indexOf(reminder) + reminder.size();
  const QString code = program.Printed().mid(codeAt, program.Printed().indexOf('\n', codeAt) - codeAt);
  ObserverClient boss;
  ASSERT_TRUE(boss.Connect(irc.Host(), irc.Port(), "boss"));
  boss.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + code.toUtf8());
  EXPECT_TRUE(WaitForBot(boss, program, [](const QByteArray& l) {
    return FromBot(l, "NOTICE", " :Your primary T.E.L.V™ online owner status is now activated!");
  })) << code.toStdString();

  ASSERT_TRUE(program.Terminate()) << program.Errors().toStdString();
  EXPECT_TRUE(watcher.WaitFor([](const QByteArray& l) { return FromBot(l, "QUIT"); }));
}

}  // namespace
