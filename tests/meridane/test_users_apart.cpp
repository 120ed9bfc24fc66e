// Users as the real program serves them when they press it or carry nicks out of the ordinary: a
// user with answers piling up still stops his long answer and runs a command; two nicks too long
// for their user keys keep their own last phrase; a nick whose bytes are no UTF-8 is answered at
// those bytes.
//
// ngircd takes nicks of 31 characters at most and only of the protocol's own characters, so the
// long and the undecodable nicks come through a stand-in server of the test's own: it registers the
// bot, lets it join, relays what the test's users say to it and keeps every line the bot sends.

#include "online_program.h"

#include "platform/db_server.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace {

std::string Text(const QString& text) { return text.toStdString(); }

bool AdminSql(const QString& statement) { return DbServer::RunAdminSql(statement).ok; }

// A server that allows nicks of 64 bytes, any bytes in them, for the one bot that connects.
class StandInIrc {
 public:
  StandInIrc() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      socket_.reset(server_.nextPendingConnection());
      QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] { Read(); });
    });
  }
  quint16 Port() const { return server_.serverPort(); }

  // A private message from a user to the bot.
  void Tell(const QByteArray& from, const QByteArray& text) {
    Send(":" + from + "!user@users.test PRIVMSG " + nick_ + " :" + text);
  }

  // The bot's lines so far, as it sent them.
  const QList<QByteArray>& Heard() const { return heard_; }
  bool Joined() const { return joined_; }
  // The bot's PRIVMSG and NOTICE lines to the target.
  QList<QByteArray> To(const QByteArray& target) const {
    QList<QByteArray> lines;
    for (const QByteArray& line : heard_) {
      const QList<QByteArray> words = line.split(' ');
      if ((words.value(0) == "PRIVMSG" || words.value(0) == "NOTICE") && words.value(1) == target) lines << line;
    }
    return lines;
  }

 private:
  void Send(const QByteArray& line) {
    if (!socket_) return;
    socket_->write(line + "\r\n");
    socket_->flush();
  }
  void Read() {
    buffer_ += socket_->readAll();
    for (qsizetype end; (end = buffer_.indexOf("\r\n")) >= 0;) {
      const QByteArray line = buffer_.left(end);
      buffer_.remove(0, end + 2);
      heard_ << line;
      Answer(line);
    }
  }
  void Answer(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    const QByteArray command = words.value(0).toUpper();
    if (command == "NICK") {
      nick_ = words.value(1);
    } else if (command == "USER") {
      Send(":irc.stand.in 001 " + nick_ + " :Welcome");
      Send(":irc.stand.in 005 " + nick_ + " NICKLEN=64 CASEMAPPING=rfc1459 :are supported by this server");
      Send(":irc.stand.in 422 " + nick_ + " :MOTD File is missing");
    } else if (command == "JOIN") {
      const QByteArray channel = words.value(1);
      Send(":" + nick_ + "!bot@bot.test JOIN :" + channel);
      Send(":irc.stand.in 353 " + nick_ + " = " + channel + " :@" + nick_);
      Send(":irc.stand.in 366 " + nick_ + " " + channel + " :End of NAMES list");
      joined_ = true;
    } else if (command == "PING") {
      Send(":irc.stand.in PONG irc.stand.in " + words.value(1));
    }
  }

  QTcpServer server_;
  std::unique_ptr<QTcpSocket> socket_;
  QByteArray buffer_;
  QByteArray nick_;
  QList<QByteArray> heard_;
  bool joined_ = false;
};

class UsersApartTest : public OnlineProgramTest {
 protected:
  void TearDown() override {
    ProgramRun::SetOptions(Home(), {{4, QString::number(TestIrcServer::Shared().Port())}});
    AdminSql("DELETE FROM telv.interface_s WHERE owner = 'apart'");
    AdminSql("DELETE FROM telv.interface_q WHERE owner = 'apart'");
    OnlineProgramTest::TearDown();
  }

  // The program online on the stand-in server, its channel joined.
  std::unique_ptr<MeridaneProcess> StartOnStandIn(StandInIrc& irc) {
    if (!ProgramRun::SetOptions(Home(), {{4, QString::number(irc.Port())}})) return nullptr;
    std::unique_ptr<MeridaneProcess> program = Start(QStringLiteral("0.01"));
    if (!program->WaitUntil([&] { return irc.Joined(); }, 60000)) {
      ADD_FAILURE() << "the program did not join on the stand-in server: " << Text(program->Errors());
      return nullptr;
    }
    return program;
  }

  // A taught answer of several lines to a word, in whichever table the word is classed into.
  static bool Teach(const QString& word, const QString& answer) {
    for (const char* table : {"interface_s", "interface_q"}) {
      if (!AdminSql(QStringLiteral("INSERT INTO telv.%1 (personality, daylight_time, category, question, answer, "
                                   "owner, date_learned, time_learned) VALUES ('Normal', 'Morning', 'DEFAULT', "
                                   "'%%2%', '%3', 'apart', '2024.05.10', '09:30:00')")
                        .arg(QLatin1String(table), word, answer)))
        return false;
    }
    return true;
  }
};

// A user asks six things whose answers are long: one is being sent, five wait. His next chat line
// is dropped, as the console says; "[STOPMAS]" still stops the answer and "!HELP" still runs.
TEST_F(UsersApartTest, AUserWithFiveInputsWaitingStillStopsHisAnswerAndRunsHelp) {
  const QStringList words{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF"};
  for (const QString& word : words) {
    QStringList lines;
    for (int line = 1; line <= 8; ++line) lines << QStringLiteral("%1 LINE %2").arg(word).arg(line);
    ASSERT_TRUE(Teach(word, " " + lines.join(" # ") + " "));
  }
  std::unique_ptr<MeridaneProcess> program = StartOnline(QStringLiteral("0.1"));
  ASSERT_TRUE(program);

  ObserverClient user;
  const TestIrcServer& irc = TestIrcServer::Shared();
  ASSERT_TRUE(user.Connect(irc.Host(), irc.Port(), "Presser"));
  for (const QString& word : words) user.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + word.toLower().toUtf8());
  user.Send(QByteArray("PRIVMSG ") + kBotNick + " :[STOPMAS]");
  user.Send(QByteArray("PRIVMSG ") + kBotNick + " :!HELP");

  // A line of the bot's to the user that holds one of the texts, seen so far or still to come.
  const auto botSays = [&](const QStringList& texts) {
    const auto wanted = [&](const QByteArray& line) {
      if (!line.startsWith(QByteArray(":") + kBotNick + "!") || !line.contains(" Presser :")) return false;
      for (const QString& text : texts)
        if (QString::fromUtf8(line).contains(text, Qt::CaseInsensitive)) return true;
      return false;
    };
    for (const QByteArray& line : user.Seen())
      if (wanted(line)) return true;
    for (int round = 0; round < 8 && program->Running(); ++round)
      if (user.WaitFor(wanted)) return true;
    return false;
  };
  EXPECT_TRUE(botSays({"Zodozade Meridane™ help system"})) << Text(program->Errors());
  EXPECT_TRUE(botSays({"stopping there", "enough of that", "apstājos", "pārtraucu"})) << "the answer to [STOPMAS]";
  // Alpha's answer runs and the five after it wait, or all six wait still: golf's line is dropped.
  EXPECT_EQ(program->Printed().count("inputs waiting: further lines from this user are dropped"), 1)
      << Text(program->Printed().right(3000));
  EXPECT_TRUE(program->Printed().contains("A.I. > Presser has ")) << Text(program->Printed().right(3000));
  for (const QByteArray& line : user.Seen())
    EXPECT_FALSE(QString::fromUtf8(line).contains("golf line", Qt::CaseInsensitive)) << "the dropped chat line";
  user.Send("QUIT :done");
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

// Two nicks of fifty special characters that differ only in the last one: each has his own last
// phrase, and each one's answers reach his own nick.
TEST_F(UsersApartTest, TwoLongNicksThatDifferAtTheEndKeepTheirOwnLastPhrase) {
  StandInIrc irc;
  std::unique_ptr<MeridaneProcess> program = StartOnStandIn(irc);
  ASSERT_TRUE(program);
  const QByteArray underscores(49, '_');
  struct User {
    QByteArray nick;
    QByteArray said;
  };
  const User users[] = {{underscores + "^", "apples are red"}, {underscores + "`", "bananas are yellow"}};
  for (const User& user : users) {
    irc.Tell(user.nick, user.said);
    EXPECT_TRUE(program->WaitUntil([&] { return !irc.To(user.nick).isEmpty(); }, 30000))
        << "an answer to " << user.nick.constData();
  }
  for (const User& user : users) {
    irc.Tell(user.nick, "!LAST PHRASE");
    const QByteArray wanted = "Your Last Phrase: " + user.said.toUpper();
    EXPECT_TRUE(program->WaitUntil(
        [&] {
          for (const QByteArray& line : irc.To(user.nick))
            if (line.contains(wanted)) return true;
          return false;
        },
        30000))
        << user.nick.constData() << "\n" << QByteArrayList(irc.Heard()).join('\n').constData();
  }
  for (const QByteArray& line : irc.Heard()) {
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) != "PRIVMSG" || words.value(1).startsWith('#')) continue;
    EXPECT_TRUE(words.value(1) == users[0].nick || words.value(1) == users[1].nick) << line.constData();
    const QByteArray other = words.value(1) == users[0].nick ? users[1].said : users[0].said;
    EXPECT_FALSE(line.contains(other.toUpper())) << line.constData();
  }
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

// The bytes FF FE C3 are no UTF-8: the bot answers that nick, not the text it reads them as.
TEST_F(UsersApartTest, ANickThatIsNoUtf8IsAnsweredAtItsOwnBytes) {
  StandInIrc irc;
  std::unique_ptr<MeridaneProcess> program = StartOnStandIn(irc);
  ASSERT_TRUE(program);
  const QByteArray nick("\xFF\xFE\xC3");
  irc.Tell(nick, "hi");
  EXPECT_TRUE(program->WaitUntil([&] { return !irc.To(nick).isEmpty(); }, 30000))
      << QByteArrayList(irc.Heard()).join('\n').toHex(' ').constData();
  EXPECT_TRUE(irc.To(nick).value(0).contains("Hello, how are you?")) << irc.To(nick).value(0).constData();
  irc.Tell(nick, "!MY STATUS");
  EXPECT_TRUE(program->WaitUntil([&] { return irc.To(nick).size() >= 2; }, 30000));
  for (const QByteArray& line : irc.Heard()) {
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) != "PRIVMSG" && words.value(0) != "NOTICE") continue;
    EXPECT_TRUE(words.value(1) == nick || words.value(1).startsWith('#')) << line.toHex(' ').constData();
  }
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

}  // namespace
