// The outgoing queue of an IRC link: which line leaves next, whatever order the lines came in, which
// kicks go when their user has left, and which lines its bound turns away.

#include "platform/irc/irc_send_queue.h"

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

// A ban names no user: it leaves whoever has gone, and only the departed user's kicks are dropped.
TEST_P(IrcSendQueueDrop, DropsOnlyTheDepartedUsersKicks) {
  IrcSendQueue queue(200, 5);
  queue.Add(Line("mode #c +b al!*@*", C::Guard, "#c"));
  queue.Add(Line("mode #c +b *!*@h", C::Guard, "#c"));
  queue.Add(Line("KICK #c al :x", C::Guard, "#c", "al"));
  queue.Add(Line("KICK #d al :x", C::Guard, "#d", "al"));
  queue.Add(Line("KICK #c bo :x", C::Guard, "#c", "bo"));
  queue.Add(Line("PRIVMSG al :an answer", C::Chat));
  const int before = queue.Size();
  const int dropped = queue.DropKicks(GetParam().channel, GetParam().nick, IrcCaseMapping::Rfc1459);
  EXPECT_EQ(dropped, before - queue.Size());
  QList<QByteArray> left = Order(queue);
  EXPECT_EQ(left.takeLast(), "PRIVMSG al :an answer");  // what the bot says to the user stays
  EXPECT_EQ(left.takeFirst(), "mode #c +b al!*@*");
  EXPECT_EQ(left.takeFirst(), "mode #c +b *!*@h");
  EXPECT_EQ(left, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IrcSendQueueDrop,
    ::testing::Values(
        DropCase{"PartOfOneChannel", "#c", "al", {"KICK #d al :x", "KICK #c bo :x"}},
        DropCase{"QuitOrNickChange", "", "al", {"KICK #c bo :x"}},
        DropCase{"FoldedAsTheServerFoldsThem", "#C", "AL", {"KICK #d al :x", "KICK #c bo :x"}},
        DropCase{"AnotherChannel", "#e", "al", {"KICK #c al :x", "KICK #d al :x", "KICK #c bo :x"}},
        DropCase{"AnotherUser", "", "cy", {"KICK #c al :x", "KICK #d al :x", "KICK #c bo :x"}},
        DropCase{"NoNick", "#c", "", {"KICK #c al :x", "KICK #d al :x", "KICK #c bo :x"}}),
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
  queue.DropKicks("#c", "al", IrcCaseMapping::Rfc1459);
  EXPECT_TRUE(queue.HoldsLinesBefore(mark));
  EXPECT_EQ(queue.TakeNext().bytes, "PRIVMSG a :1");
  EXPECT_FALSE(queue.HoldsLinesBefore(mark));
  EXPECT_EQ(queue.Size(), 1);  // the CTCP reply still waits
}

struct BoundCase {
  const char* name;
  IrcOutLine line;
  bool mayBeDropped;
};

class IrcSendQueueBound : public ::testing::TestWithParam<BoundCase> {};

// A queue at its bound, with lines of every class waiting, takes every line but a CTCP reply, which
// it turns away; no line of another class that waited is lost to make room.
TEST_P(IrcSendQueueBound, AtTheBoundOnlyCtcpRepliesAreDropped) {
  constexpr int kBound = 6;
  IrcSendQueue queue(kBound, 2);
  queue.Add(Line("PONG irc.test", C::Link));
  queue.Add(Line("KICK #c al :x", C::Guard, "#c", "al"));
  for (int i = 0; queue.Size() < kBound - 1; ++i) queue.Add(Line("PRIVMSG a :" + QByteArray::number(i), C::Chat));
  queue.Add(Line("NOTICE q :\x01VERSION v\x01", C::Ctcp));
  ASSERT_EQ(queue.Size(), kBound);
  QList<QByteArray> waiting;
  for (const IrcOutLine& line : IrcSendQueue(queue).TakeAll())
    if (line.lineClass != C::Ctcp) waiting << line.bytes;

  const QByteArray bytes = GetParam().line.bytes;
  EXPECT_EQ(queue.Add(GetParam().line), !GetParam().mayBeDropped);
  const QList<QByteArray> served = Order(queue);
  EXPECT_EQ(served.contains(bytes), !GetParam().mayBeDropped);
  for (const QByteArray& line : waiting) EXPECT_TRUE(served.contains(line)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IrcSendQueueBound,
    ::testing::Values(
        BoundCase{"CtcpReply", Line("NOTICE r :\x01VERSION v\x01", C::Ctcp), true},
        BoundCase{"CtcpPingReply", Line("NOTICE r :\x01PING 1\x01", C::Ctcp), true},
        BoundCase{"Registration", Line("NICK Bot", C::Link), false},
        BoundCase{"Pong", Line("PONG :again", C::Link), false},
        BoundCase{"Identification", Line("NickServ IDENTIFY secret", C::Link), false},
        BoundCase{"Ban", Line("mode #c +b al!*@*", C::Guard, "#c"), false},
        BoundCase{"Kick", Line("KICK #c bo :x", C::Guard, "#c", "bo"), false},
        BoundCase{"Join", Line("JOIN #c", C::Chat), false},
        BoundCase{"Part", Line("PART #c :bye", C::Chat), false},
        BoundCase{"ModeQuery", Line("MODE #c", C::Chat), false},
        BoundCase{"NickChange", Line("NICK Other", C::Chat), false},
        BoundCase{"Answer", Line("PRIVMSG al :hello", C::Chat), false},
        BoundCase{"Notice", Line("NOTICE al :status", C::Chat), false},
        BoundCase{"Action", Line("PRIVMSG #c :\x01" "ACTION waves\x01", C::Chat), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Below the bound a CTCP reply waits, up to its own few; once the queue is at its bound the replies
// that wait make way for the next line of another class.
TEST(IrcSendQueue, CtcpRepliesWaitUpToTheirOwnBoundAndMakeWayAtTheQueuesBound) {
  IrcSendQueue queue(4, 2);
  EXPECT_TRUE(queue.Add(Line("NOTICE q :\x01VERSION v\x01", C::Ctcp)));
  EXPECT_TRUE(queue.Add(Line("NOTICE r :\x01VERSION v\x01", C::Ctcp)));
  EXPECT_FALSE(queue.Add(Line("NOTICE s :\x01VERSION v\x01", C::Ctcp)));
  EXPECT_TRUE(queue.Add(Line("JOIN #c", C::Chat)));
  EXPECT_TRUE(queue.Add(Line("PRIVMSG a :1", C::Chat)));
  EXPECT_EQ(queue.Size(), 4);
  EXPECT_TRUE(queue.Add(Line("PART #c", C::Chat)));
  EXPECT_EQ(Order(queue), QList<QByteArray>({"JOIN #c", "PRIVMSG a :1", "PART #c"}));
}

}  // namespace
