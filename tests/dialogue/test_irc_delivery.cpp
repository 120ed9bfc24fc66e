/*
 * Sends answers over a real IRC connection to a test server and compares them with what a second
 * user receives. Each test queues answers, runs until all are sent, then reads the listener's
 * messages in order. SetUp has both the bot and the listener join the channel first, since a
 * channel message reaches just the users present.
 */
#include "tests/dialogue/mmas_test_support.h"

#include "platform/irc/irc_client.h"
#include "tests/fixtures/irc_user.h"
#include "tests/fixtures/ngircd_fixture.h"

namespace {

// A second user on the server, seeing what reaches its nick and its channel.
class Listener : public TestIrcUser {
 public:
  // The next PRIVMSG as "target :text".
  QString NextMessage() {
    const std::optional<QByteArray> line =
        WaitFor([](const QByteArray& l) { return l.split(' ').value(1) == "PRIVMSG"; });
    // ":MBot1!u@h PRIVMSG #room1 :hi room" gives "#room1 :hi room". If no such line came, the
    // result is empty and the caller's comparison fails.
    return line ? QString::fromUtf8(*line).section(' ', 2) : QString();
  }
};

// "target :text" with the text as Plain gives it; an action keeps its CTCP frame.
QString Spoken(const QString& message) {
  const QString target = message.section(" :", 0, 0);
  QString text = message.section(" :", 1);
  // The literal is split because a hex escape takes in every hex digit that follows, here the A
  // and C of ACTION. The frame is 8 characters before the text and 1 after it.
  const bool action = text.startsWith("\x01" "ACTION ");
  if (action) text = text.mid(8).chopped(1);
  return target + " :" + (action ? "ACTION " : "") + Plain(text);
}

class IrcDeliveryTest : public MmasTest {
 protected:
  void SetUp() override {
    MmasTest::SetUp();
    if (HasFatalFailure()) return;
    TestIrcServer& server = TestIrcServer::Shared();
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    // The tests share one server, so each takes new names (Bob1, then Bob2) and cannot clash with
    // a connection still closing.
    const QString suffix = QString::number(++round);
    bot = "MBot" + suffix;
    nick = "Bob" + suffix;
    channel = "#room" + suffix;
    core.settings.SetText("inickname", bot);
    client.SetHost(server.Host());
    client.SetPort(server.Port());
    client.SetNick(bot);
    QString error;
    bool welcomed = false;
    bool joined = false;
    // The lambdas refer to locals of SetUp but client outlives it; without this context object a
    // later signal would write to dead variables.
    QObject watching;  // the two connections below end with it
    QObject::connect(&client, &IrcClient::NumericReceived, &watching,
                     [&](const IrcMessage& m) { welcomed = welcomed || m.command == "001"; });
    QObject::connect(&client, &IrcClient::Joined, &watching, [&](const QString&) { joined = true; });
    ASSERT_TRUE(client.Connect(5000, &error)) << error.toStdString();
    ASSERT_TRUE(RunUntil([&] { return welcomed; }, 10000));
    client.Join(channel);
    ASSERT_TRUE(RunUntil([&] { return joined; }, 10000));
    core.irc = &client;
    ASSERT_TRUE(listener.Connect(server, nick));
    ASSERT_TRUE(listener.Join(channel));
  }

  void TearDown() override {
    // client is destroyed before the base class's core, which must not keep pointing to it.
    core.irc = nullptr;
    client.Quit("bye");
    MmasTest::TearDown();
  }

  static inline int round = 0;
  IrcClient client;
  Listener listener;
  QString bot, nick, channel;
};

TEST_F(IrcDeliveryTest, AnswersReachTheNickOrTheChannelAsMessagesOrActions) {
  Answer(nick, "HELLO THERE", nick, InputFrom::Private);
  Answer(nick, "HI ROOM", channel, InputFrom::Channel);
  Answer(nick, "[ACTION] WAVES", nick, InputFrom::Private);
  Answer(nick, "[ACTION] NODS", channel, InputFrom::Channel);
  // Naming the user: the first line carries the nick unless it names the user already.
  Answer(nick, "FIRST # SECOND", channel, InputFrom::ChannelNamingBot);
  Answer(nick, nick.toUpper() + " IS HERE", channel, InputFrom::ChannelNamingBot);
  // Neither an action nor the line after it gets the nick in front; the "#" makes two messages of
  // one answer.
  Answer(nick, "[ACTION] BOWS # THIRD", channel, InputFrom::ChannelNamingBot);
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));

  const QStringList expected = {
      nick + " :hello there",
      channel + " :hi room",
      nick + " :ACTION waves",
      channel + " :ACTION nods",
      channel + " :" + nick.toLower() + ": first",
      channel + " :second",
      channel + " :" + nick.toLower() + " is here",
      channel + " :ACTION bows",
      channel + " :third",
  };
  QStringList received;
  for (int i = 0; i < expected.size(); ++i) received << Spoken(listener.NextMessage());
  EXPECT_EQ(received, expected);
}

// In quiet mode nothing reaches IRC; the first message the listener sees is the one sent after.
TEST_F(IrcDeliveryTest, QuietModeSendsNothingToIrc) {
  core.settings.SetBox("CheckBox39", true);
  Answer(nick, "SECRET", nick, InputFrom::Private);
  Answer(nick, "ALSO SECRET", channel, InputFrom::Channel);
  Answer(nick, "[ACTION] HIDES", channel, InputFrom::ChannelNamingBot);
  // Quiet mode must stay on until these answers are through, or those still waiting would go out
  // to IRC.
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  core.settings.SetBox("CheckBox39", false);
  Answer(nick, "VISIBLE", nick, InputFrom::Private);
  ASSERT_TRUE(RunUntil([&] { return AllSent(); }));
  EXPECT_EQ(Spoken(listener.NextMessage()), nick + " :visible");
}

}  // namespace
