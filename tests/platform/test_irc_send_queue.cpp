// The outgoing queue of an IRC link: which line leaves next, whatever order the lines came in, and
// which guard lines go when their user has left.

#include "platform/irc/irc_send_queue.h"
#include "platform/log_sink.h"

#include <gtest/gtest.h>

namespace {

using C = IrcLineClass;

IrcOutLine Line(const QByteArray& bytes, C lineClass, const QString& channel = {}, const QString& nick = {}) {
  IrcOutLine line;
  line.bytes = bytes;
  line.lineClass = lineClass;
  line.channel = channel;
  line.nick = nick;
  return line;
}

QList<QByteArray> Order(IrcSendQueue& queue) {
  QList<QByteArray> order;
  for (const IrcOutLine& line : queue.TakeAll()) order << line.bytes;
  return order;
}

struct OrderCase {
  const char* name;
  QList<IrcOutLine> added;
  QList<QByteArray> served;
};

class IrcSendQueueOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(IrcSendQueueOrder, ServesTheClassesInTurnAndEachInItsOwnOrder) {
  IrcSendQueue queue(200, 5);
  for (const IrcOutLine& line : GetParam().added) ASSERT_TRUE(queue.Add(line));
  EXPECT_EQ(Order(queue), GetParam().served);
  EXPECT_TRUE(queue.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IrcSendQueueOrder,
    ::testing::Values(
        OrderCase{"GuardAheadOfWaitingAnswers",
                  {Line("PRIVMSG a :1", C::Chat), Line("PRIVMSG b :2", C::Chat),
                   Line("mode #c +b al!*@*", C::Guard, "#c", "al"), Line("mode #c +b *!*@h", C::Guard, "#c", "al"),
                   Line("KICK #c al :Flood ban.", C::Guard, "#c", "al"), Line("PRIVMSG c :3", C::Chat)},
                  {"mode #c +b al!*@*", "mode #c +b *!*@h", "KICK #c al :Flood ban.", "PRIVMSG a :1",
                   "PRIVMSG b :2", "PRIVMSG c :3"}},
        OrderCase{"LinkFirstCtcpLast",
                  {Line("NOTICE q :\x01VERSION v\x01", C::Ctcp), Line("PRIVMSG a :1", C::Chat),
                   Line("KICK #c al :x", C::Guard, "#c", "al"), Line("PONG irc.test", C::Link),
                   Line("JOIN #d", C::Chat)},
                  {"PONG irc.test", "KICK #c al :x", "PRIVMSG a :1", "JOIN #d", "NOTICE q :\x01VERSION v\x01"}},
        OrderCase{"TwoKicksOfTwoUsersKeepTheirOrder",
                  {Line("KICK #c bo :x", C::Guard, "#c", "bo"), Line("PRIVMSG a :1", C::Chat),
                   Line("KICK #c al :x", C::Guard, "#c", "al")},
                  {"KICK #c bo :x", "KICK #c al :x", "PRIVMSG a :1"}},
        OrderCase{"ARegistrationAheadOfTheAnswersOfTheLinkBefore",
                  {Line("PRIVMSG a :1", C::Chat), Line("NICK Bot", C::Link), Line("USER u 0 * :R", C::Link)},
                  {"NICK Bot", "USER u 0 * :R", "PRIVMSG a :1"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
  const char* name;
  QString channel;  // of the departure; empty: every channel (a quit or a nick change)
  QString nick;
  QList<QByteArray> left;  // the guard lines still waiting afterwards
};

class IrcSendQueueDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(IrcSendQueueDrop, DropsOnlyTheDepartedUsersGuardLines) {
  IrcSendQueue queue(200, 5);
  queue.Add(Line("mode #c +b al!*@*", C::Guard, "#c", "al"));
  queue.Add(Line("KICK #c al :x", C::Guard, "#c", "al"));
  queue.Add(Line("KICK #d al :x", C::Guard, "#d", "al"));
  queue.Add(Line("KICK #c bo :x", C::Guard, "#c", "bo"));
  queue.Add(Line("PRIVMSG al :an answer", C::Chat));
  const int before = queue.Size();
  const int dropped = queue.DropGuardLines(GetParam().channel, GetParam().nick, IrcCaseMapping::Rfc1459);
  EXPECT_EQ(dropped, before - queue.Size());
  QList<QByteArray> left = Order(queue);
  EXPECT_EQ(left.takeLast(), "PRIVMSG al :an answer");  // what the bot says to the user stays
  EXPECT_EQ(left, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IrcSendQueueDrop,
    ::testing::Values(
        DropCase{"PartOfOneChannel", "#c", "al", {"KICK #d al :x", "KICK #c bo :x"}},
        DropCase{"QuitOrNickChange", "", "al", {"KICK #c bo :x"}},
        DropCase{"FoldedAsTheServerFoldsThem", "#C", "AL", {"KICK #d al :x", "KICK #c bo :x"}},
        DropCase{"AnotherChannel", "#e", "al",
                 {"mode #c +b al!*@*", "KICK #c al :x", "KICK #d al :x", "KICK #c bo :x"}},
        DropCase{"AnotherUser", "", "cy", {"mode #c +b al!*@*", "KICK #c al :x", "KICK #d al :x", "KICK #c bo :x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A mark stands for the lines added before it, in whatever class they wait and whether they leave or
// are dropped; CTCP replies never hold it, nor do lines added after it.
TEST(IrcSendQueue, AMarkIsHeldOnlyByTheLinesAddedBeforeIt) {
  IrcSendQueue queue(200, 5);
  queue.Add(Line("PRIVMSG a :1", C::Chat));
  queue.Add(Line("KICK #c al :x", C::Guard, "#c", "al"));
  queue.Add(Line("NOTICE q :\x01VERSION v\x01", C::Ctcp));
  const quint64 mark = queue.Mark();
  queue.Add(Line("PONG irc.test", C::Link));
  EXPECT_TRUE(queue.HoldsLinesBefore(mark));
  EXPECT_EQ(queue.TakeNext().bytes, "PONG irc.test");
  EXPECT_TRUE(queue.HoldsLinesBefore(mark));
  queue.DropGuardLines("#c", "al", IrcCaseMapping::Rfc1459);
  EXPECT_TRUE(queue.HoldsLinesBefore(mark));
  EXPECT_EQ(queue.TakeNext().bytes, "PRIVMSG a :1");
  EXPECT_FALSE(queue.HoldsLinesBefore(mark));
  EXPECT_EQ(queue.Size(), 1);  // the CTCP reply still waits
}

// Over its bound the queue drops the CTCP replies first, then the lines that are no chat message
// and would wait behind a full queue; a guard line counts only what goes ahead of it.
TEST(IrcSendQueue, OverTheBoundOnlyLinesBehindAFullQueueThatAreNoChatAreDropped) {
  QStringList reported;
  LogSink::SetSink([&](const QString& line) { reported << line; });
  IrcSendQueue queue(4, 2);
  EXPECT_TRUE(queue.Add(Line("NOTICE q :\x01VERSION v\x01", C::Ctcp)));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(queue.Add(Line("PRIVMSG a :" + QByteArray::number(i), C::Chat)));
  EXPECT_FALSE(queue.Add(Line("NOTICE r :\x01VERSION v\x01", C::Ctcp)));  // full
  EXPECT_TRUE(queue.Add(Line("JOIN #c", C::Chat)));    // the CTCP reply made room
  EXPECT_FALSE(queue.Add(Line("PART #c", C::Chat)));   // four ahead of it
  EXPECT_TRUE(queue.Add(Line("PRIVMSG a :4", C::Chat)));  // chat is never dropped
  EXPECT_TRUE(queue.Add(Line("KICK #c al :x", C::Guard, "#c", "al")));  // nothing ahead of it
  EXPECT_FALSE(queue.Add(Line("JOIN #d", C::Chat)));
  EXPECT_EQ(Order(queue), QList<QByteArray>({"KICK #c al :x", "PRIVMSG a :1", "PRIVMSG a :2", "PRIVMSG a :3",
                                             "JOIN #c", "PRIVMSG a :4"}));
  EXPECT_EQ(reported.size(), 1) << reported.join('\n').toStdString();
  LogSink::SetSink({});
}

}  // namespace
