// Users on IRC as the real program tells them apart: the owner, enrolled with the code the console
// shows, still the owner after his renames and a restart while nobody else on his nicks is; and two
// nicks that once shared a user key.

#include "online_program.h"

#include "platform/db_server.h"
#include "tests/fixtures/ngircd_fixture.h"

#include <QRegularExpression>

namespace {

constexpr int kShownWithinMs = 30000;
const QString kOwnerActivated = "Your primary T.E.L.V™ online owner status is now activated!";
const QString kOwnerStatus = "Your status is T.E.L.V™ owner.";
const QString kBasicStatus = "Your status is basic user.";

std::string Text(const QString& text) { return text.toStdString(); }

class UsersOnIrcTest : public OnlineProgramTest {
 protected:
  void SetUp() override {
    OnlineProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(AdminSql("DELETE FROM telv.users_privileges"));
  }
  void TearDown() override {
    ProgramRun::SetOptions(Home(), {{5, ""}});
    AdminSql("DELETE FROM telv.users_privileges");
    OnlineProgramTest::TearDown();
  }

  static bool AdminSql(const QString& statement) { return DbServer::RunAdminSql(statement).ok; }

  // A user of the test's ngircd; its user name is its first nick, so each one has a user@host of
  // its own.
  static bool Connect(ObserverClient& user, const QByteArray& nick) {
    const TestIrcServer& irc = TestIrcServer::Shared();
    return user.Connect(irc.Host(), irc.Port(), QString::fromUtf8(nick));
  }

  // The bot hears of a user's renames only on a channel they share.
  static bool JoinHome(ObserverClient& user) {
    user.Send("JOIN #home");
    return user.WaitFor([](const QByteArray& line) { return line.contains(" 366 "); }).has_value();
  }

  // The user renames and the server has told him so.
  static bool Rename(ObserverClient& user, const QByteArray& nick) {
    user.Send("NICK " + nick);
    return user.WaitFor([&](const QByteArray& line) { return line.contains(" NICK :" + nick); }).has_value();
  }

  // Says the text to the bot in private and waits for the bot's message or notice to the nick that
  // holds the wanted text.
  bool Ask(MeridaneProcess& program, ObserverClient& user, const QByteArray& nick, const QByteArray& text,
           const QString& wanted) {
    user.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text);
    return BotSays(program, user, nick, wanted);
  }

  static bool BotSays(MeridaneProcess& program, ObserverClient& user, const QByteArray& nick, const QString& wanted) {
    const auto fromBot = [&](const QByteArray& line) {
      const QList<QByteArray> words = line.split(' ');
      return line.startsWith(QByteArray(":") + kBotNick + "!") && words.value(2) == nick &&
             (words.value(1) == "PRIVMSG" || words.value(1) == "NOTICE") &&
             QString::fromUtf8(line).contains(wanted);
    };
    for (int round = 0; round < 4 && program.Running(); ++round)
      if (user.WaitFor(fromBot)) return true;
    return false;
  }

  // The bot joins or parts the channel, as a user on that channel sees it.
  static bool BotGoes(ObserverClient& user, const QByteArray& command, const QByteArray& channel) {
    return user.WaitFor([&](const QByteArray& line) {
                 return line.startsWith(QByteArray(":") + kBotNick + "!") && line.split(' ').value(1) == command &&
                        line.split(' ').value(2).endsWith(channel);
               })
        .has_value();
  }

  static bool SawFromBot(const ObserverClient& user, const QByteArray& part) {
    for (const QByteArray& line : user.Seen())
      if (line.startsWith(QByteArray(":") + kBotNick + "!") && line.contains(part)) return true;
    return false;
  }

  // The activation code the console shows (on standard output, with no display); empty while none.
  static QString ShownCode(const MeridaneProcess& program) {
    static const QRegularExpression code("your activation code: ([A-Z0-9]{12})");
    QRegularExpressionMatchIterator found = code.globalMatch(program.Printed());
    QString last;
    while (found.hasNext()) last = found.next().captured(1);
    return last;
  }

  static QString OwnersNickInFile() { return ProgramRun::ReadLines(Home() + "/Main/Options.ini").value(4); }
};

// Chief enrolls with the code, renames, and is the owner on both nicks and after a restart; whoever
// takes one of his nicks from another user@host is a basic user whose owner commands are chat, and
// renaming off the owner's nick moves nothing.
TEST_F(UsersOnIrcTest, TheOwnerStaysTheOwnerThroughHisRenamesAndARestart) {
  ASSERT_TRUE(ProgramRun::SetOptions(Home(), {{5, "Chief"}}));
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  ASSERT_TRUE(program->WaitUntil([&] { return !ShownCode(*program).isEmpty(); }, kShownWithinMs))
      << Text(program->Printed());
  const QString code = ShownCode(*program);

  ObserverClient chief;
  ASSERT_TRUE(Connect(chief, "Chief"));
  ASSERT_TRUE(JoinHome(chief));
  ASSERT_TRUE(Ask(*program, chief, "Chief", code.toUtf8(), kOwnerActivated)) << Text(program->Errors());

  ASSERT_TRUE(Rename(chief, "ChiefX"));
  EXPECT_TRUE(Ask(*program, chief, "ChiefX", "!MY STATUS", kOwnerStatus));
  chief.Send("JOIN #x");
  chief.Send(QByteArray("PRIVMSG ") + kBotNick + " :!JOIN #x");
  EXPECT_TRUE(BotGoes(chief, "JOIN", "#x")) << "the owner command ran";

  // The old nick from another user@host.
  ObserverClient mallory;
  ASSERT_TRUE(Connect(mallory, "Mallory"));
  ASSERT_TRUE(Rename(mallory, "Chief"));
  EXPECT_TRUE(Ask(*program, mallory, "Chief", "!MY STATUS", kBasicStatus));
  mallory.Send(QByteArray("PRIVMSG ") + kBotNick + " :!PART #x");
  EXPECT_TRUE(Ask(*program, mallory, "Chief", "!MY STATUS", kBasicStatus));
  ASSERT_TRUE(chief.Sync("after-part"));
  EXPECT_FALSE(SawFromBot(chief, " PART ")) << "an owner command from another host is chat";
  mallory.Send("QUIT :gone");

  // The owner's nick, taken from another user@host while the owner is away, renamed.
  chief.Send("QUIT :away");
  ASSERT_TRUE(chief.WaitFor([](const QByteArray& line) { return line.startsWith("ERROR "); }));
  ObserverClient eve;
  ASSERT_TRUE(Connect(eve, "Eve"));
  ASSERT_TRUE(JoinHome(eve));
  ASSERT_TRUE(Rename(eve, "ChiefX"));
  EXPECT_TRUE(Ask(*program, eve, "ChiefX", "!MY STATUS", kBasicStatus));
  ASSERT_TRUE(Rename(eve, "Thief"));
  EXPECT_TRUE(Ask(*program, eve, "Thief", "!WHO IS OWNER", "My owner is: ChiefX"));
  eve.Send("QUIT :gone");
  // The console's close saves the setting as it stands.
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
  EXPECT_EQ(OwnersNickInFile(), "ChiefX");

  // After the restart Chief comes back on his new nick, from his own user@host.
  program = StartOnline();
  ASSERT_TRUE(program);
  ObserverClient back;
  ASSERT_TRUE(Connect(back, "Chief"));
  ASSERT_TRUE(JoinHome(back));
  ASSERT_TRUE(Rename(back, "ChiefX"));
  EXPECT_TRUE(Ask(*program, back, "ChiefX", "!MY STATUS", kOwnerStatus));
  ASSERT_TRUE(Rename(back, "Chief"));
  EXPECT_TRUE(Ask(*program, back, "Chief", "!MY STATUS", kOwnerStatus));
  back.Send("JOIN #y");
  back.Send(QByteArray("PRIVMSG ") + kBotNick + " :!JOIN #y");
  EXPECT_TRUE(BotGoes(back, "JOIN", "#y"));
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
  EXPECT_EQ(OwnersNickInFile(), "Chief");

  for (const ObserverClient* user : {&chief, &mallory, &eve, &back})
    EXPECT_FALSE(SawFromBot(*user, code.toUtf8())) << "the code never goes to IRC";
}

// With the owner's rows gone, the owner's nick talking in private brings the code to the console
// (on standard output here) without any channel join, and the code enrolls.
TEST_F(UsersOnIrcTest, WithoutAnEnrolledHostTheOwnersTalkShowsTheCode) {
  ASSERT_TRUE(ProgramRun::SetOptions(Home(), {{5, "Keeper"}}));
  ASSERT_TRUE(AdminSql("INSERT INTO telv.users_privileges (user, host, type) "
                       "VALUES ('Keeper', '~Keeper@elsewhere.test', 'OWNER')"));
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  // A conversation of the watcher's: by its answer the join's work is long done.
  watcher.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  ASSERT_TRUE(WaitForBot(*program, "PRIVMSG", "watcher")) << Text(program->Errors());
  EXPECT_EQ(ShownCode(*program), "") << "an owner with an enrolled host is shown no code";

  ASSERT_TRUE(AdminSql("DELETE FROM telv.users_privileges WHERE user = 'Keeper'"));
  ObserverClient keeper;
  ASSERT_TRUE(Connect(keeper, "Keeper"));
  keeper.Send(QByteArray("PRIVMSG ") + kBotNick + " :hello there");
  ASSERT_TRUE(program->WaitUntil([&] { return !ShownCode(*program).isEmpty(); }, kShownWithinMs))
      << Text(program->Printed());
  const QString code = ShownCode(*program);
  EXPECT_EQ(program->Printed().count("your activation code: "), 1);

  ASSERT_TRUE(Ask(*program, keeper, "Keeper", code.toUtf8(), kOwnerActivated)) << Text(program->Errors());
  EXPECT_TRUE(Ask(*program, keeper, "Keeper", "!MY STATUS", kOwnerStatus));
  EXPECT_FALSE(SawFromBot(keeper, code.toUtf8())) << "the code never goes to IRC";
  EXPECT_FALSE(SawFromBot(watcher, code.toUtf8()));
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

// "ab_cd" and the nick that spells its key are two users: each one's last phrase is his own, and
// each one's answers reach him.
TEST_F(UsersOnIrcTest, ANickThatSpellsAnotherNicksKeyIsAnotherUser) {
  std::unique_ptr<MeridaneProcess> program = StartOnline();
  ASSERT_TRUE(program);
  struct User {
    QByteArray nick;
    QByteArray said;
    ObserverClient client;
  };
  User users[] = {{"ab_cd", "apples are red", {}}, {"abSPCUNDRSMBLcd", "bananas are yellow", {}}};
  for (User& user : users) {
    ASSERT_TRUE(Connect(user.client, user.nick));
    EXPECT_TRUE(Ask(*program, user.client, user.nick, user.said, "")) << user.nick.constData();
  }
  for (User& user : users) {
    SCOPED_TRACE(user.nick.constData());
    const QString phrase = QString::fromUtf8(user.said).toUpper();
    EXPECT_TRUE(Ask(*program, user.client, user.nick, "!LAST PHRASE", "Your Last Phrase: " + phrase));
  }
  for (User& user : users) {
    const QByteArray other = user.nick == users[0].nick ? users[1].said : users[0].said;
    EXPECT_FALSE(SawFromBot(user.client, other.toUpper())) << user.nick.constData();
  }
  EXPECT_TRUE(program->Terminate()) << Text(program->Errors());
}

}  // namespace
