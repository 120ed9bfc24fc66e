/*
 * Checks how the bot's operator and voice flags for a channel follow names replies, MODE lines and
 * kicks. Some tests let the bot and its peers act on a channel and then read Status(channel);
 * others hand one parsed line to ircReceive or call the lookup functions directly. Status gives
 * nullptr until something has shown the bot with a flag, so the tests tell a missing entry from
 * one with zeros. The first to join a channel becomes its operator, so the order of Peer and
 * BotJoins decides who may set modes.
 */
#include "irc/channel_status.h"
#include "irc/irc_events_fixture.h"
#include "irc/irc_state.h"

#include <gtest/gtest.h>

namespace {

TEST_F(IrcEventsTest, TheBotFirstOnAChannelIsOperatorByTheNamesReply) {
  const QString channel = Channel("first");
  BotJoins(channel);
  const TIsOp* status = Status(channel);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Op, 1);
  EXPECT_EQ(status->Voice, 0);
  // The logged line is compared with its time, so this relies on a clock standing at 13:14:15.
  EXPECT_TRUE(core.log.AdditionalLines().contains("A.I. > Got operator status on channel " + channel +
                                                  " at 13:14:15."))
      << core.log.AdditionalLines().join('\n').toStdString();
}

// Names replies read as the server sends them, fed straight to the raw-line handler.
TEST_F(IrcEventsTest, ANamesReplyShowsTheBotAsOperatorWhereverItStandsInTheList) {
  struct Case {
    const char* name;
    QString prefix;
    // The channel symbol of the 353 reply. An "@" here means a secret channel and must not be read
    // as the bot's operator sign.
    QString type;
    QString names;
    bool op;
    // Names expected in the online list, which leaves out the bot: "@bot al bo" gives 2. A reply
    // with a user's prefix is ignored, so even "ghost" is not listed.
    int rows;
  };
  const QString me = botNick;
  const QString server = ":irc.test.local";
  const QList<Case> cases = {
      {"opening the list", server, "=", "@" + me + " al bo", true, 2},
      {"later in the list", server, "=", "al +bo @" + me, true, 2},
      {"with other symbols", server, "*", "al @+" + me, true, 1},
      {"secret channel", server, "@", "%al " + me, false, 1},
      {"without the at sign", server, "=", "@al +" + me, false, 1},
      {"another nick as operator", server, "=", "@" + me + "x " + me, false, 1},
      {"sent by a user", ":al!a@h", "=", "@" + me + " ghost", false, 0},
  };
  // A channel per case (#names1, #names2 and so on) keeps one case's status out of the next.
  int serial = 0;
  for (const Case& c : cases) {
    const QString channel = "#names" + QString::number(++serial);
    ircReceive(core, *bot, ParseIrcLine(c.prefix + " 353 " + me + " " + c.type + " " + channel + " :" + c.names));
    const TIsOp* status = Status(channel);
    // A missing entry and an entry with Op 0 both count as not operator.
    EXPECT_EQ(status && status->Op == 1, c.op) << c.name;
    EXPECT_EQ(OnlineUsers(channel).size(), c.rows) << c.name;
  }
}

TEST_F(IrcEventsTest, ModeLinesChangeTheStatusOnlyWhenTheyNameTheBot) {
  const QString channel = Channel("modes");
  auto op = Peer("op", channel);  // first, so operator
  auto other = Peer("ot", channel);
  BotJoins(channel);
  EXPECT_EQ(Status(channel), nullptr) << "the names reply did not show the bot as operator";

  op->Send("MODE " + channel + " +o " + other->Nick());
  op->Send("MODE " + channel + " +v " + other->Nick());
  // Without this wait the nullptr check could pass before the lines had arrived.
  Settle(*op);
  EXPECT_EQ(Status(channel), nullptr);

  struct Step {
    QString modes;
    int op;
    int voice;
  };
  // Each step starts from the flags the last one left. Parameters go to the modes in order: "-v+o
  // bot other" takes the bot's voice and gives "o" to the other nick, so Op keeps its 1.
  const QList<Step> steps = {
      {"+o " + botNick, 1, 0},
      {"+v " + botNick, 1, 1},
      {"-o+b " + botNick + " ghost!*@*", 0, 1},
      // The limit takes its parameter, so the nick goes with the "o".
      {"+lo 10 " + botNick, 1, 1},
      // Removing the limit takes none: the nick is the "o"'s.
      {"-lo " + botNick, 0, 1},
      {"+lo 20 " + botNick, 1, 1},
      {"-v+o " + botNick + " " + other->Nick(), 1, 0},
      {"-o " + botNick.toLower(), 0, 0},
  };
  for (const Step& step : steps) {
    op->Send("MODE " + channel + " " + step.modes);
    Settle(*op);
    const TIsOp* status = Status(channel);
    // The entry outlives its flags: after the last step it is still there with 0 and 0.
    ASSERT_NE(status, nullptr) << step.modes.toStdString();
    EXPECT_EQ(status->Op, step.op) << step.modes.toStdString();
    EXPECT_EQ(status->Voice, step.voice) << step.modes.toStdString();
  }
  EXPECT_EQ(core.Part<IrcState>().ChannelStatusList.size(), 1);
  EXPECT_TRUE(core.log.AdditionalLines().contains("A.I. > Lost voice status on channel " + channel +
                                                  " at 13:14:15."));
}

// After taking another nick (the alternative one, or a change) the bot is known by the nick it holds.
TEST_F(IrcEventsTest, StatusFollowsTheNickTheBotHoldsNow) {
  const QString channel = Channel("held");
  auto op = Peer("op", channel);
  BotJoins(channel);
  // The new nick begins with the old one, so a match on part of a nick would be caught.
  const QString held = botNick + "x";
  bot->Raw("NICK " + held);
  ASSERT_TRUE(ProcessEventsUntil([&] { return bot->CurrentNick() == held; }));
  op->Send("MODE " + channel + " +o " + botNick);
  Settle(*op);
  EXPECT_EQ(Status(channel), nullptr) << "the configured nick is no longer the bot's";
  op->Send("MODE " + channel + " +o " + held);
  Settle(*op);
  ASSERT_NE(Status(channel), nullptr);
  EXPECT_EQ(Status(channel)->Op, 1);
}

TEST_F(IrcEventsTest, AKickOfTheBotTakesItsStatusAndItRejoinsWhenAllowed) {
  for (const bool rejoin : {true, false}) {
    const QString channel = Channel(rejoin ? "kickre" : "kickno");
    core.settings.SetBox("CheckBox38", rejoin);
    BotJoins(channel);
    auto al = Peer(rejoin ? "al" : "bo", channel);
    bot->Raw("MODE " + channel + " +v " + botNick);
    bot->Raw("MODE " + channel + " +o " + al->Nick());
    // Waits until al has seen its own +o; a kick sent earlier could be refused. Param(2) is the
    // nick in "MODE #channel +o al".
    al->WaitFor([&](const IrcMessage& m) { return m.command == "MODE" && m.Param(2) == al->Nick(); });
    ASSERT_EQ(Status(channel)->Op, 1);
    ASSERT_EQ(OnlineUsers(channel), QStringList{al->Nick()});

    // Forgets the first join, so that only a rejoin is counted below.
    botJoined.clear();
    al->Send("KICK " + channel + " " + botNick + " :out");
    Settle(*al);
    SyncBot();
    // Still 0 after a rejoin, because al is on the channel and the bot is no longer the first
    // there.
    EXPECT_EQ(Status(channel)->Op, 0);
    EXPECT_EQ(Status(channel)->Voice, 0);
    EXPECT_EQ(botJoined, rejoin ? QStringList{channel} : QStringList{}) << rejoin;
    // Back on the channel the names are loaded afresh, once.
    if (rejoin)
      ASSERT_TRUE(ProcessEventsUntil([&] { return OnlineUsers(channel) == QStringList{al->Nick()}; }));
    else
      EXPECT_TRUE(OnlineUsers(channel).isEmpty());
  }
}

TEST_F(IrcEventsTest, ChannelStatusLookupIgnoresLetterCase) {
  // ChannelStatusFor adds an entry when there is none; the address checks below show that other
  // spellings reach this same object.
  TIsOp& entry = ChannelStatusFor(core.Part<IrcState>(), "#Meridane");
  entry.Op = 1;
  EXPECT_EQ(FindChannelStatus(core.Part<IrcState>(), "#MERIDANE"), &entry);
  EXPECT_EQ(&ChannelStatusFor(core.Part<IrcState>(), "#meridane"), &entry);
  EXPECT_EQ(core.Part<IrcState>().ChannelStatusList.size(), 1);
  EXPECT_EQ(FindChannelStatus(core.Part<IrcState>(), "#other"), nullptr);
}

}  // namespace
