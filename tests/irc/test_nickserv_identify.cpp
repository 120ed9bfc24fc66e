// Identifying to NickServ: only NickServ's own notice to the bot gives the password away.

#include "irc/irc_link_fixture.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kRegistered = "This nickname is registered and protected. Please identify.";

// ngircd has no NickServ: the identification line comes back to the bot as an unknown command,
// which shows that (and when) the bot sent it.
class NickServTest : public IrcLinkTest {
 protected:
  void SetUp() override {
    IrcLinkTest::SetUp();
    if (HasFatalFailure()) return;
    QObject::connect(&client, &IrcClient::NumericReceived, [this](const IrcMessage& m) {
      if (m.Numeric() == 421 && m.Param(1).compare("NickServ", Qt::CaseInsensitive) == 0) ++identifies;
    });
  }
  int identifies = 0;
};

TEST_F(NickServTest, OnlyANoticeFromNickServToTheBotTriggersTheIdentification) {
  StartServer();
  ConnectToServer(core, true);
  ASSERT_TRUE(WaitForLog("A.I. > Channel: #home joined."));
  ObserverClient& nickServ = Observer("NickServ");
  ObserverClient& eve = Observer("Eve");
  nickServ.Send("JOIN #home");
  ASSERT_TRUE(nickServ.Sync("joined"));

  struct Case {
    const char* name;
    ObserverClient* sender;
    QByteArray line;
    int identifies;
  };
  const QByteArray bot = IrcLinkTest::kBotNick;
  const QList<Case> cases = {
      {"another user's notice", &eve, "NOTICE " + bot + " :" + kRegistered, 0},
      {"NickServ's message, not a notice", &nickServ, "PRIVMSG " + bot + " :" + kRegistered, 0},
      {"NickServ's notice to the channel", &nickServ, "NOTICE #home :" + kRegistered, 0},
      {"NickServ's notice of another kind", &nickServ, "NOTICE " + bot + " :Password accepted.", 0},
      {"NickServ's notice to the bot", &nickServ, "NOTICE " + bot + " :" + kRegistered, 1},
      {"in other letter case", &nickServ, "NOTICE " + bot.toLower() + " :" + kRegistered.toUpper(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    identifies = 0;
    c.sender->Send(c.line);
    // The line has reached the bot once its sender's PING is answered; the server's answer to an
    // identification comes before the answer to the bot's own PING after that.
    ASSERT_TRUE(c.sender->Sync("sent"));
    ASSERT_TRUE(SettleBot());
    EXPECT_EQ(identifies, c.identifies);
  }
}

}  // namespace
