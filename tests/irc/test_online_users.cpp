#include "irc/irc_events_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(IrcEventsTest, TheNamesReplyRegistersTheOtherUsersByTheirUserKeys) {
  const QString channel = Channel("names");
  auto op = Peer("o[p]", channel);  // first, so "@" in the names
  auto voiced = Peer("v_", channel);
  auto plain = Peer("pl", channel);
  op->Send("MODE " + channel + " +v " + voiced->Nick());
  op->WaitFor([](const IrcMessage& m) { return m.command == "MODE"; });
  core.log.TakeLines();
  BotJoins(channel);

  QStringList expected = {"oSPCLFTBRCKTpSPCRGTBRCKT" + tag, "vSPCUNDRSMBL" + tag, plain->Nick()};
  expected.sort();
  EXPECT_EQ(OnlineUsers(channel), expected);
  EXPECT_EQ(Status(channel), nullptr) << "the bot is no operator there";
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Creating " + channel + " user list.."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > User list created."));
}

TEST_F(IrcEventsTest, JoinsPartsKicksAndQuitsKeepTheOnlineUsers) {
  core.settings.SetBox("CheckBox18", true);
  const QString one = Channel("one");
  const QString two = Channel("two");
  BotJoins(one);
  BotJoins(two);
  auto al = Peer("al");
  auto bo = Peer("bo");
  for (IrcPeer* peer : {al.get(), bo.get()})
    for (const QString& channel : {one, two}) ASSERT_TRUE(peer->Join(channel));
  Settle(*al);
  EXPECT_EQ(OnlineUsers(one), QStringList({al->Nick(), bo->Nick()}));
  EXPECT_EQ(OnlineUsers(two), QStringList({al->Nick(), bo->Nick()}));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Online user list information changed."));

  al->Send("PART " + one);
  bot->Kick(two, bo->Nick(), "enough");
  SyncBot();  // the kick is on the server before al's marker
  Settle(*al);
  EXPECT_EQ(OnlineUsers(one), QStringList{bo->Nick()});
  EXPECT_EQ(OnlineUsers(two), QStringList{al->Nick()});

  al->Send("QUIT :bye");
  ASSERT_TRUE(WaitForBotLine("QUIT", al->Nick()));  // before bo's marker
  Settle(*bo);
  EXPECT_EQ(OnlineUsers(one), QStringList{bo->Nick()});
  EXPECT_TRUE(OnlineUsers(two).isEmpty());
  EXPECT_EQ(core.state.LonelyUserKey, al->Nick());
  EXPECT_EQ(flashes, QStringList({"green.ico", "green.ico", "green.ico", "green.ico", "inverted.ico",
                                  "blue.ico", "inverted.ico", "red.ico", "inverted.ico"}));
}

// A user who leaves or is kicked from a channel is no longer spoken to there, but still in private
// or on his other channels; one who quits IRC is spoken to nowhere.
TEST_F(IrcEventsTest, PartsAndKicksEndLonelyTalkingOnThatChannelOnly) {
  const QString one = Channel("lt1");
  const QString two = Channel("lt2");
  BotJoins(one);
  BotJoins(two);
  auto al = Peer("al", one);
  auto bo = Peer("bo", one);
  ASSERT_TRUE(al->Join(two));
  ASSERT_TRUE(bo->Join(two));
  Settle(*bo);
  core.state.LonelyTimers = {TLTimers{InputFrom::ChannelNamingBot, one, al->Nick(), "10:00:00"},
                             TLTimers{InputFrom::Private, bo->Nick(), bo->Nick(), "10:00:00"}};
  auto keys = [this] {
    QStringList listed;
    for (const TLTimers& entry : core.state.LonelyTimers) listed << entry.UserKey;
    return listed;
  };

  al->Send("PART " + two);
  bot->Kick(one, bo->Nick(), "enough");
  Settle(*al);
  EXPECT_EQ(keys(), QStringList({al->Nick(), bo->Nick()}));

  al->Send("PART " + one.toUpper());
  Settle(*al);
  EXPECT_EQ(keys(), QStringList{bo->Nick()});

  bo->Send("QUIT :bye");
  Settle(*al);
  EXPECT_TRUE(keys().isEmpty());
}

TEST_F(IrcEventsTest, TheBotLeavingAChannelTakesThatChannelsRowsOnly) {
  const QString one = Channel("lv1");
  const QString two = Channel("lv2");
  BotJoins(one);
  BotJoins(two);
  auto al = Peer("al", one);
  ASSERT_TRUE(al->Join(two));
  Settle(*al);
  bot->Part(one);
  // The bot's own part has come back to it (a marker from al could reach the server before it).
  SyncBot();
  EXPECT_TRUE(OnlineUsers(one).isEmpty());
  EXPECT_EQ(OnlineUsers(two), QStringList{al->Nick()});
}

}  // namespace
