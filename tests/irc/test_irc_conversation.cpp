// The bot on a real ngircd end to end: the link, the IRC events, the dialogue pass and the answer
// queue all on their timers, and other users as plain socket clients.

#include "brain/interface_store.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "dialogue/stages.h"
#include "irc/irc_dialogue_fixture.h"
#include "irc/irc_state.h"
#include "platform/program_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Lines as one text that a failure message shows readably.
std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

class IrcConversationTest : public IrcDialogueTest {
 protected:
  void SetUp() override {
    IrcDialogueTest::SetUp();
    if (HasFatalFailure()) return;
    TeachGreeting();
    GoOnline();
  }



  // The bot has taken in what the server sent it so far, and the engine is done with it.
  void Settle() {
    ASSERT_TRUE(SettleBot());
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineIdle(); }));
  }

  // users_online as "channel user" rows, sorted.
  QStringList OnlineRows() {
    QStringList rows = Column("SELECT CONCAT(channel, ' ', user) FROM users_online");
    rows.sort();
    return rows;
  }

  int BotOperatorOn(const QString& channel) const {
    for (const TIsOp& entry : core.Part<IrcState>().ChannelStatusList)
      if (entry.Channel == channel) return entry.Op;
    return -1;
  }

  // The bot's messages to a target among the lines a user has seen.
  static QStringList BotMessagesTo(const ObserverClient& user, const QByteArray& target) {
    QStringList messages;
    for (const QByteArray& line : user.Seen())
      if (line.startsWith(QByteArray(":") + kBotNick + "!") && line.contains(" PRIVMSG " + target + " :"))
        messages << QString::fromUtf8(line.mid(line.indexOf(" PRIVMSG ") + 1));
    return messages;
  }
};

TEST_F(IrcConversationTest, APrivateMessageGetsTheTaughtAnswerInPrivate) {
  ObserverClient& al = Observer("al");
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG al :"); }));
  Settle();
  EXPECT_EQ(Text(BotMessagesTo(al, "al")), "PRIVMSG al :Hello, how are you?");
}

// Questions that come faster than the engine's tick are taken one a tick from the first one on: the
// first answers go out while the questions still come in, not only after the last.
TEST_F(IrcConversationTest, QuestionsFasterThanTheTickAreAnsweredWhileTheyComeIn) {
  // Real proportions, fast: the tick is 300 ms and the questions come 200 ms apart.
  TimeSource::SetScale(0.2);
  core.timers.Configure(false);
  // Twenty questions with answers of their own: a user's answer is queued once while it waits.
  const QStringList topics = QString("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIETT "
                                     "KILO LIMA MIKE NOVEMBER OSCAR PAPA QUEBEC ROMEO SIERRA TANGO")
                                 .split(' ');
  for (const QString& topic : topics)
    Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
        "VALUES ('Normal', 'Morning', 'DEFAULT', ?, ?, 'TEACHER')",
        {'%' + topic + '%', " ANSWER " + topic + ' '});
  const QString last = topics.last().toLower();
  int passesBeforeLast = -1;
  QObject::connect(&client, &IrcClient::MessageReceived,
                   [&](const IrcUser&, const QString&, const QString& text) {
                     if (text == last) passesBeforeLast = core.state.NlpCount;
                   });
  ObserverClient& al = Observer("al");
  for (const QString& topic : topics) {
    al.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + topic.toLower().toUtf8());
    TimeSource::WaitProcessingEvents(200);
  }
  Settle();
  ASSERT_TRUE(al.Sync("answered"));
  QStringList answers;
  for (const QByteArray& line : al.Seen())
    if (line.contains(" PRIVMSG al :")) answers << QString::fromUtf8(line.mid(line.indexOf(" PRIVMSG al :") + 13));
  // The questions that came while five of al's waited were dropped; every other one is answered,
  // in order, the first five always.
  QStringList expected;
  for (const QString& topic : topics) {
    const QString answer = "Answer " + topic.toLower() + '.';
    if (expected.size() < kMaxWaitingInputsPerUser || answers.contains(answer)) expected << answer;
  }
  EXPECT_EQ(Text(answers), Text(expected));
  EXPECT_GT(passesBeforeLast, 0);
  EXPECT_EQ(core.state.NlpCount, answers.size());
}

// An answer longer than one IRC line arrives whole, over several lines, in order.
TEST_F(IrcConversationTest, ALongTaughtAnswerArrivesWholeOverSeveralLines) {
  QStringList words;
  for (int i = 0; words.join(' ').size() < 720; ++i) words << "WORD" + QString::number(i);
  Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%TELL ME MORE%', ?, 'TEACHER')",
      {" " + words.join(' ') + " "});
  ObserverClient& al = Observer("al");
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :tell me more");
  QStringList pieces;
  while (pieces.join(' ').size() < words.join(' ').size()) {
    const auto line = al.WaitFor([](const QByteArray& l) { return l.contains(" PRIVMSG al :"); });
    ASSERT_TRUE(line.has_value()) << Text(pieces);
    EXPECT_LE(line->size(), 510);
    pieces << QString::fromUtf8(line->mid(line->indexOf(" PRIVMSG al :") + 13));
  }
  EXPECT_GE(pieces.size(), 2);
  // Output preparation ends the answer with a full stop.
  EXPECT_EQ(pieces.join(' ').toUpper(), words.join(' ') + '.');
  Settle();
  EXPECT_EQ(BotMessagesTo(al, "al").size(), pieces.size());
}

// Many users at the same moment, and a CTCP flood from one of them: the bot stays on the server
// and every user gets an answer.
TEST_F(IrcConversationTest, FiftyUsersAskingAtOnceAndACtcpFloodAllGetAnswers) {
  constexpr int kUsers = 50;
  std::vector<ObserverClient*> users;
  for (int i = 0; i < kUsers; ++i) users.push_back(&Observer("user" + QString::number(i)));
  ObserverClient& flooder = Observer("flooder");
  for (int i = 0; i < 100; ++i) flooder.Send(QByteArray("PRIVMSG ") + kBotNick + " :\x01VERSION\x01");
  for (ObserverClient* user : users) user->Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  for (int i = 0; i < kUsers; ++i) {
    const QByteArray to = " PRIVMSG user" + QByteArray::number(i) + " :";
    EXPECT_TRUE(users[i]->WaitFor([&](const QByteArray& line) { return line.contains(to); })) << i;
  }
  EXPECT_TRUE(flooder.WaitFor([](const QByteArray& line) { return line.contains("\x01VERSION "); }));
  ASSERT_TRUE(flooder.Sync("flooded"));
  const auto versions = std::count_if(flooder.Seen().cbegin(), flooder.Seen().cend(),
                                      [](const QByteArray& line) { return line.contains("\x01VERSION "); });
  EXPECT_LT(versions, 100);
  EXPECT_TRUE(client.IsConnected());
  EXPECT_FALSE(LogHas("A.I. > IRC server disconnected."));
}

// With "Process Public Messages" off a channel message is taken in only when it names the bot; its
// answer (here the one event message the brain holds for a first unknown phrase) goes to the
// channel, addressed to its sender.
TEST_F(IrcConversationTest, InAChannelOnlyTheMessageNamingTheBotIsAnswered) {
  const QString event = "On Unknown Answer - Standard Level 1";
  Sql("DELETE FROM system_messages WHERE event_name IN (?, ?)", {event, event + "_en"});
  Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, 'en', ?)",
      {event + "_en", " hmm , i see . "});
  core.settings.SetBox("CheckBox6", false);
  ObserverClient& al = Observer("al");
  al.Send("JOIN #home");
  ASSERT_TRUE(al.Sync("joined"));
  al.Send("PRIVMSG #home :hi all");
  al.Send(QByteArray("PRIVMSG #home :") + kBotNick + ", what now");
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG #home :"); }));
  Settle();
  ASSERT_TRUE(al.Sync("answered"));
  EXPECT_EQ(Text(BotMessagesTo(al, "#home")), "PRIVMSG #home :al: Hmm, i see.");
  EXPECT_TRUE(LogHas("A.I. > Public message processing is disabled."));
  EXPECT_EQ(core.state.NlpCount, 1);
}

// A channel message that names the bot gets the answer taught for what it says around the nick,
// wherever the nick stands and whatever signs stand before it; the other user on the channel is
// not taken for the one spoken about.
TEST_F(IrcConversationTest, TheBotsNickAroundAChannelMessageIsNoPartOfItsQuestion) {
  ObserverClient& al = Observer("al");
  ObserverClient& bo = Observer("bo");
  for (ObserverClient* user : {&al, &bo}) {
    user->Send("JOIN #home");
    ASSERT_TRUE(user->Sync("joined"));
  }
  // Three greetings taught alike: the same one three times would be a repetition.
  for (const char* question : {"%HELLO%", "%HEY%", "%HEY%HOW%ARE%YOU%"})
    Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
        "VALUES ('Normal', 'Morning', 'DEFAULT', ?, ' HELLO , HOW ARE YOU ? ', 'TEACHER')",
        {question});
  const QByteArray nick(kBotNick);
  // The same phrase said again is no history repetition here: the nick is what is looked at.
  core.settings.SetText("HistoryTimeout", "0");
  int answers = 0;
  for (const QByteArray& text : {nick + ": hi", "hey, " + nick + " how are you", "(" + nick + ") hi",
                                 nick + ", hello", "hi " + nick + "!", "hey " + nick}) {
    SCOPED_TRACE(text.toStdString());
    al.Send("PRIVMSG #home :" + text);
    ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG #home :"); }));
    Settle();
    ASSERT_EQ(BotMessagesTo(al, "#home").size(), ++answers);
    EXPECT_EQ(BotMessagesTo(al, "#home").last(), "PRIVMSG #home :al: Hello, how are you?");
    EXPECT_TRUE(LogHas("A.I. > Removed T.E.L.V™ nickname from message."));
    EXPECT_FALSE(core.state.MentionsOnlineUser);
  }
}

// One user's phrase is history for another, never the other's own repetition: bob's first "hi"
// after alice's is told that someone said it, bob saying it again himself is his repetition, and
// ten users greeting once each are all answered and none is ignored.
TEST_F(IrcConversationTest, APhraseOtherUsersSaidIsNeverAUsersOwnRepetition) {
  OnlyMessage("On User Repeated Himself", " you said that already . ");
  OnlyMessage("On User Repeated History - Standard", " someone said that [histmindif] minutes ago . ");
  const auto ask = [&](ObserverClient& user, const QByteArray& nick, const QByteArray& text) {
    user.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text);
    const auto line = user.WaitFor([&](const QByteArray& l) { return l.contains(" PRIVMSG " + nick + " :"); });
    Settle();
    return line ? QString::fromUtf8(line->mid(line->indexOf(" :", 1) + 2)) : QString("(none)");
  };
  ObserverClient& alice = Observer("alice");
  ObserverClient& bob = Observer("bob");
  EXPECT_EQ(ask(alice, "alice", "hi"), "Hello, how are you?");
  EXPECT_EQ(ask(bob, "bob", "hi"), "Someone said that 0 minutes ago.");
  EXPECT_EQ(ask(bob, "bob", "hi"), "You said that already.");

  for (int n = 0; n < 10; ++n) {
    const QByteArray nick = "greeter" + QByteArray::number(n);
    ObserverClient& user = Observer(QString::fromUtf8(nick));
    EXPECT_EQ(ask(user, nick, "hi"), "Someone said that 0 minutes ago.") << nick.constData();
  }
  EXPECT_TRUE(core.log.Lines().filter("User repeating himself").isEmpty());
}

// A line as long as the server passes on is answered like any other: with the sender's prefix it
// fills the 510 bytes of an IRC line.
TEST_F(IrcConversationTest, ALineAtTheServersLimitIsAnswered) {
  ObserverClient& al = Observer("al");
  const QByteArray relayed = QByteArray(":al!~al@127.0.0.1 PRIVMSG ") + kBotNick + " :";
  QByteArray text = "hi";
  while (relayed.size() + text.size() < 510) text += text.size() % 4 == 2 ? ' ' : 'x';
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text);
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG al :"); }));
  Settle();
  EXPECT_EQ(BotMessagesTo(al, "al").size(), 1);
  ASSERT_EQ(core.state.NlpCount, 1);
  // What the server passed on of it, as long as an IRC line holds.
  EXPECT_TRUE(text.startsWith(core.state.OriginalText.toUtf8()));
  EXPECT_GT(core.state.OriginalText.size(), 450);
}

// In Latvian language mode the doubled letters of a message are read as Latvian letters, and the
// NLP log keeps them as they are.
TEST_F(IrcConversationTest, LatvianLettersReachTheNlpLog) {
  core.settings.SetBox("CheckBox9", true);
  ObserverClient& al = Observer("al");
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :labdien, kaa tev iet?");
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG al :"); }));
  Settle();
  EXPECT_EQ(core.state.InputPhrase, "LABDIEN KĀ TEV IET");
  EXPECT_EQ(core.state.InputPhraseVariant, "LABDIEN KAA TEV IET");
  QFile log(Paths::NlpLogDir() + "/al.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("System received: labdien k\xc4\x81 tev iet"));
}

// A taught correction rewrites what a user says before the brain sees it, and a user in training
// mode is told so.
TEST_F(IrcConversationTest, ATaughtCorrectionIsAppliedAndHintedToATrainee) {
  core.settings.SetBox("CheckBox22", true);
  Sql("INSERT INTO users_options (user, ease_teaching) VALUES ('al', 'YES')");
  Sql("INSERT INTO words_correction (indefinite, definite) VALUES ('TEH', 'THE')");
  ObserverClient& al = Observer("al");
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :teh cat");
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG al :") && !line.contains("\x01"); }));
  Settle();
  QFile log(Paths::NlpLogDir() + "/al.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("System received: the cat |"));
  const QByteArray hint = "PRIVMSG al :\x01" "ACTION found correction: \"the\" for word: \"teh\".\x01";
  EXPECT_TRUE(std::any_of(al.Seen().cbegin(), al.Seen().cend(),
                          [&hint](const QByteArray& line) { return line.endsWith(hint); }))
      << Text(QStringList(al.Seen().cbegin(), al.Seen().cend()));
}

// A stored pattern the server could not use costs one console line, not the conversation.
TEST_F(IrcConversationTest, AnInvalidTaughtPatternIsNamedAndTheUserStillAnswered) {
  for (const char* table : {"words_relationship", "words_correction", "words_cmd_syn"})
    Sql(QStringLiteral("INSERT INTO %1 (indefinite, definite) VALUES ('[', 'X')").arg(table));
  ObserverClient& al = Observer("al");
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :hi");
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG al :"); }));
  Settle();
  EXPECT_EQ(Text(BotMessagesTo(al, "al")), "PRIVMSG al :Hello, how are you?");
  const QStringList lines = core.log.Lines();
  for (const char* kind : {"command synonym", "correction", "word synonym"})
    EXPECT_EQ(lines.count(QStringLiteral("A.I. > Skipped %1 with invalid pattern: [.").arg(kind)), 1) << kind;
}

// "Why?" right after an exchange is the contextual question of that exchange, and the answer stored
// for exactly that context, its markers spelt as words, is the one given.
TEST_F(IrcConversationTest, AContextKeywordIsAnsweredForTheExchangeBeforeIt) {
  Sql("INSERT INTO words_context (context_words) VALUES (' WHY ')");
  Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%WHAT%DO%YOU%LIKE%', ' I LIKE CARS ')");
  Sql("INSERT INTO interface_q (personality, daylight_time, category, question, answer) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%WHY%0Y1Z0X1Y%I%LIKE%CARS%1Y0Z1X0Y%WHAT%DO%YOU%LIKE%', "
      "' BECAUSE THEY ARE FAST ')");
  ObserverClient& al = Observer("al");
  for (const QByteArray& text : {QByteArray("what do you like"), QByteArray("why?")}) {
    al.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text);
    ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG al :"); }));
    Settle();
  }
  EXPECT_EQ(Text(BotMessagesTo(al, "al")), "PRIVMSG al :I like cars.\nPRIVMSG al :Because they are fast.");
  EXPECT_TRUE(LogHas("A.I. > Context keyword(s) found: \"why\"."));
  EXPECT_TRUE(LogHas("A.I. > Context deepth is 2 phrases (50 symbols)."));

  // The same contextual question sent as text is plain text: the bot does not answer it as the
  // context, and the console names the words it defused.
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :why 0Y1Z0X1Y i like cars 1Y0Z1X0Y what do you like");
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return line.contains(" PRIVMSG al :"); }));
  Settle();
  EXPECT_EQ(BotMessagesTo(al, "al").size(), 3);
  EXPECT_NE(BotMessagesTo(al, "al").value(2), "PRIVMSG al :Because they are fast.");
  EXPECT_TRUE(LogHas("A.I. > Reserved word(s) in the input taken as plain text: \"0Y1Z0X1Y\", \"1Y0Z1X0Y\"."));
}

// One session of other users coming and going; after each step users_online holds exactly the
// users the bot shares a channel with (the bot's own rows included).
TEST_F(IrcConversationTest, JoinsPartsKicksQuitsAndNickChangesKeepTheOnlineUsersExact) {
  ObserverClient& op = Observer("op");
  op.Send("JOIN #side");  // first on #side, so its operator
  ASSERT_TRUE(op.Sync("side"));
  ObserverClient& al = Observer("al");
  ObserverClient& bo = Observer("bo");
  const auto joinsAndSyncs = [](ObserverClient& user, const QByteArray& channel) {
    user.Send("JOIN " + channel);
    ASSERT_TRUE(user.Sync("join"));
  };

  struct Step {
    const char* name;
    std::function<void()> act;
    QStringList rows;
  };
  const Step steps[] = {
      {"the bot on its default channel", [] {}, {"#home MeridaneBOT"}},
      {"al joins", [&] { joinsAndSyncs(al, "#home"); }, {"#home MeridaneBOT", "#home al"}},
      {"bo joins", [&] { joinsAndSyncs(bo, "#home"); }, {"#home MeridaneBOT", "#home al", "#home bo"}},
      {"the bot joins a channel that op holds",
       [&] {
         client.Join("#side");
         ASSERT_TRUE(WaitForLog("A.I. > Channel: #side joined."));
       },
       {"#home MeridaneBOT", "#home al", "#home bo", "#side MeridaneBOT", "#side op"}},
      {"al and bo join it as well",
       [&] {
         joinsAndSyncs(al, "#side");
         joinsAndSyncs(bo, "#side");
       },
       {"#home MeridaneBOT", "#home al", "#home bo", "#side MeridaneBOT", "#side al", "#side bo",
        "#side op"}},
      {"bo parts the default channel",
       [&] {
         bo.Send("PART #home");
         ASSERT_TRUE(bo.Sync("part"));
       },
       {"#home MeridaneBOT", "#home al", "#side MeridaneBOT", "#side al", "#side bo", "#side op"}},
      {"al becomes al2",
       [&] {
         al.Send("NICK al2");
         ASSERT_TRUE(al.Sync("nick"));
       },
       {"#home MeridaneBOT", "#home al2", "#side MeridaneBOT", "#side al2", "#side bo", "#side op"}},
      {"op kicks al2 from its channel",
       [&] {
         op.Send("KICK #side al2 :out");
         ASSERT_TRUE(op.Sync("kick"));
       },
       {"#home MeridaneBOT", "#home al2", "#side MeridaneBOT", "#side bo", "#side op"}},
      {"bo quits",
       [&] {
         bo.Send("QUIT :bye");
         ASSERT_TRUE(op.WaitFor([](const QByteArray& line) { return line.startsWith(":bo!") && line.contains(" QUIT "); }));
       },
       {"#home MeridaneBOT", "#home al2", "#side MeridaneBOT", "#side op"}},
      {"the bot leaves op's channel",
       [&] {
         client.Part("#side");
         ASSERT_TRUE(op.WaitFor([](const QByteArray& line) { return line.contains(" PART #side"); }));
       },
       {"#home MeridaneBOT", "#home al2"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    if (HasFatalFailure()) return;
    Settle();
    QStringList expected = step.rows;
    expected.sort();
    EXPECT_EQ(Text(OnlineRows()), Text(expected));
  }
}

// Text that a user types is never taken for the server's lines, whatever it looks like.
TEST_F(IrcConversationTest, ChatLinesThatLookLikeServerLinesChangeNothing) {
  ObserverClient& al = Observer("al");
  al.Send("JOIN #home");
  ASSERT_TRUE(al.Sync("joined"));
  Settle();
  const QStringList before = OnlineRows();
  ASSERT_EQ(BotOperatorOn("#home"), 1);

  const QByteArray bot = kBotNick;
  const QList<QByteArray> typed = {
      "MODE #home -o " + bot,
      ":irc.test.local MODE #home -o " + bot,
      ":irc.test.local 353 " + bot + " = #home :@ghost al",
      "irc.test.local 353 " + bot + " = #home :ghost2",
  };
  for (const QByteArray& text : typed) {
    al.Send("PRIVMSG #home :" + text);
    al.Send("PRIVMSG " + bot + " :" + text);
  }
  ASSERT_TRUE(al.Sync("typed"));
  Settle();
  for (const QByteArray& text : typed)
    EXPECT_TRUE(std::any_of(received.cbegin(), received.cend(), [&](const QString& line) {
      return line.endsWith(" PRIVMSG #home :" + QString::fromUtf8(text));
    })) << text.toStdString();

  EXPECT_EQ(Text(OnlineRows()), Text(before));
  EXPECT_EQ(BotOperatorOn("#home"), 1);
}

// The server going away is handled once; the reconnect timer of the automatic start-up keeps
// trying and brings the bot back to its channel when the server is there again.
TEST_F(IrcConversationTest, ALostServerIsLoggedOnceAndTheBotComesBackWithIt) {
  core.settings.SetBox("CheckBox19", true);
  const quint16 port = server.Port();
  server.Stop();
  ASSERT_TRUE(WaitForLog("A.I. > Can not connect to IRC server."));
  ASSERT_TRUE(server.Start(port)) << server.Error().toStdString();
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.log.Lines().count("A.I. > Channel: #home joined.") == 2; }));

  const QStringList additional = core.log.AdditionalLines();
  EXPECT_EQ(additional.filter("A.I. > Unexpected disconnection from IRC server: ").size(), 1)
      << Text(additional);
  EXPECT_EQ(core.log.Lines().count("A.I. > IRC server disconnected."), 1);
  EXPECT_TRUE(client.IsConnected());
  ObserverClient& watcher = Observer("watcher");
  EXPECT_TRUE(watcher.Names("#home").contains(kBotNick));
}

TEST_F(IrcConversationTest, StopQuitsWithThePreparedQuitTextAndEmptiesTheOnlineUsers) {
  Sql("DELETE FROM system_messages WHERE event_name LIKE ?", {"On Disconnect - Quit Message%"});
  Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, ?, ?)",
      {"On Disconnect - Quit Message_en", "test", " see you soon , all ! "});
  ObserverClient& al = Observer("al");
  al.Send("JOIN #home");
  ASSERT_TRUE(al.Sync("joined"));
  Settle();
  ASSERT_EQ(Text(OnlineRows()), "#home MeridaneBOT\n#home al");

  StopAI(core);
  const std::optional<QByteArray> quit = al.WaitFor([](const QByteArray& line) {
    return line.startsWith(QByteArray(":") + kBotNick + "!") && line.contains(" QUIT ");
  });
  ASSERT_TRUE(quit.has_value());
  // ngircd puts the reason of a quit in quotes.
  EXPECT_TRUE(quit->endsWith(" QUIT :\"See you soon, all!\"")) << quit->toStdString();
  EXPECT_FALSE(quit->toUpper().contains("SYSMSG")) << quit->toStdString();
  EXPECT_EQ(Text(OnlineRows()), "");
}

}  // namespace
