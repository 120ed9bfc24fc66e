/*
 * Checks that an INVITE from a peer makes the bot join the channel only while CheckBox37 is set,
 * reading the recorded joins after the bot has handled the line.
 */
#include "irc/irc_events_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(IrcEventsTest, AnInvitationIsFollowedOnlyWithAutoJoinOnInvite) {
  for (const bool allowed : {false, true}) {
    const QString channel = Channel(allowed ? "invyes" : "invno");
    core.settings.SetBox("CheckBox37", allowed);
    auto al = Peer(allowed ? "al" : "bo", channel);
    botJoined.clear();
    al->Send("INVITE " + botNick + " " + channel);
    ASSERT_TRUE(WaitForBotLine("INVITE", al->Nick()));
    SyncBot();
    EXPECT_EQ(botJoined, allowed ? QStringList{channel} : QStringList{}) << allowed;
  }
}

}  // namespace
