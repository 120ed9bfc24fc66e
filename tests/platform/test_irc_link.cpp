// The IRC client against servers that do not behave like a friendly one: a link that goes quiet or
// never completes the registration, nicks that are all taken, lines longer than any server sends,
// CTCP floods, and the pacing that keeps the client itself from flooding the server.

#include "irc/irc_test_support.h"
#include "irc/scripted_irc_server.h"
#include "platform/irc/irc_client.h"
#include "platform/log_sink.h"
#include "platform/time_source.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class UnfriendlyServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.SetHost("127.0.0.1");
    client.SetPort(server.Port());
    client.SetNick("Bot");
    client.SetAltNick("TELV3");
    client.SetUsername("u");
    client.SetRealName("Real Name");
    QObject::connect(&client, &IrcClient::Disconnected, [this] { events << "disconnected"; });
    QObject::connect(&client, &IrcClient::MessageReceived,
                     [this](const IrcUser&, const QString&, const QString& text) { events << "message:" + text; });
    QObject::connect(&client, &IrcClient::NumericReceived,
                     [this](const IrcMessage& m) { events << "numeric:" + m.command; });
    LogSink::SetSink([this](const QString& line) { reported << line; });
  }

  void TearDown() override {
    client.Disconnect();
    LogSink::SetSink({});
    TimeSource::SetScale(0);
  }

  bool WaitForEvent(const QString& event, int timeoutMs = 10000) {
    return ProcessEventsUntil([&] { return events.contains(event); }, timeoutMs);
  }

  // Connects and takes the registration lines; the server has not welcomed the client yet.
  void ConnectUnwelcomed() {
    QString error;
    ASSERT_TRUE(client.Connect(5000, &error)) << error.toStdString();
    ASSERT_TRUE(server.Accept());
    ASSERT_EQ(server.NextLine(), QByteArray("NICK Bot"));
    ASSERT_EQ(server.NextLine(), QByteArray("USER u 0 * :Real Name"));
  }

  void ConnectAndRegister() {
    ConnectUnwelcomed();
    if (HasFatalFailure()) return;
    server.Send(":irc.test 001 Bot :Welcome");
    ASSERT_TRUE(WaitForEvent("numeric:001"));
  }

  ScriptedIrcServer server;
  IrcClient client;
  QStringList events;
  QStringList reported;  // the platform's console lines
};

// What a server lets a client send without being cut off for flooding: five lines at once, then one
// a second. The numbers are the server's and stand here as it needs them.
constexpr int kServerBurst = 5;
// After connecting, NICK and USER have taken two of the five.
constexpr int kBurstLeftAfterRegistration = kServerBurst - 2;

TEST_F(UnfriendlyServerTest, LinesAfterTheBurstWaitTheirTurnAndOnlyThePongGoesAhead) {
  TimeSource::SetScale(60);  // a minute between two paced lines: nothing paced comes while we look
  ConnectAndRegister();
  const int burstLeft = kBurstLeftAfterRegistration;
  for (int i = 1; i <= burstLeft + 3; ++i) client.Say("#c", "line " + QString::number(i));
  for (int i = 1; i <= burstLeft; ++i) EXPECT_EQ(server.NextLine(), "PRIVMSG #c :line " + QByteArray::number(i));

  // The three lines that wait were sent before the PING came: the answer passes them.
  server.Send("PING :now");
  EXPECT_EQ(server.NextLine(), QByteArray("PONG :now"));

  // Closing writes what waits, in order.
  client.Quit("bye");
  for (int i = burstLeft + 1; i <= burstLeft + 3; ++i)
    EXPECT_EQ(server.NextLine(), "PRIVMSG #c :line " + QByteArray::number(i));
  EXPECT_EQ(server.NextLine(), QByteArray("QUIT :bye"));
}

// A bot busy talking still acts on a flood at once: the guard's bans and kicks pass the answers
// that wait, in their own order. A kick whose user left the channel (parted, was kicked) or the
// nick (quit, renamed) before its turn never goes out; a ban always does.
TEST_F(UnfriendlyServerTest, GuardLinesPassTheWaitingAnswersAndOnlyKicksOfUsersWhoLeftAreDropped) {
  TimeSource::SetScale(60);  // a minute between two paced lines: nothing paced comes while we look
  ConnectAndRegister();
  const int burstLeft = kBurstLeftAfterRegistration;
  for (int i = 1; i <= burstLeft + 2; ++i) client.Say("al", "answer " + QString::number(i));
  for (int i = 1; i <= burstLeft; ++i) ASSERT_EQ(server.NextLine(), "PRIVMSG al :answer " + QByteArray::number(i));

  client.Ban("#c", "fl!*@*");
  client.Ban("#c", "*!*@h");
  client.Kick("#c", "fl", "Flood ban.");
  const QList<QByteArray> departures = {":p!u@h PART #c :bye", ":op!u@h KICK #c k :out", ":q!u@h QUIT :gone",
                                        ":n!u@h NICK :renamed"};
  for (const QByteArray nick : {"p", "k", "q", "n"}) {
    client.Ban("#c", QString::fromLatin1(nick + "!*@*"));
    client.Kick("#c", QString::fromLatin1(nick), "Flood ban.");
    client.Kick("#d", QString::fromLatin1(nick), "Flood kick.");
  }
  client.Say("al", "answer after");
  for (const QByteArray& departure : departures) server.Send(departure);
  server.Send("PING :now");  // answered once every line before it was handled
  ASSERT_EQ(server.NextLine(), QByteArray("PONG :now"));

  // Closing writes what waits, in the order it would have gone.
  client.Quit("bye");
  QList<QByteArray> sent;
  while (const auto line = server.NextLine()) sent << *line;
  EXPECT_EQ(sent, QList<QByteArray>({"mode #c +b fl!*@*", "mode #c +b *!*@h", "KICK #c fl :Flood ban.",
                                     "mode #c +b p!*@*", "KICK #d p :Flood kick.", "mode #c +b k!*@*",
                                     "KICK #d k :Flood kick.", "mode #c +b q!*@*", "mode #c +b n!*@*",
                                     "PRIVMSG al :answer " + QByteArray::number(burstLeft + 1),
                                     "PRIVMSG al :answer " + QByteArray::number(burstLeft + 2),
                                     "PRIVMSG al :answer after", "QUIT :bye"}));
}

// A caller that waits for its lines to leave hears of it when they have, not when they were handed
// over: at once when nothing waits, after the held-back lines otherwise, and never after its
// context is gone.
TEST_F(UnfriendlyServerTest, AWaitForTheSentLinesEndsWhenTheyHaveLeft) {
  TimeSource::SetScale(60);
  ConnectAndRegister();
  QObject context;
  int calls = 0;
  client.AfterSent(&context, [&] { ++calls; });
  EXPECT_TRUE(ProcessEventsUntil([&] { return calls == 1; }));

  const int burstLeft = kBurstLeftAfterRegistration;
  for (int i = 1; i <= burstLeft + 2; ++i) client.Say("#c", "line " + QString::number(i));
  client.AfterSent(&context, [&] { ++calls; });
  auto gone = std::make_unique<QObject>();
  client.AfterSent(gone.get(), [&] { calls += 100; });
  gone.reset();
  for (int i = 1; i <= burstLeft; ++i) EXPECT_EQ(server.NextLine(), "PRIVMSG #c :line " + QByteArray::number(i));
  EXPECT_FALSE(ProcessEventsUntil([&] { return calls > 1; }, 300));

  // The link ends with the held-back lines written: the wait is over.
  client.Quit("bye");
  EXPECT_TRUE(ProcessEventsUntil([&] { return calls > 1; }));
  ProcessEventsUntil([] { return false; }, 100);
  EXPECT_EQ(calls, 2);
}

// However long the client was quiet, no more than five lines go out at once: the quiet earns the
// burst back and nothing beyond it.
TEST_F(UnfriendlyServerTest, AfterALongQuietTheClientStillSendsAtMostFiveLinesAtOnce) {
  TimeSource::SetScale(0.001);  // a second is a millisecond: half a minute of quiet passes at once
  ConnectAndRegister();
  ProcessEventsUntil([] { return false; }, 30);
  // The first line after the quiet goes at once, and takes what the quiet earned.
  client.Say("#c", "line 1");
  ASSERT_EQ(server.NextLine(), QByteArray("PRIVMSG #c :line 1"));
  TimeSource::SetScale(60);  // from here a minute between two paced lines: nothing paced comes while we look
  for (int i = 2; i <= 12; ++i) client.Say("#c", "line " + QString::number(i));
  server.Send("PING :now");
  QList<QByteArray> atOnce;
  while (const auto line = server.NextLine()) {
    if (*line == "PONG :now") break;
    atOnce << *line;
  }
  QList<QByteArray> expected;
  for (int i = 2; i <= kServerBurst; ++i) expected << "PRIVMSG #c :line " + QByteArray::number(i);
  EXPECT_EQ(atOnce, expected);
  client.Quit("bye");
  for (int i = kServerBurst + 1; i <= 12; ++i) EXPECT_EQ(server.NextLine(), "PRIVMSG #c :line " + QByteArray::number(i));
}

TEST_F(UnfriendlyServerTest, PacedLinesAllGoOutInOrder) {
  TimeSource::SetScale(0.001);
  ConnectAndRegister();
  for (int i = 1; i <= 30; ++i) client.Say("#c", "line " + QString::number(i));
  for (int i = 1; i <= 30; ++i) ASSERT_EQ(server.NextLine(), "PRIVMSG #c :line " + QByteArray::number(i));
}

TEST_F(UnfriendlyServerTest, OneSendersCtcpQueriesGetAFewRepliesThenNone) {
  client.SetPacing({1000, 1000});
  ConnectAndRegister();
  // The same sender in two letter cases, then another one.
  for (int i = 0; i < 10; ++i) server.Send(i % 2 ? ":al!a@h PRIVMSG Bot :\x01VERSION\x01" : ":AL!a@h PRIVMSG Bot :\x01PING 1\x01");
  server.Send(":bo!b@h PRIVMSG #c :\x01VERSION\x01");
  server.Send(":al!a@h PRIVMSG Bot :hello");
  ASSERT_TRUE(WaitForEvent("message:hello"));
  client.Raw("MARK");
  QList<QByteArray> replies;
  while (const auto line = server.NextLine()) {
    if (*line == "MARK") break;
    replies << line->left(line->indexOf(" :"));
  }
  EXPECT_EQ(replies, QList<QByteArray>({"NOTICE AL", "NOTICE al", "NOTICE AL", "NOTICE bo"}));
}

// Many nicks sending one CTCP query each get a few replies between them, not one each, and the
// replies that wait for their turn go out after a chat line queued behind them.
TEST_F(UnfriendlyServerTest, CtcpRepliesHaveOneCapOverAllSendersAndWaitBehindChat) {
  client.SetPacing({3, 500, 4});
  ConnectAndRegister();  // NICK and USER took two of the burst
  for (int sender = 0; sender < 30; ++sender)
    server.Send(":n" + QByteArray::number(sender) + "!a@h PRIVMSG Bot :\x01VERSION\x01");
  server.Send("PING :handled");  // answered ahead of the queue, once every query before it was handled
  EXPECT_EQ(server.NextLine().value_or("").left(10), QByteArray("NOTICE n0 "));
  EXPECT_EQ(server.NextLine(), QByteArray("PONG :handled"));
  client.Say("al", "the answer");
  QList<QByteArray> sent;
  for (int line = 0; line < 4; ++line) sent << server.NextLine().value_or("").left(10);
  EXPECT_EQ(sent, QList<QByteArray>({"PRIVMSG al", "NOTICE n1 ", "NOTICE n2 ", "NOTICE n3 "}));
  client.Raw("MARK");
  EXPECT_EQ(server.NextLine(), QByteArray("MARK"));
}

// Past its bound the queue turns away CTCP replies only: the chat lines and the joins among them
// all go out, in order, and no console line speaks of dropped lines.
TEST_F(UnfriendlyServerTest, AFullQueueDropsCtcpRepliesButNoOtherLine) {
  TimeSource::SetScale(60);  // a minute between two paced lines: nothing paced comes while we look
  ConnectAndRegister();
  const int burstLeft = kBurstLeftAfterRegistration;
  const int lines = IrcLinkLimits::MaxQueuedLines + burstLeft + 10;
  for (int line = 1; line <= lines; ++line) {
    client.Say("al", "answer " + QString::number(line));
    if (line % 50 == 0) client.Join("#c" + QString::number(line));
  }
  server.Send(":q!u@h PRIVMSG Bot :\x01VERSION\x01");
  server.Send("PING :handled");  // answered ahead of the queue, once the query was handled
  QList<QByteArray> sent;
  while (const auto line = server.NextLine()) {
    if (*line == "PONG :handled") break;
    sent << *line;  // the burst
  }
  client.Quit("bye");  // writes what waits
  while (const auto line = server.NextLine()) sent << *line;
  QList<QByteArray> expected;
  for (int line = 1; line <= lines; ++line) {
    expected << "PRIVMSG al :answer " + QByteArray::number(line);
    if (line % 50 == 0) expected << "JOIN #c" + QByteArray::number(line);
  }
  expected << "QUIT :bye";
  EXPECT_EQ(sent, expected);
  EXPECT_TRUE(reported.filter("dropped").isEmpty()) << reported.join('\n').toStdString();
}

TEST_F(UnfriendlyServerTest, CtcpRepliesOverTheCapAreNotSentAtAll) {
  client.SetPacing({1000, 1000, 4});
  ConnectAndRegister();
  for (int sender = 0; sender < 30; ++sender)
    server.Send(":n" + QByteArray::number(sender) + "!a@h PRIVMSG Bot :\x01VERSION\x01");
  server.Send(":al!a@h PRIVMSG Bot :hello");
  ASSERT_TRUE(WaitForEvent("message:hello"));
  client.Raw("MARK");
  QList<QByteArray> replies;
  while (const auto line = server.NextLine()) {
    if (*line == "MARK") break;
    replies << line->left(line->indexOf(" :"));
  }
  EXPECT_EQ(replies, QList<QByteArray>({"NOTICE n0", "NOTICE n1", "NOTICE n2", "NOTICE n3"}));
}

TEST_F(UnfriendlyServerTest, BothNicksTakenTheClientTriesVariantsAndRegisters) {
  client.SetPacing({1000, 1000});
  ConnectUnwelcomed();
  server.Send(":irc.test 433 * Bot :Nickname is already in use");
  EXPECT_EQ(server.NextLine(), QByteArray("NICK TELV3"));
  server.Send(":irc.test 433 * TELV3 :Nickname is already in use");
  EXPECT_EQ(server.NextLine(), QByteArray("NICK TELV31"));
  server.Send(":irc.test 432 * TELV31 :Erroneous nickname");
  EXPECT_EQ(server.NextLine(), QByteArray("NICK TELV32"));
  EXPECT_FALSE(client.IsRegistered());
  server.Send(":irc.test 001 TELV32 :Welcome");
  ASSERT_TRUE(WaitForEvent("numeric:001"));
  EXPECT_TRUE(client.IsRegistered());
  EXPECT_EQ(client.CurrentNick(), "TELV32");
}

TEST_F(UnfriendlyServerTest, AServerThatRefusesEveryNickLosesTheLink) {
  client.SetPacing({1000, 1000});
  ConnectUnwelcomed();
  QList<QByteArray> tried = {"Bot"};
  for (int refusal = 0; refusal < 20 && !events.contains("disconnected"); ++refusal) {
    server.Send(":irc.test 433 * " + tried.last() + " :Nickname is already in use");
    const std::optional<QByteArray> next = server.NextLine();
    if (!next) break;  // the client closed the link
    tried << next->mid(5);
  }
  EXPECT_EQ(tried, QList<QByteArray>({"Bot", "TELV3", "TELV31", "TELV32", "TELV33", "TELV34", "TELV35",
                                      "TELV36", "TELV37", "TELV38", "TELV39"}));
  ASSERT_TRUE(WaitForEvent("disconnected"));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(client.CheckConnectionFailed(), "The server refused every nick the bot tried");
  EXPECT_EQ(client.CheckServerClosed(), "The server refused every nick the bot tried");
}

TEST_F(UnfriendlyServerTest, ARegistrationThatNeverCompletesLosesTheLink) {
  TimeSource::SetScale(0.001);
  ConnectUnwelcomed();
  ASSERT_TRUE(WaitForEvent("disconnected"));
  EXPECT_TRUE(server.WaitForClientClose());
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(client.IsRegistered());
  EXPECT_EQ(client.CheckConnectionFailed(), "The server did not complete the registration in time");
  EXPECT_EQ(events.count("disconnected"), 1);
}

TEST_F(UnfriendlyServerTest, AQuietLinkIsCheckedWithAPingAndLostWhenNothingAnswers) {
  TimeSource::SetScale(0.001);
  ConnectAndRegister();
  // An answer keeps the link.
  EXPECT_EQ(server.NextLine(), QByteArray("PING :meridane-link-check"));
  server.Send(":irc.test PONG irc.test :meridane-link-check");
  EXPECT_EQ(server.NextLine(), QByteArray("PING :meridane-link-check"));
  EXPECT_FALSE(events.contains("disconnected"));
  // No answer loses it, once.
  ASSERT_TRUE(WaitForEvent("disconnected"));
  EXPECT_TRUE(server.WaitForClientClose());
  EXPECT_EQ(client.CheckConnectionFailed(), "The server did not answer the link check in time");
  EXPECT_EQ(events.count("disconnected"), 1);
}

TEST_F(UnfriendlyServerTest, ReceivedLinesLongerThanAnyServerSendsAreDroppedWithOneLineEach) {
  ConnectAndRegister();
  const int longest = IrcLinkLimits::MaxReceivedLineBytes;
  const QByteArray head = ":al!a@h PRIVMSG Bot :";
  server.Send(head + QByteArray(longest - head.size(), 'k'));      // the longest a server sends
  server.Send(head + QByteArray(longest - head.size() + 1, 'x'));  // one byte more
  // A line that does not end: the client keeps no more of it than it may.
  for (int i = 0; i < 4; ++i) server.SendBytes(QByteArray(50000, 'y'));
  server.Send("y");
  server.Send(head + "after");
  ASSERT_TRUE(WaitForEvent("message:after"));
  EXPECT_EQ(events.filter("message:").size(), 2);
  EXPECT_EQ(events.filter("message:").first().size(), QString("message:").size() + longest - head.size());
  EXPECT_EQ(reported.size(), 2) << reported.join('\n').toStdString();
  EXPECT_TRUE(client.IsConnected());
}

}  // namespace
