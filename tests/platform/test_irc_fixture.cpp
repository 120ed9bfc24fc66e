/*
 * Checks the IRC test helpers against running servers: a registration and join spelled out line by
 * line, two servers side by side, and the bookkeeping of the test user. Two tests use the server
 * from TestIrcServer::Shared(), while the one that stops a server starts its own pair. Assertions
 * print the lines the client has seen, so a time-out shows how far the exchange got.
 */
#include "fixtures/irc_user.h"
#include "fixtures/ngircd_fixture.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Compares the second word only, so ":irc.test 001 Bot :Welcome" matches "001" but a chat text
// containing 001 does not.
bool IsReply(const QByteArray& line, const char* numeric) {
  const QList<QByteArray> words = line.split(' ');
  return words.size() > 1 && words[0].startsWith(':') && words[1] == numeric;
}

// The next line the client is sent that is wanted; empty on time-out.
QString Next(TestIrcUser& client, const std::function<bool(const QByteArray&)>& wanted) {
  // A wait that runs out after five seconds becomes an empty string, which callers must test
  // before taking sections of it.
  return QString::fromUtf8(client.WaitFor(wanted, 5000).value_or(QByteArray()));
}

std::string Seen(const TestIrcUser& client) { return client.Seen().join('\n').toStdString(); }

TEST(IrcFixture, ClientRegistersJoinsAndSeesTheNames) {
  TestIrcServer& server = TestIrcServer::Shared();
  ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();

  // The longest nick the server allows.
  const QString nick = "Meridane_" + QString(21, 'x');
  // The prefix has 9 characters and the filler 21, which makes 30.
  ASSERT_EQ(nick.size(), 30);
  TestIrcUser client;
  ASSERT_TRUE(client.Open(server.Host(), server.Port()));
  client.Send("NICK " + nick);
  client.Send("USER meridane 0 * :Meridane test");
  const QString welcome = Next(client, [](const QByteArray& l) { return IsReply(l, "001"); });
  ASSERT_FALSE(welcome.isEmpty()) << Seen(client);
  // The nick echoed in the welcome shows that the server took all 30 characters without cutting
  // any.
  EXPECT_EQ(welcome.section(' ', 2, 2), nick);
  EXPECT_EQ(welcome.section(' ', 0, 0), ":" + server.ServerName());

  client.Send("JOIN #meridane");
  const QString join = Next(client, [&](const QByteArray& l) {
    const QList<QByteArray> w = l.split(' ');
    // The "!" after the nick keeps a longer nick with the same beginning from matching.
    return w.size() > 2 && w[0].startsWith(":" + nick.toUtf8() + "!") && w[1] == "JOIN";
  });
  ASSERT_FALSE(join.isEmpty()) << Seen(client);
  // The channel may come with or without a leading colon; both forms pass.
  EXPECT_EQ(join.section(' ', 2, 2).remove(':'), "#meridane");

  // 366 closes the names list, so the 353 line searched for below has already been received.
  const QString endOfNames = Next(client, [](const QByteArray& l) { return IsReply(l, "366"); });
  ASSERT_FALSE(endOfNames.isEmpty()) << Seen(client);
  EXPECT_EQ(endOfNames.section(' ', 3, 3), "#meridane");
  const QString seen = QString::fromUtf8(client.Seen().join('\n'));
  EXPECT_TRUE(seen.contains(QRegularExpression(" 353 " + nick + " [=*@] #meridane :@" + nick))) << Seen(client);
}

TEST(IrcFixture, EachInstanceIsAServerOfItsOwn) {
  TestIrcServer first;
  TestIrcServer second;
  ASSERT_TRUE(first.Start()) << first.Error().toStdString();
  ASSERT_TRUE(second.Start()) << second.Error().toStdString();
  EXPECT_NE(first.Port(), second.Port());

  // The first server must still complete a registration after the second is stopped.
  second.Stop();
  EXPECT_FALSE(second.IsRunning());
  TestIrcUser client;
  ASSERT_TRUE(client.Open(first.Host(), first.Port()));
  client.Send("NICK alone");
  client.Send("USER alone 0 * :alone");
  EXPECT_FALSE(Next(client, [](const QByteArray& l) { return IsReply(l, "001"); }).isEmpty())
      << Seen(client);
}

// The test user: from a loopback address of its own it has that host, each wait reads on from where
// the last one stopped, a look back still sees what the waits passed over, and every line is kept
// in the order it came.
TEST(IrcFixture, ATestUserHasItsOwnHostAndKeepsEveryLineInOrder) {
  TestIrcServer& server = TestIrcServer::Shared();
  ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
  TestIrcUser al;
  ASSERT_TRUE(al.Connect(server, "fixal", "127.0.0.7"));
  ASSERT_TRUE(al.Join("#fixture"));
  EXPECT_EQ(al.Address(), "~fixal@127.0.0.7");
  TestIrcUser bo(QStringLiteral("shared"));
  ASSERT_TRUE(bo.Connect(server, "fixbo"));
  ASSERT_TRUE(bo.Join("#fixture"));
  EXPECT_EQ(bo.Address(), "~shared@127.0.0.1");
  QStringList names = al.Names("#fixture");
  // Sorted so that the test doesn't depend on the order in which the server lists names.
  names.sort();
  EXPECT_EQ(names, QStringList({"fixal", "fixbo"}));

  bo.Say("#fixture", "one");
  bo.Say("#fixture", "two");
  const IrcMessage first = al.WaitFor([](const IrcMessage& m) { return m.command == "PRIVMSG"; });
  EXPECT_EQ(first.Param(1), "one") << Seen(al);
  const std::optional<QByteArray> second = al.WaitFor([](const QByteArray& l) { return l.contains(" PRIVMSG "); });
  ASSERT_TRUE(second) << Seen(al);
  EXPECT_TRUE(second->endsWith(" :two")) << second->toStdString();
  ASSERT_TRUE(al.Sync("after"));
  // Both messages were consumed by the waits above, so reading on finds no third, while the look
  // back still finds "one".
  EXPECT_FALSE(al.WaitFor([](const QByteArray& l) { return l.contains(" PRIVMSG "); }, 0)) << Seen(al);
  EXPECT_TRUE(al.WaitUntilReceived([](const IrcMessage& m) { return m.Param(1) == "one"; }, 0));

  const QList<TestIrcUser::Line>& lines = al.Lines();
  ASSERT_EQ(al.Seen().size(), lines.size());
  // Starts at 1 because each line is compared with the one before it.
  for (qsizetype i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, al.Seen()[i]);
    // Arrival numbers must rise strictly, but two lines may share a millisecond, so the times may
    // be equal.
    EXPECT_GT(lines[i].arrival, lines[i - 1].arrival) << i;
    EXPECT_GE(lines[i].atMs, lines[i - 1].atMs) << i;
  }

  // A user who quits frees his nick at once.
  EXPECT_TRUE(bo.Quit());
  TestIrcUser again;
  EXPECT_TRUE(again.Connect(server, "fixbo")) << Seen(again);
}

}  // namespace
