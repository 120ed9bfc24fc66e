#include "fixtures/irc_user.h"
#include "fixtures/ngircd_fixture.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace {

bool IsReply(const QByteArray& line, const char* numeric) {
  const QList<QByteArray> words = line.split(' ');
  return words.size() > 1 && words[0].startsWith(':') && words[1] == numeric;
}

// The next line the client is sent that is wanted; empty on time-out.
QString Next(TestIrcUser& client, const std::function<bool(const QByteArray&)>& wanted) {
  return QString::fromUtf8(client.WaitFor(wanted, 5000).value_or(QByteArray()));
}

std::string Seen(const TestIrcUser& client) { return client.Seen().join('\n').toStdString(); }

TEST(IrcFixture, ClientRegistersJoinsAndSeesTheNames) {
  TestIrcServer& server = TestIrcServer::Shared();
  ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();

  // The longest nick the server allows.
  const QString nick = "Meridane_" + QString(21, 'x');
  ASSERT_EQ(nick.size(), 30);
  TestIrcUser client;
  ASSERT_TRUE(client.Open(server.Host(), server.Port()));
  client.Send("NICK " + nick);
  client.Send("USER meridane 0 * :Meridane test");
  const QString welcome = Next(client, [](const QByteArray& l) { return IsReply(l, "001"); });
  ASSERT_FALSE(welcome.isEmpty()) << Seen(client);
  EXPECT_EQ(welcome.section(' ', 2, 2), nick);
  EXPECT_EQ(welcome.section(' ', 0, 0), ":" + server.ServerName());

  client.Send("JOIN #meridane");
  const QString join = Next(client, [&](const QByteArray& l) {
    const QList<QByteArray> w = l.split(' ');
    return w.size() > 2 && w[0].startsWith(":" + nick.toUtf8() + "!") && w[1] == "JOIN";
  });
  ASSERT_FALSE(join.isEmpty()) << Seen(client);
  EXPECT_EQ(join.section(' ', 2, 2).remove(':'), "#meridane");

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

  second.Stop();
  EXPECT_FALSE(second.IsRunning());
  TestIrcUser client;
  ASSERT_TRUE(client.Open(first.Host(), first.Port()));
  client.Send("NICK alone");
  client.Send("USER alone 0 * :alone");
  EXPECT_FALSE(Next(client, [](const QByteArray& l) { return IsReply(l, "001"); }).isEmpty())
      << Seen(client);
}

}  // namespace
