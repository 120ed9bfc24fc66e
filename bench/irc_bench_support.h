#pragma once
// What the IRC benchmarks share: users on a real ngircd who note when the bot's lines reach them,
// and the bot itself, in process with its private server, online and joined to #home at real speed.

#include "core/core.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "irc/irc_connection.h"
#include "irc/irc_events.h"
#include "irc/irc_supervision.h"
#include "platform/irc/irc_client.h"
#include "platform/time_source.h"
#include "tests/fixtures/event_wait.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/irc_user.h"
#include "tests/fixtures/mariadb_fixture.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace IrcBench {

inline const QByteArray kBot = "MeridaneBOT";

inline QList<QByteArray> Topics() {
  return QByteArray("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIETT KILO LIMA MIKE "
                    "NOVEMBER OSCAR PAPA QUEBEC ROMEO SIERRA TANGO")
      .split(' ');
}

// A user on the server who notes when each of the bot's messages reached him.
class User : public TestIrcUser {
 public:
  void SetClock(const QElapsedTimer* clock) { clock_ = clock; }
  // When each of the bot's messages to this user arrived, in ms on the clock.
  std::vector<qint64> Answers() const {
    std::vector<qint64> at;
    for (const Line& line : Lines())
      if (FromBotTo(line, Nick())) at.push_back(line.atMs - clock_->msecsSinceReference());
    return at;
  }
  // The bot's messages to the target: this user, or a channel he is on.
  int MessagesTo(const QString& target) const {
    return int(std::count_if(Lines().begin(), Lines().end(), [&](const Line& l) { return FromBotTo(l, target); }));
  }
  int Versions() const {
    return int(std::count_if(Lines().begin(), Lines().end(), [](const Line& l) {
      return l.text.startsWith(":" + kBot + "!") && l.text.contains("\x01VERSION ");
    }));
  }

 private:
  static bool FromBotTo(const Line& line, const QString& target) {
    const IrcMessage& m = line.message;
    return m.nick == QLatin1String(kBot) && m.command == "PRIVMSG" && m.Param(0) == target;
  }

  const QElapsedTimer* clock_ = nullptr;
};

// Hands the bot its IRC client and the handlers that take it online and answer on it, pointed at
// the bench's server, nick and channel. The dialogue's own timer is left to the caller.
inline void WireBot(Core& core, IrcClient& client, const TestIrcServer& irc, const QString& nick,
                    const QString& channel) {
  core.timers.Configure(false);
  core.irc = &client;
  InstallIrcConnectionHandlers(core);
  InstallIrcEventHandlers(core);
  FillIrcSeams(core);
  InstallMultiLineAnsweringHandlers(core);
  core.settings.SetBox("CheckBox23", false);  // no dialogue intro for a new user
  core.settings.SetText("iserver", irc.Host());
  core.settings.SetText("iport", QString::number(irc.Port()));
  core.settings.SetText("inickname", nick);
  core.settings.SetText("ichannel", channel);
  core.settings.SetText("nsidentify", "");
}

inline bool Prepare(Core& core, IrcClient& client, TestIrcServer& irc) {
  TestDb& db = TestDb::Get();
  if (!db.IsReady()) {
    std::fprintf(stderr, "%s\n", qPrintable(db.StartError()));
    return false;
  }
  db.UseProgramFolder();
  const DbServer::DbResult loaded = db.LoadSqlFiles({"schema.sql", "system_messages.sql"});
  if (!loaded.ok || !irc.Start()) {
    std::fprintf(stderr, "%s%s\n", qPrintable(loaded.errorText), qPrintable(irc.Error()));
    return false;
  }
  core.db.SetDatabase(db.Open("core"));
  core.DbReady = true;
  // The taught row is for the morning and a speaker of normal mood, as every speaker starts.
  TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
  QSqlQuery teach(db.Open("bench"));
  teach.prepare("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
                "VALUES ('Normal', 'Morning', 'DEFAULT', ?, ?, 'TEACHER')");
  teach.addBindValue("%HI%");
  teach.addBindValue(" HELLO , HOW ARE YOU ? ");
  teach.exec();
  // Questions with answers of their own: a user's answer is queued once while it waits.
  for (const QByteArray& topic : Topics()) {
    teach.addBindValue("%" + topic + "%");
    teach.addBindValue(" ANSWER " + topic + " ");
    teach.exec();
  }
  WireBot(core, client, irc, QString::fromLatin1(kBot), "#home");
  InstallDialogueDriverHandlers(core);
  ConnectToServer(core, true);
  return ProcessEventsUntil([&] { return core.log.Lines().contains("A.I. > Channel: #home joined."); },
                            30000);
}

// Undoes Prepare: the dialogue stops, the bot leaves, and the core lets go of the client and the brain.
inline void Release(Core& core, IrcClient& client) {
  core.timers.NLPtimer.stop();
  client.Disconnect();
  core.irc = nullptr;
  core.db.SetDatabase(QSqlDatabase());
}

}  // namespace IrcBench
