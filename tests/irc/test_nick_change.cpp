#include "core/user_key.h"
#include "irc/irc_events_fixture.h"
#include "platform/program_folder.h"
#include "teaching/privileges.h"
#include "teaching/teaching_state.h"
#include "tests/fixtures/meridane_run.h"

#include <QDir>
#include <QFileInfo>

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

  EngineState& s = core.state;
  s.InputQueue = {TInput{InputFrom::Private, "u@h", oldNick, oldNick, "hi", "hi", "HI", 0, 1},
                  TInput{InputFrom::Channel, "u@h", channel, other, "yo", "yo", "YO", 0}};
  s.UserVariablesFor(oldNick);
  s.UserVariablesFor(other);
  s.LonelyTimers = {TLTimers{InputFrom::Private, oldNick, oldKey, "10:00:00"},
                    TLTimers{InputFrom::Channel, channel, otherKey, "10:00:00"}};
  s.MmasQueue = {TMMAS{oldKey, "A#B", oldNick, InputFrom::Private}, TMMAS{oldKey, "C", channel, InputFrom::Channel},
                 TMMAS{otherKey, "D", other, InputFrom::Private}};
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
  ASSERT_TRUE(ProcessEventsUntil([&] { return s.InputQueue[0].UserNick == newNick; }));

  EXPECT_EQ(s.InputQueue[0].UserNick, newNick);
  EXPECT_EQ(s.InputQueue[0].ReplyTarget, newNick);
  EXPECT_EQ(s.InputQueue[1].UserNick, other);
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

// The owner moves only by his own rename: the owner's nick on the host of his "OWNER" row. His row
// goes with him (a row the new nick had on that host gives way), the setting follows and is saved.
// Anyone else on the owner's nick, or a renamed user who is not on it (every peer here shares one
// user@host, the owner's row's among them), moves nothing.
TEST_F(IrcEventsTest, TheOwnerNickFollowsOnlyTheEnrolledOwnersOwnChange) {
  const QString channel = Channel("own");
  BotJoins(channel);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(Paths::OptionsIni()).path()));
  enum class OwnerRow { OnHisHost, Elsewhere, None };
  struct Case {
    const char* name;
    const char* peer;  // the renamed user, before the tag
    const char* owner;  // the owner nick setting, before the tag
    OwnerRow row;
    bool rowUnderPeersNick;  // the "OWNER" row is keyed under the renamed peer's nick, not the owner's
    const char* typeOnHisHost;  // the peer's own row on his host, when no owner row is there
    bool follows;
  };
  const Case cases[] = {
      {"the enrolled owner", "Own", "Own", OwnerRow::OnHisHost, false, nullptr, true},
      {"the owner in another letter case", "OWNC", "ownc", OwnerRow::OnHisHost, false, nullptr, true},
      {"the owner's nick from another host", "Oth", "Oth", OwnerRow::Elsewhere, false, "BASIC USER", false},
      {"the owner's nick, no host enrolled", "Non", "Non", OwnerRow::None, false, "BASIC USER", false},
      {"another nick on the owner's host", "al", "Ali", OwnerRow::OnHisHost, true, nullptr, false},
      {"another nick on the host of the owner's own row renames", "bo", "Bob", OwnerRow::OnHisHost, false,
       "BASIC USER", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("TRUNCATE TABLE users_privileges");
    auto peer = Peer(c.peer, channel);
    const QString owner = c.owner + tag;
    const QString newNick = QString(c.peer) + "X" + tag;
    const QString host = IrcPrivilegeHost(peer->Address());
    const QString rowKey = EncodeUserKey(c.rowUnderPeersNick ? peer->Nick() : owner);
    if (c.row == OwnerRow::OnHisHost)
      Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, ?, 'OWNER')", {rowKey, host});
    if (c.row == OwnerRow::Elsewhere)
      Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, 'boss@elsewhere.test', 'OWNER')", {rowKey});
    if (c.typeOnHisHost)
      Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, ?, ?)",
          {EncodeUserKey(peer->Nick()), host, c.typeOnHisHost});
    // The new nick's rows: one on this host that gives way to the owner's, one elsewhere that stays.
    Sql("INSERT INTO users_privileges (user, host, type, incognito) VALUES (?, ?, 'BASIC USER', 'YES'), "
        "(?, 'x@y.test', 'BASIC USER', 'YES')",
        {EncodeUserKey(newNick), host, EncodeUserKey(newNick)});
    const QStringList before = Column("SELECT CONCAT_WS('|', `index`, user, host, type) FROM users_privileges "
                                      "ORDER BY `index`");
    core.settings.SetText("ownersnick", owner);
    ASSERT_TRUE(core.settings.SaveOptionsFile());

    peer->Send("NICK " + newNick);
    ASSERT_TRUE(WaitForBotLine("NICK", peer->Nick()));
    Settle(*peer);

    const QString expectedOwner = c.follows ? newNick : owner;
    EXPECT_EQ(core.settings.Text("ownersnick"), expectedOwner);
    EXPECT_EQ(ProgramRun::ReadLines(Paths::OptionsIni()).value(4), expectedOwner);
    const QStringList rows = Column("SELECT CONCAT_WS('|', `index`, user, host, type) FROM users_privileges "
                                    "ORDER BY `index`");
    if (c.follows) {
      EXPECT_EQ(rows, QStringList({"1|" + EncodeUserKey(newNick) + "|" + host + "|OWNER",
                                   "3|" + EncodeUserKey(newNick) + "|x@y.test|BASIC USER"}));
    } else {
      EXPECT_EQ(rows, before);
    }
    peer->Send("QUIT :done");
  }
}

}  // namespace
