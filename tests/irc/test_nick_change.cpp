#include "core/user_key.h"
#include "irc/irc_events_fixture.h"
#include "teaching/teaching_state.h"

#include <gtest/gtest.h>

namespace {

// A user renamed everywhere; a user whose key begins with the old key left alone.
TEST_F(IrcEventsTest, ANickChangeRenamesTheUserInTheQueuesAndTables) {
  core.settings.SetBox("CheckBox18", true);
  const QString channel = Channel("nick");
  BotJoins(channel);
  auto al = Peer("a[l", channel);
  const QString oldNick = al->Nick();
  const QString newNick = "n]w" + tag;
  const QString other = oldNick + "x";  // its key begins with the old key
  const QString oldKey = EncodeUserKey(oldNick), newKey = EncodeUserKey(newNick), otherKey = EncodeUserKey(other);
  core.settings.SetText("ownersnick", oldNick);

  EngineState& s = core.state;
  s.InputQueue = {TInput{3, "u@h", oldNick, oldNick, "hi", "hi", "HI", 0},
                  TInput{1, "u@h", channel, other, "yo", "yo", "YO", 0}};
  s.UserVariablesFor(oldNick);
  s.UserVariablesFor(other);
  s.LonelyTimers = {TLTimers{3, oldNick, oldKey, "10:00:00"}, TLTimers{1, channel, otherKey, "10:00:00"}};
  s.MmasQueue = {TMMAS{oldKey, "A#B", oldNick, 3}, TMMAS{oldKey, "C", channel, 1},
                 TMMAS{otherKey, "D", other, 3}};
  s.MmasStartOrder = {otherKey, oldKey};
  core.Part<TeachingState>().KeyEvents = {TKeyEvents{oldKey, "CONTEXT", true, "", ""}, TKeyEvents{otherKey, "CONTEXT", true, "", ""}};
  for (const QString& key : {oldKey, otherKey}) {
    Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES (?, 'ZODOZADE MERIDANE')", {key});
    Sql("INSERT INTO lastphrase_user (user, phrase) VALUES (?, 'ZODOZADE MERIDANE')", {key});
  }
  Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {otherKey, channel});
  Sql("INSERT INTO mmas (user, phrase, finished, original, channel, total, type) VALUES (?, 'B', 'NO', "
      "'A#B', ?, 2, 3)",
      {oldKey, oldNick});
  Sql("INSERT INTO mmas (user, phrase, finished, original, channel, total, type) VALUES (?, 'D', 'NO', 'D', "
      "?, 1, 3)",
      {otherKey, other});
  const QString mmasIndex = Column("SELECT `index` FROM mmas WHERE user = ?", {oldKey}).value(0);

  al->Send("NICK " + newNick);
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.settings.Text("ownersnick") == newNick; }));

  EXPECT_EQ(s.InputQueue[0].Nick, newNick);
  EXPECT_EQ(s.InputQueue[0].Target, newNick);
  EXPECT_EQ(s.InputQueue[1].Nick, other);
  EXPECT_EQ(s.UserVariables[0].Nick, newNick);
  EXPECT_EQ(s.UserVariables[1].Nick, other);
  EXPECT_EQ(s.LonelyTimers[0].UserKey, newKey);
  EXPECT_EQ(s.LonelyTimers[0].Target, newNick);
  EXPECT_EQ(s.LonelyTimers[1].UserKey, otherKey);
  EXPECT_EQ(s.MmasQueue[0].UserKey, newKey);
  EXPECT_EQ(s.MmasQueue[0].Target, newNick);
  EXPECT_EQ(s.MmasQueue[1].UserKey, newKey);
  EXPECT_EQ(s.MmasQueue[1].Target, channel);
  EXPECT_EQ(s.MmasQueue[2].UserKey, otherKey);
  EXPECT_EQ(s.MmasStartOrder, (QStringList{otherKey, newKey}));
  EXPECT_EQ(core.Part<TeachingState>().KeyEvents[0].UserKey, newKey);
  EXPECT_EQ(core.Part<TeachingState>().KeyEvents[1].UserKey, otherKey);

  for (const char* table : {"users_online", "lastphrase_ai", "lastphrase_user"}) {
    QStringList expected = {newKey, otherKey};
    expected.sort();
    EXPECT_EQ(Column(QString("SELECT user FROM %1 ORDER BY user").arg(table)), expected) << table;
  }
  EXPECT_EQ(Column("SELECT CONCAT(`index`, '|', channel, '|', phrase, '|', total) FROM mmas WHERE user = ?",
                   {newKey}),
            QStringList{mmasIndex + "|" + newNick + "|B|2"});
  EXPECT_EQ(Column("SELECT channel FROM mmas WHERE user = ?", {otherKey}), QStringList{other});
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Renaming users " + oldNick +
                                        " information in \"Lonely Talking\" timer.."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Information for user " + oldNick + " renamed."));
  EXPECT_EQ(flashes.last(), "yellow.ico");
}

TEST_F(IrcEventsTest, TheOwnerNickFollowsOnlyTheOwnersOwnChange) {
  const QString channel = Channel("own");
  BotJoins(channel);
  auto al = Peer("al", channel);
  core.settings.SetText("ownersnick", "Owner" + tag);
  al->Send("NICK al2" + tag);
  ASSERT_TRUE(WaitForBotLine("NICK", al->Nick()));
  Settle(*al);
  EXPECT_EQ(core.settings.Text("ownersnick"), "Owner" + tag);
  EXPECT_EQ(OnlineUsers(channel), QStringList{"al2" + tag});
}

}  // namespace
