// The whole program, headless, from a fresh program folder: the first start installs its private
// database server and checks the brain; the next start goes online by itself on a real ngircd,
// joins its channels, answers a private message from what it was taught, and quits IRC when it is
// told to end.

#include "fixtures/fixture_support.h"
#include "fixtures/meridane_run.h"
#include "irc/irc_link_fixture.h"
#include "platform/db_server.h"
#include "platform/program_folder.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kBotNick = "TelvE2E";
constexpr int kInstallWaitMs = 180000;

using ProgramRun::ReadLines;
using ProgramRun::SetOptions;

// A line the watcher saw from the bot: its command and its last parameter (or target).
bool FromBot(const QByteArray& line, const QByteArray& command, const QByteArray& ending = {}) {
  const QList<QByteArray> words = line.split(' ');
  return line.startsWith(QByteArray(":") + kBotNick + "!") && words.value(1) == command &&
         (ending.isEmpty() || line.endsWith(ending));
}

// The watcher's wait, stretched over the program's own start-up.
std::optional<QByteArray> WaitForBot(ObserverClient& watcher, MeridaneProcess& program,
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
    MeridaneProcess program(home, dbPort);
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
  MeridaneProcess program(home, dbPort);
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
