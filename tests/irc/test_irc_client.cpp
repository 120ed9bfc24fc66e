/*
 * Runs an IrcClient against a scripted server on the local machine and checks both sides: the
 * lines the server reads and the signals the client raises. The fixture writes the signals as text
 * into one list, events, so a test can compare their order as well as their content. Tests that
 * need a registered client call ConnectAndRegister first, which also empties that list. The
 * server's lines are read one after another with NextLine, so an unexpected extra line makes the
 * next comparison fail.
 */
#include "irc/irc_test_support.h"
#include "irc/scripted_irc_server.h"
#include "platform/irc/irc_client.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A server prefix has no nick, so it shows as "(irc.test)".
QString Who(const IrcUser& u) { return u.nick + "(" + u.Address() + ")"; }

struct IrcClientTest : ::testing::Test {
  ScriptedIrcServer server;
  IrcClient client;
  QStringList events;

  void SetUp() override {
    client.SetHost("127.0.0.1");
    client.SetPort(server.Port());
    client.SetNick("Bot");
    client.SetUsername("u");
    client.SetRealName("Real Name");
    // Every line read here goes out at once, and every CTCP query is answered; the pacing and the
    // CTCP cap have tests of their own.
    client.SetPacing({1000, 1000, 1000});
    Record();
  }

  // Called from SetUp, before a test connects handlers of its own. Qt runs slots in the order they
  // were connected, so an event is already in the list when a test's handler for the same signal
  // runs.
  void Record() {
    QObject::connect(&client, &IrcClient::Connected, [this] { events << "connected"; });
    QObject::connect(&client, &IrcClient::Disconnected, [this] { events << "disconnected"; });
    QObject::connect(&client, &IrcClient::Received, [this](const QString& l) { events << "raw:" + l; });
    QObject::connect(&client, &IrcClient::MessageReceived,
                     [this](const IrcUser& u, const QString& t, const QString& x) {
                       events << "message:" + Who(u) + ">" + t + ":" + x;
                     });
    QObject::connect(&client, &IrcClient::ActionReceived,
                     [this](const IrcUser& u, const QString& t, const QString& x) {
                       events << "action:" + Who(u) + ">" + t + ":" + x;
                     });
    QObject::connect(&client, &IrcClient::NoticeReceived,
                     [this](const IrcUser& u, const QString& t, const QString& x) {
                       events << "notice:" + Who(u) + ">" + t + ":" + x;
                     });
    QObject::connect(&client, &IrcClient::UserJoined, [this](const IrcUser& u, const QString& c) {
      events << "userjoined:" + Who(u) + ":" + c;
    });
    QObject::connect(&client, &IrcClient::Joined, [this](const QString& c) { events << "joined:" + c; });
    QObject::connect(&client, &IrcClient::UserParted,
                     [this](const IrcUser& u, const QString& c, const QString& r) {
                       events << "userparted:" + Who(u) + ":" + c + ":" + r;
                     });
    QObject::connect(&client, &IrcClient::Parted, [this](const QString& c) { events << "parted:" + c; });
    QObject::connect(&client, &IrcClient::UserKicked,
                     [this](const IrcUser& k, const QString& c, const QString& n, const QString& r) {
                       events << "userkicked:" + Who(k) + ":" + c + ":" + n + ":" + r;
                     });
    QObject::connect(&client, &IrcClient::Kicked,
                     [this](const IrcUser& k, const QString& c, const QString& r) {
                       events << "kicked:" + Who(k) + ":" + c + ":" + r;
                     });
    QObject::connect(&client, &IrcClient::NickChanged, [this](const IrcUser& u, const QString& n) {
      events << "nick:" + Who(u) + ">" + n;
    });
    QObject::connect(&client, &IrcClient::UserQuit, [this](const IrcUser& u, const QString& r) {
      events << "quit:" + Who(u) + ":" + r;
    });
    QObject::connect(&client, &IrcClient::Invited, [this](const IrcUser& u, const QString& c) {
      events << "invited:" + Who(u) + ":" + c;
    });
    QObject::connect(&client, &IrcClient::NumericReceived,
                     [this](const IrcMessage& m) { events << "numeric:" + m.command; });
    QObject::connect(&client, &IrcClient::PingPong, [this] { events << "ping"; });
  }

  // Returns at once if the text is already in the list, so clear events before waiting for one
  // that may have occurred earlier.
  bool WaitForEvent(const QString& event) {
    return ProcessEventsUntil([&] { return events.contains(event); });
  }

  // Connects, checks the registration lines and welcomes the client as "Bot".
  void ConnectAndRegister() {
    // The ASSERT macros return from the function on failure, which is why this helper is void.
    QString error;
    ASSERT_TRUE(client.Connect(5000, &error)) << error.toStdString();
    // Connect can succeed before this call, since the system completes the connection for a
    // listening socket.
    ASSERT_TRUE(server.Accept());
    ASSERT_EQ(server.NextLine(), QByteArray("NICK Bot"));
    ASSERT_EQ(server.NextLine(), QByteArray("USER u 0 * :Real Name"));
    server.Send(":irc.test 001 Bot :Welcome");
    ASSERT_TRUE(WaitForEvent("numeric:001"));
    // Drops "connected" and the welcome, so that later tests can compare the whole list with just
    // their own events.
    events.clear();
  }
};

TEST_F(IrcClientTest, ConnectedIsRaisedBeforeRegistrationAndItsLineGoesFirst) {
  client.SetPassword("secret");
  // Keeps this text if the handler never runs, which the comparison below then shows.
  QByteArray receivedInHandler = "not run";
  QObject::connect(&client, &IrcClient::Connected, [&] {
    EXPECT_TRUE(client.IsConnected());
    // Accepting inside the handler shows what had been sent at the moment of the signal: nothing
    // yet, not even PASS.
    receivedInHandler = server.Accept() ? server.ReceivedNow() : "no connection";
    client.Raw("msg HostServ on");
  });
  ASSERT_TRUE(client.Connect(5000));
  EXPECT_EQ(receivedInHandler, QByteArray());
  EXPECT_EQ(server.NextLine(), QByteArray("msg HostServ on"));
  // PASS has to come before NICK and USER, as the server checks it during registration.
  EXPECT_EQ(server.NextLine(), QByteArray("PASS secret"));
  EXPECT_EQ(server.NextLine(), QByteArray("NICK Bot"));
  EXPECT_EQ(server.NextLine(), QByteArray("USER u 0 * :Real Name"));
}

TEST_F(IrcClientTest, NoPassLineWithoutPassword) {
  ASSERT_TRUE(client.Connect(5000));
  ASSERT_TRUE(server.Accept());
  // The lines are read in order, so NICK coming first proves that no PASS was sent.
  EXPECT_EQ(server.NextLine(), QByteArray("NICK Bot"));
}

TEST_F(IrcClientTest, PongIsSentBeforeThePingSignal) {
  ConnectAndRegister();
  QByteArray receivedAtPing;
  QObject::connect(&client, &IrcClient::PingPong, [&] {
    // ReceivedNow only looks at the bytes, line end included; NextLine below still finds the same
    // PONG.
    receivedAtPing = server.ReceivedNow();
    client.Raw("PONG irc.test");
  });
  server.Send("PING :tok123");
  // The test's handler runs in the same emission that records "ping", so receivedAtPing is set
  // when this wait ends.
  ASSERT_TRUE(WaitForEvent("ping"));
  EXPECT_EQ(receivedAtPing, QByteArray("PONG :tok123\r\n"));
  EXPECT_EQ(events, QStringList({"raw:PING :tok123", "ping"}));
  EXPECT_EQ(server.NextLine(), QByteArray("PONG :tok123"));
  EXPECT_EQ(server.NextLine(), QByteArray("PONG irc.test"));
}

TEST_F(IrcClientTest, EveryRawLineComesRightBeforeItsParsedEvent) {
  ConnectAndRegister();
  struct Step {
    QByteArray line;
    QString parsed;  // empty: the line raises no parsed signal
  };
  // Nicks are compared without regard to case: "bOT" is invited and "bot" is kicked as the client
  // itself. Its own JOIN, PART and KICK raise only the client's signal, not the one for other
  // users. Its own NICK raises none, but the later JOIN by Bot2 counts as its own only because the
  // change was noted. The literal is split after \x01 because the "A" of ACTION would be read as
  // another hex digit.
  const QList<Step> steps = {
      {":al!a@h PRIVMSG #c :hello", "message:al(a@h)>#c:hello"},
      {":al!a@h PRIVMSG Bot :\x01" "ACTION waves\x01", "action:al(a@h)>Bot:waves"},
      {":al!a@h NOTICE Bot :psst", "notice:al(a@h)>Bot:psst"},
      {":irc.test NOTICE * :*** server notice", "notice:(irc.test)>*:*** server notice"},
      {":bo!b@h JOIN #c", "userjoined:bo(b@h):#c"},
      {":bo!b@h PART #c :later", "userparted:bo(b@h):#c:later"},
      {":bo!b@h NICK :bob", "nick:bo(b@h)>bob"},
      {":bob!b@h QUIT :gone", "quit:bob(b@h):gone"},
      {":al!a@h INVITE Bot :#other", "invited:al(a@h):#other"},
      {":al!a@h INVITE bOT :#third", "invited:al(a@h):#third"},
      {":al!a@h INVITE zed :#other", ""},  // relayed to operators: not the bot's invitation
      {":al!a@h KICK #c zed :out", "userkicked:al(a@h):#c:zed:out"},
      {":al!a@h KICK #c bot :you too", "kicked:al(a@h):#c:you too"},
      {":irc.test 353 Bot = #c :@Bot al +bo", "numeric:353"},
      {":Bot!u@h PART #c", "parted:#c"},
      {":Bot!u@h NICK :Bot2", ""},
      {":Bot2!u@h JOIN #d", "joined:#d"},
      {"PING :tok", "ping"},
      {":al!a@h PRIVMSG Bot", ""},  // too short for a message
      {":al!a@h WALLOPS :x", ""},
  };
  QStringList expected;
  for (const Step& s : steps) {
    server.Send(s.line);
    expected << "raw:" + QString::fromUtf8(s.line);
    if (!s.parsed.isEmpty()) expected << s.parsed;
  }
  // Marks the end: once 999 has arrived, everything before it has been handled, so the full
  // comparison also catches surplus events.
  server.Send(":irc.test 999 Bot :end");
  expected << "raw::irc.test 999 Bot :end" << "numeric:999";
  ASSERT_TRUE(WaitForEvent("numeric:999"));
  EXPECT_EQ(events, expected);
  EXPECT_EQ(client.CurrentNick(), "Bot2");
}

TEST_F(IrcClientTest, RefusedNickTakesTheAlternativeOnce) {
  client.SetAltNick("TELV3");
  ASSERT_TRUE(client.Connect(5000));
  ASSERT_TRUE(server.Accept());
  ASSERT_EQ(server.NextLine(), QByteArray("NICK Bot"));
  ASSERT_EQ(server.NextLine(), QByteArray("USER u 0 * :Real Name"));
  // Before registration the server addresses the client as "*", and the refused nick follows as
  // the second parameter.
  server.Send(":irc.test 433 * Bot :Nickname is already in use");
  EXPECT_EQ(server.NextLine(), QByteArray("NICK TELV3"));
  server.Send(":irc.test 001 TELV3 :Welcome");
  ASSERT_TRUE(WaitForEvent("numeric:001"));
  EXPECT_EQ(client.CurrentNick(), "TELV3");

  // The client knows itself by the alternative nick now.
  server.Send(":TELV3!u@h JOIN #c");
  // The query is sent only for the client's own joins, so it shows that the alternative nick is
  // recognised.
  EXPECT_EQ(server.NextLine(), QByteArray("MODE #c"));
  ASSERT_TRUE(WaitForEvent("joined:#c"));

  // A refusal after registration is the caller's business.
  client.Raw("NICK Taken");
  EXPECT_EQ(server.NextLine(), QByteArray("NICK Taken"));
  server.Send(":irc.test 433 TELV3 Taken :Nickname is already in use");
  ASSERT_TRUE(WaitForEvent("numeric:433"));
  // Lines leave in the order they were queued. If the refusal had caused another NICK, that would
  // be read here in place of MARK.
  client.Raw("MARK");
  EXPECT_EQ(server.NextLine(), QByteArray("MARK"));
}

TEST_F(IrcClientTest, OwnJoinIsFollowedByModeQueryOtherJoinsAreNot) {
  ConnectAndRegister();
  client.Join("#chan");
  EXPECT_EQ(server.NextLine(), QByteArray("JOIN #chan"));
  // The channel comes after a colon here, as a trailing parameter, and must still be read as
  // "#chan".
  server.Send(":Bot!u@h JOIN :#chan");
  EXPECT_EQ(server.NextLine(), QByteArray("MODE #chan"));
  server.Send(":al!a@h JOIN #chan");
  ASSERT_TRUE(WaitForEvent("userjoined:al(a@h):#chan"));
  // A mode query for al's join would arrive ahead of this line.
  client.Raw("MARK");
  EXPECT_EQ(server.NextLine(), QByteArray("MARK"));
  EXPECT_TRUE(events.contains("joined:#chan"));
}

TEST_F(IrcClientTest, CtcpQueriesAreAnsweredByNotice) {
  ConnectAndRegister();
  // The source text is turned into UTF-8 bytes because the replies are compared byte by byte.
  const QByteArray version = QString::fromUtf8("T.E.L.V™ Zodozade Meridane™").toUtf8();
  // Each from a sender of its own: one sender gets a few replies only.
  const QList<QPair<QByteArray, QByteArray>> cases = {
      {":al!a@h PRIVMSG Bot :\x01VERSION\x01", "NOTICE al :\x01VERSION " + version + "\x01"},
      {":bo!a@h PRIVMSG #c :\x01VERSION\x01", "NOTICE bo :\x01VERSION " + version + "\x01"},
      {":cy!a@h PRIVMSG Bot :\x01" "CLIENTINFO\x01", "NOTICE cy :\x01" "CLIENTINFO " + version + "\x01"},
      {":di!a@h PRIVMSG Bot :\x01" "FINGER\x01", "NOTICE di :\x01" "FINGER " + version + "\x01"},
      {":ed!a@h PRIVMSG Bot :\x01PING 1700000000\x01", "NOTICE ed :\x01PING 1700000000\x01"},
  };
  // The reply goes to the sender even when the query was sent to a channel: bo asks on #c and gets
  // a NOTICE to bo. PING returns its own argument, 1700000000, instead of the version text.
  for (const auto& [query, reply] : cases) {
    server.Send(query);
    EXPECT_EQ(server.NextLine(), reply);
  }
  server.Send(":fa!a@h PRIVMSG Bot :\x01TIME\x01");
  // The time differs from run to run, so only the frame around it is checked. If no line comes,
  // the empty default fails the check.
  const QByteArray time = server.NextLine().value_or("");
  EXPECT_TRUE(time.startsWith("NOTICE fa :\x01TIME ") && time.endsWith("\x01")) << time.toStdString();

  // Queries raise no message event; an unknown one is not answered.
  server.Send(":al!a@h PRIVMSG Bot :\x01" "DCC SEND x\x01");
  server.Send(":al!a@h PRIVMSG Bot :done");
  // This ordinary message comes last, so the queries before it have been handled when it is seen.
  ASSERT_TRUE(WaitForEvent("message:al(a@h)>Bot:done"));
  EXPECT_EQ(events.filter("message:").size(), 1);
  client.Raw("MARK");
  EXPECT_EQ(server.NextLine(), QByteArray("MARK"));
}

// A nick whose bytes are no UTF-8 reaches the handlers as Windows-1257 text; what is sent to that
// text goes to the nick's own bytes, as the server last sent them for it: a sender in UTF-8 whose
// nick reads the same takes the text back, a rename to such bytes is followed.
TEST_F(IrcClientTest, ANickThatIsNoUtf8IsAnsweredAtItsOwnBytes) {
  ConnectAndRegister();
  // FF and FE never occur in UTF-8, and C3 needs a following byte that is not there.
  const QByteArray raw("\xFF\xFE\xC3");
  QString nick;
  QObject::connect(&client, &IrcClient::MessageReceived,
                   [&](const IrcUser& u, const QString&, const QString&) { nick = u.nick; });
  server.Send(":" + raw + "!a@h PRIVMSG Bot :hi");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !nick.isEmpty(); }));
  EXPECT_EQ(nick, QString::fromUtf8("\u02D9\u017E\u0106"));  // the three bytes in Windows-1257
  // Encoding the text again would give other bytes, so the client has to remember the ones it
  // received.
  EXPECT_NE(nick.toUtf8(), raw);

  struct Case {
    const char* name;
    // Held as a function so that each send happens inside the loop, right before its own line is
    // read.
    std::function<void()> send;
    QByteArray line;
  };
  const Case cases[] = {
      {"message", [&] { client.Say(nick, "hello"); }, "PRIVMSG " + raw + " :hello"},
      {"notice", [&] { client.Notice(nick, "note"); }, "NOTICE " + raw + " :note"},
      {"action", [&] { client.Action(nick, "waves"); }, "PRIVMSG " + raw + " :\x01" "ACTION waves\x01"},
      {"kick", [&] { client.Kick("#c", nick, "out"); }, "KICK #c " + raw + " :out"},
      {"a channel", [&] { client.Say("#c", "all"); }, "PRIVMSG #c :all"},
  };
  for (const Case& c : cases) {
    c.send();
    EXPECT_EQ(server.NextLine(), c.line) << c.name;
  }
  // The automatic reply must use the same bytes as the calls made by a handler.
  server.Send(":" + raw + "!a@h PRIVMSG Bot :\x01VERSION\x01");
  EXPECT_TRUE(server.NextLine().value_or("").startsWith("NOTICE " + raw + " :\x01VERSION ")) << "CTCP reply";

  // The same text from a nick in UTF-8: the latest sender is the one answered.
  const QByteArray utf8 = nick.toUtf8();
  // The list already holds messages from this nick; the next wait should rest on the new one
  // alone.
  events.clear();
  server.Send(":" + utf8 + "!b@h PRIVMSG Bot :me too");
  ASSERT_TRUE(WaitForEvent("message:" + nick + "(b@h)>Bot:me too"));
  client.Say(nick, "you");
  // Both senders read as the same text, so only the latest one can be reached by it: the raw bytes
  // no longer apply.
  EXPECT_EQ(server.NextLine(), "PRIVMSG " + utf8 + " :you");

  // A rename to bytes that are no UTF-8 is followed at once.
  const QByteArray renamed("ab\xE6");
  events.clear();
  server.Send(":al!a@h NICK :" + renamed);
  const QString renamedText = QString::fromUtf8("ab\u0119");  // E6 in Windows-1257
  ASSERT_TRUE(WaitForEvent("nick:al(a@h)>" + renamedText));
  // The renamed user has sent no message yet, so the bytes can only have come from the NICK line.
  client.Kick("#c", renamedText, "bye");
  EXPECT_EQ(server.NextLine(), "KICK #c " + renamed + " :bye");
}

TEST_F(IrcClientTest, QuitWritesEverythingQueuedThenCloses) {
  ConnectAndRegister();
  client.Say("#c", "last words");
  client.Quit("bye");
  // Checked without running the event loop in between: Quit has closed the link and raised
  // "disconnected" by the time it returns.
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(events, QStringList({"disconnected"}));
  EXPECT_EQ(server.NextLine(), QByteArray("PRIVMSG #c :last words"));
  EXPECT_EQ(server.NextLine(), QByteArray("QUIT :bye"));
  EXPECT_TRUE(server.WaitForClientClose());
  // Gives a late socket signal the chance to arrive; it must not raise "disconnected" a second
  // time.
  QCoreApplication::processEvents();
  EXPECT_EQ(events, QStringList({"disconnected"}));
  EXPECT_FALSE(client.CheckConnectionFailed().isEmpty());
}

TEST_F(IrcClientTest, ServerClosingTheLinkIsSeenByBothChecks) {
  ConnectAndRegister();
  // An empty text from either check means that the link is up.
  EXPECT_EQ(client.CheckConnectionFailed(), QString());
  EXPECT_EQ(client.CheckServerClosed(), QString());
  server.Send("ERROR :Closing link");
  server.CloseClient();
  EXPECT_EQ(client.CheckServerClosed(), "Connection closed gracefully.");
  EXPECT_FALSE(client.CheckConnectionFailed().isEmpty());
  ASSERT_TRUE(WaitForEvent("disconnected"));
  EXPECT_FALSE(client.IsConnected());
  // The line sent just before the close is still delivered, and ahead of "disconnected".
  EXPECT_EQ(events, QStringList({"raw:ERROR :Closing link", "disconnected"}));
}

TEST_F(IrcClientTest, FailedConnectReportsAndRaisesNothing) {
  quint16 closedPort;
  {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe gives it up at the end of the block, so
    // nothing listens there when the client tries it.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  client.SetPort(closedPort);
  QString error;
  EXPECT_FALSE(client.Connect(5000, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(client.IsConnected());
  // Both checks report a problem even though there never was a link, not only after one was lost.
  EXPECT_FALSE(client.CheckConnectionFailed().isEmpty());
  EXPECT_FALSE(client.CheckServerClosed().isEmpty());
  // Lets pending signals through first. A "disconnected" would be wrong here, since no "connected"
  // came before it.
  QCoreApplication::processEvents();
  EXPECT_TRUE(events.isEmpty()) << events.join('|').toStdString();
}

TEST_F(IrcClientTest, ConnectWhileConnectedDropsTheOldLinkFirst) {
  ConnectAndRegister();
  ASSERT_TRUE(client.Connect(5000));
  // The old link's end is reported before the new link's start, so a handler can clear its state
  // in between.
  EXPECT_EQ(events, QStringList({"disconnected", "connected"}));
  // The server has to see the first link close before it takes the second one.
  EXPECT_TRUE(server.WaitForClientClose());
  ASSERT_TRUE(server.Accept());
  // Registration starts afresh on the new link.
  EXPECT_EQ(server.NextLine(), QByteArray("NICK Bot"));
}

TEST_F(IrcClientTest, SendsFromAnotherThreadArrive) {
  ConnectAndRegister();
  QThread* sender = QThread::create([this] { client.Say("#c", "from afar"); });
  sender->start();
  // This blocks the thread the client was created in without running its event loop, so Say must
  // return without waiting for that thread; otherwise both would hang.
  sender->wait();
  // The caller owns a thread made by QThread::create and may delete it only after it has finished,
  // which the wait ensures.
  delete sender;
  EXPECT_EQ(server.NextLine(), QByteArray("PRIVMSG #c :from afar"));
}

}  // namespace
