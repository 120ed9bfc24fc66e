/*
 * Checks how the text for a named event is chosen and how training hints are sent, using rows in
 * the database and fields of the shared engine state as input. An event test stores messages, puts
 * the event name in the state, runs the selection and reads the reply back from the state. Tests
 * about repetition also store each reply as the user's last phrase before they select again, since
 * that is what the next draw is compared with. The hint tests call the sender directly and look at
 * the user's option row or at the lines that reach a scripted IRC server.
 */
#include "brain/event_message_store.h"
#include "dialogue_test_support.h"

#include <QSet>
#include "irc/scripted_irc_server.h"
#include "platform/irc/irc_client.h"

namespace {

class EventMessageTest : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    // Must be the same key that Deliver writes under, or the selection would not find the answer
    // last given.
    core.state.CurrentUserKey = "Ann";
  }

  // The name is stored as given, so the caller adds "_en" for the English set. Repeated calls with
  // one name give an event several messages to draw from.
  void AddMessage(const QString& eventName, const QString& message) {
    Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, ?, ?)",
        {eventName, "a test event", message});
  }

  // Takes the name without "_en"; the code under test decides which set to read.
  QString Select(const QString& eventName) {
    core.state.EventName = eventName;
    SelectEventMessage(core);
    return core.state.ResponseText;
  }

  // What delivery stores after an answer went out: the whole answer as the user's last phrase.
  void Deliver(const QString& answer) {
    // Removes the earlier answer first, so the user has one last phrase and not a growing list.
    Sql("DELETE FROM lastphrase_ai WHERE user = ?", {"Ann"});
    Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES (?, ?)", {"Ann", answer});
  }
};

TEST_F(EventMessageTest, TheEnglishSetCarriesEnUnlessTheLatvianEventSystemIsOn) {
  AddMessage("Probe Event_en", " hello , how are you ? ");
  AddMessage("Probe Event", " sveiks , kā tev iet ? ");
  // The stored text is upper-cased, the blank before "?" is dropped while the one before ","
  // stays, and the system message tag is added at the end.
  EXPECT_EQ(Select("Probe Event"), " HELLO , HOW ARE YOU? [SYSMSG]");
  EXPECT_EQ(core.log.Lines().mid(core.log.Lines().size() - 2),
            QStringList({"A.I. > Reading system messages..", "A.I. > Set custom system message."}));
  // The same event name now finds the row without the suffix.
  core.settings.SetBox("CheckBox48", true);
  EXPECT_EQ(Select("Probe Event"), " SVEIKS , KĀ TEV IET? [SYSMSG]");
}

TEST_F(EventMessageTest, NamesAreFoundWhateverTheirLetterCase) {
  AddMessage("On Probe - Success_en", " well done ! ");
  EXPECT_EQ(Select("On Probe - success"), " WELL DONE! [SYSMSG]");
  EXPECT_EQ(Select("ON PROBE - SUCCESS"), " WELL DONE! [SYSMSG]");
}

TEST_F(EventMessageTest, AnEventWithoutRowsGivesTheDefaultText) {
  // Clears the "_en" name, the one read while the Latvian event system is off.
  Sql("DELETE FROM system_messages WHERE event_name = ?", {"On Stop MMAS_en"});
  EXPECT_EQ(Select("On Stop MMAS"), "SYSTEM MESSAGE: On Stop MMAS [SYSMSG]");
  EXPECT_EQ(core.log.Lines().last(), "A.I. > Set default system message.");
}

TEST_F(EventMessageTest, AQueryTextNameCarriesItsOwnMessage) {
  // No row is stored for these names. The marker is cut out in any letter case together with the
  // blanks beside it, so "this m_query_this_text now" closes up to "THISNOW".
  const struct {
    QString name, reply;
  } cases[] = {
      {"M_QUERY_THIS_TEXT you are welcome !", "YOU ARE WELCOME! [SYSMSG]"},
      {"say this m_query_this_text now ?", "SAY THISNOW? [SYSMSG]"},
      {"tell them M_Query_This_Text", "TELL THEM [SYSMSG]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Select(c.name), c.reply) << c.name.toStdString();
    EXPECT_EQ(core.log.Lines().last(), "A.I. > Set custom system message.");
  }
}

TEST_F(EventMessageTest, AnEventWithOneRowAlwaysGivesIt) {
  AddMessage("Probe One_en", " only this ");
  // The only message is also the one last said, so a rule that insisted on a different text could
  // never be met.
  Deliver(" ONLY THIS [SYSMSG]");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Select("Probe One"), " ONLY THIS [SYSMSG]");
}

// Each message of the event comes first in some draw, and each draw holds every message once.
TEST_F(EventMessageTest, EveryMessageIsDrawnFirstSometimes) {
  const QStringList stored{" first text ", " second text ", " third text "};
  for (const QString& message : stored) AddMessage("Probe Three_en", message);
  QSet<QString> first;
  // If the three messages are equally likely to come first, the chance that one never does in 200
  // draws is about 10 to the power of -35, so a failure here is not bad luck.
  for (int draw = 0; draw < 200; ++draw) {
    QStringList messages = DrawEventMessages(core.db, "Probe Three_en");
    ASSERT_FALSE(messages.isEmpty());
    first << messages.first();
    // Sorted only after the first message was noted; the stored list is already in alphabetical
    // order, so the comparison ignores the drawn order.
    messages.sort();
    ASSERT_EQ(messages, stored);
  }
  EXPECT_EQ(first, QSet<QString>(stored.begin(), stored.end()));
}

TEST_F(EventMessageTest, TheTextLastSaidIsNeverDrawnTwiceInARow) {
  AddMessage("Probe Two_en", " first text ");
  AddMessage("Probe Two_en", " second text ");
  QString previous = Select("Probe Two");
  // A blind choice between two texts would pass 20 rounds about once in a million runs.
  for (int draw = 0; draw < 20; ++draw) {
    Deliver(previous);
    const QString reply = Select("Probe Two");
    ASSERT_NE(reply, previous) << "draw " << draw;
    EXPECT_TRUE(reply == " FIRST TEXT [SYSMSG]" || reply == " SECOND TEXT [SYSMSG]");
    previous = reply;
  }
}

// Texts that differ only in letter case and blanks read as the same reply: the draw ends anyway.
TEST_F(EventMessageTest, IdenticalRowsEndTheRedraw) {
  AddMessage("Probe Same_en", " same text ! ");
  AddMessage("Probe Same_en", " SAME  TEXT ! ");
  AddMessage("Probe Same_en", " Same text  ! ");
  // Differs from the reply in letter case only, so every row counts as a repeat and the redraw has
  // nothing new to find.
  Deliver(" same text! [sysmsg]");
  EXPECT_EQ(Select("Probe Same"), " SAME TEXT! [SYSMSG]");
}

class TrainingHintTest : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    core.settings.SetBox("CheckBox22", true);
    EngineState& s = core.state;
    s.Input.InputKind = InputFrom::Private;
    // The key differs from the nick on purpose: the option row is looked up by the key, while a
    // private hint is addressed to the nick.
    s.CurrentUserKey = "AnnSPCUNDRSMBL";
    s.Input.UserNick = "Ann_";
    s.Input.ReplyTarget = "Ann_";
    s.TrainingHint = "database match: \"hello\".";
  }

  // Returns one entry per row, so a duplicate row for the user shows up as a longer list.
  QStringList OptionsOf(const QString& user) {
    return Column("SELECT ease_teaching FROM users_options WHERE user = ?", {user});
  }
};

TEST_F(TrainingHintTest, NothingForLocalInputOrWithTrainingModeOff) {
  core.state.Input.InputKind = InputFrom::Local;
  SendTrainingHint(core);
  EXPECT_TRUE(OptionsOf("AnnSPCUNDRSMBL").isEmpty());

  // Back to private input, so that the training mode box alone is what stops the second call.
  core.state.Input.InputKind = InputFrom::Private;
  core.settings.SetBox("CheckBox22", false);
  SendTrainingHint(core);
  EXPECT_TRUE(OptionsOf("AnnSPCUNDRSMBL").isEmpty());
}

TEST_F(TrainingHintTest, AUserWithoutARowGetsOneThatSaysNo) {
  SendTrainingHint(core);
  EXPECT_EQ(OptionsOf("AnnSPCUNDRSMBL"), QStringList({"NO"}));
  // The second call finds the row made by the first and must not add another.
  SendTrainingHint(core);
  EXPECT_EQ(OptionsOf("AnnSPCUNDRSMBL"), QStringList({"NO"}));
}

// Hints go out as actions: an owner's to the channel the input came from, anyone else's to the nick.
TEST_F(TrainingHintTest, HintsGoToTheChannelForOwnersAndToTheNickOtherwise) {
  ScriptedIrcServer server;
  IrcClient client;
  client.SetHost("127.0.0.1");
  client.SetPort(server.Port());
  client.SetNick("MeridaneBOT");
  ASSERT_TRUE(client.Connect(5000));
  ASSERT_TRUE(server.Accept());
  // The two registration lines are read off first, or the comparisons below would be two lines
  // behind.
  server.NextLine();  // NICK
  server.NextLine();  // USER
  core.irc = &client;

  Sql("INSERT INTO users_options (user, ease_teaching) VALUES (?, ?)", {"AnnSPCUNDRSMBL", "YES"});
  core.state.Input.InputKind = InputFrom::ChannelNamingBot;
  core.state.Input.ReplyTarget = "#chan";
  core.state.PrivilegeLevel = 1;
  SendTrainingHint(core);
  core.state.PrivilegeLevel = 3;
  SendTrainingHint(core);
  Sql("UPDATE users_options SET ease_teaching = ?", {"NO"});
  SendTrainingHint(core);
  // A hint that was not sent leaves nothing to read, so a marker follows it. MARK arriving
  // straight after two hints proves that the third call, made with the option at NO, sent none.
  client.Raw("MARK");

  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and the A and C of ACTION would become part of it.
  EXPECT_EQ(server.NextLine(), QByteArray("PRIVMSG #chan :\x01" "ACTION database match: \"hello\".\x01"));
  EXPECT_EQ(server.NextLine(), QByteArray("PRIVMSG Ann_ :\x01" "ACTION database match: \"hello\".\x01"));
  EXPECT_EQ(server.NextLine(), QByteArray("MARK"));
  // The core holds a plain pointer to a local client, so it is cleared before that client goes out
  // of scope.
  core.irc = nullptr;
  client.Disconnect();
}

}  // namespace
