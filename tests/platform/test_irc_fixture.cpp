#include "fixtures/ngircd_fixture.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A bare IRC client: enough to see what the server says.
class RawClient {
 public:
  bool Connect(const TestIrcServer& server) {
    socket_.connectToHost(server.Host(), server.Port());
    return socket_.waitForConnected(5000);
  }

  void Send(const QString& line) {
    socket_.write((line + "\r\n").toUtf8());
    socket_.flush();
  }

  // Reads lines until one satisfies the predicate; answers PING on the way. Empty on time-out.
  QString WaitFor(const std::function<bool(const QStringList& words)>& wanted, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
      while (socket_.canReadLine()) {
        const QString line = QString::fromUtf8(socket_.readLine()).trimmed();
        seen_ << line;
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && words[0] == "PING") Send("PONG " + words.value(1));
        if (wanted(words)) return line;
      }
      if (deadline.hasExpired() || !socket_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
        return {};
      }
    }
  }

  QString Seen() const { return seen_.join('\n'); }

 private:
  QTcpSocket socket_;
  QStringList seen_;
};

bool IsReply(const QStringList& words, const char* numeric) {
  return words.size() > 1 && words[0].startsWith(':') && words[1] == numeric;
}

TEST(IrcFixture, ClientRegistersJoinsAndSeesTheNames) {
  TestIrcServer& server = TestIrcServer::Shared();
  ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();

  // The longest nick the server allows.
  const QString nick = "Meridane_" + QString(21, 'x');
  ASSERT_EQ(nick.size(), 30);
  RawClient client;
  ASSERT_TRUE(client.Connect(server));
  client.Send("NICK " + nick);
  client.Send("USER meridane 0 * :Meridane test");
  const QString welcome = client.WaitFor([](const QStringList& w) { return IsReply(w, "001"); });
  ASSERT_FALSE(welcome.isEmpty()) << client.Seen().toStdString();
  EXPECT_EQ(welcome.section(' ', 2, 2), nick);
  EXPECT_EQ(welcome.section(' ', 0, 0), ":" + server.ServerName());

  client.Send("JOIN #meridane");
  const QString join = client.WaitFor([&](const QStringList& w) {
    return w.size() > 2 && w[0].startsWith(":" + nick + "!") && w[1] == "JOIN";
  });
  ASSERT_FALSE(join.isEmpty()) << client.Seen().toStdString();
  EXPECT_EQ(join.section(' ', 2, 2).remove(':'), "#meridane");

  const QString endOfNames = client.WaitFor([](const QStringList& w) { return IsReply(w, "366"); });
  ASSERT_FALSE(endOfNames.isEmpty()) << client.Seen().toStdString();
  EXPECT_EQ(endOfNames.section(' ', 3, 3), "#meridane");
  EXPECT_TRUE(client.Seen().contains(QRegularExpression(" 353 " + nick + " [=*@] #meridane :@" + nick)))
      << client.Seen().toStdString();
}

TEST(IrcFixture, EachInstanceIsAServerOfItsOwn) {
  TestIrcServer first;
  TestIrcServer second;
  ASSERT_TRUE(first.Start()) << first.Error().toStdString();
  ASSERT_TRUE(second.Start()) << second.Error().toStdString();
  EXPECT_NE(first.Port(), second.Port());

  second.Stop();
  EXPECT_FALSE(second.IsRunning());
  RawClient client;
  ASSERT_TRUE(client.Connect(first));
  client.Send("NICK alone");
  client.Send("USER alone 0 * :alone");
  EXPECT_FALSE(client.WaitFor([](const QStringList& w) { return IsReply(w, "001"); }).isEmpty())
      << client.Seen().toStdString();
}

}  // namespace
