/*
 * Peers on a test server send the bot messages, notices and actions, and the tests read what the
 * intake left in core.state: the current Input, the received text, its upper-case phrase, the
 * queue and the running NLPtimer. Since lines arrive through the event loop, a test first waits
 * until the state shows the awaited message, usually in OriginalText, and only then checks the
 * rest. Input that is refused, by pause or by the public filter, still sets OriginalText, so the
 * same wait serves for both outcomes. IsHighlighted is tested on its own, and the last test hands
 * lines straight to ircReceive and ircMessage.
 */
#include "irc/input_intake.h"
#include "irc/irc_events_fixture.h"
#include "irc/irc_state.h"
#include "tests/fixtures/input_from_print.h"

#include <gtest/gtest.h>

namespace {

// The queued input as "kind|address|target|nick|text|phrase|highlighted", the kind by its number.
QString Queued(const TInput& input) {
  // A plain channel line gives "1|address|channel|nick|good morning all|GOOD MORNING ALL|0". A bar
  // inside a field is not escaped, so test texts used with this must hold none.
  return QStringList{QString::number(KindNumber(input.InputKind)), input.UserAddress, input.ReplyTarget,
                     input.UserNick, input.Text, input.Phrase, QString::number(input.Highlighted)}
      .join('|');
}

TEST(IsHighlighted, TheNickMustStandAsAWordOfItsOwn) {
  struct Case {
    const char* name;
    QString text;
    bool highlighted;
  };
  // Letter case does not count. A blank, comma, bracket, exclamation mark or the edge of the text
  // ends the nick; a letter touching it on either side makes it part of another word.
  const QList<Case> cases = {
      {"nick opens the text with a comma", "MeridaneBOT, how are you?", true},
      {"nick between blanks", "i think meridanebot knows", true},
      {"nick in brackets", "ask [MeridaneBOT] then", true},
      {"nick closing the text", "hey, MeridaneBOT!", true},
      {"nick after a word and a comma", "hey, MeridaneBOT how are you", true},
      {"nick in parentheses", "(MeridaneBOT) hi", true},
      {"nick as the start of a longer word", "MeridaneBOTs are many", false},
      {"nick as the end of a longer word", "xMeridaneBOT said", false},
      {"nick not named", "hello all", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHighlighted(c.text, "MeridaneBOT"), c.highlighted) << c.name;
  // Between the two blanks lies an empty word that a search for an empty nick could take for a
  // match.
  EXPECT_FALSE(IsHighlighted("hello  all", "")) << "an empty nick names nobody";
}

TEST_F(IrcEventsTest, PrivateMessageIsTakenInWithTheSendersUserAtHost) {
  auto al = Peer("al", Channel("pm"));
  al->Send("PRIVMSG " + botNick + " :Hello there");
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == "Hello there"; }));

  EXPECT_EQ(core.state.Input.IsPrivateInput, 1);
  EXPECT_EQ(core.state.Input.ReplyTarget, al->Nick());
  EXPECT_EQ(core.state.CurrentUserKey, al->Nick());
  EXPECT_EQ(core.state.Input.UserNick, al->Nick());
  EXPECT_EQ(core.state.InputPhrase, "HELLO THERE");
  EXPECT_EQ(core.state.OriginalTextWide, "Hello there");
  // The address is user@host as the server gives it: never the bare 127.0.0.1 of the local console.
  ASSERT_FALSE(al->Address().isEmpty());
  EXPECT_EQ(core.state.Input.UserAddress, al->Address());
  EXPECT_NE(core.state.Input.UserAddress, "127.0.0.1");
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
  EXPECT_EQ(flashes, QStringList{"inverted.ico"});
  ASSERT_EQ(chatLines.size(), 1);
  EXPECT_TRUE(chatLines[0].endsWith(" > " + al->Nick() + " : Hello there")) << chatLines[0].toStdString();
  ASSERT_EQ(core.state.InputQueue.size(), 1);
  // The leading 3 is the kind number of a private message; channel messages have 1, or 2 when they
  // name the bot.
  EXPECT_EQ(Queued(core.state.InputQueue[0]),
            "3|" + al->Address() + "|" + al->Nick() + "|" + al->Nick() + "|Hello there|HELLO THERE|0");

  // The same text again, before the first was processed, is not queued twice.
  al->Send("PRIVMSG " + botNick + " :hello THERE");
  // OriginalText already shows the second spelling, so this message has been taken in before the
  // queue is counted. The duplicate is recognised although the letter case differs: both texts
  // have the phrase HELLO THERE.
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == "hello THERE"; }));
  EXPECT_EQ(core.state.InputQueue.size(), 1);
}

TEST_F(IrcEventsTest, ChannelMessagesArePublicAndHighlightedWhenTheyNameTheBot) {
  const QString channel = Channel("pub");
  // The server passes channel messages to members only, so the bot has to be on the channel before
  // anyone speaks.
  BotJoins(channel);
  auto al = Peer("al", channel);
  struct Case {
    const char* name;
    QString text;
    int highlighted;
  };
  const QList<Case> cases = {
      {"plain", "good morning all", 0},
      {"nick with a comma", botNick + ", how are you", 1},
      {"nick between blanks", "ask " + botNick.toLower() + " about it", 1},
      {"nick opening a longer word", "the " + botNick + "s are here", 0},
  };
  for (const Case& c : cases) {
    // Each case needs a stopped timer and an empty queue: a timer left running by the case before
    // would satisfy the check below, and an older entry would spoil the count of one.
    core.timers.NLPtimer.stop();
    core.state.InputQueue.clear();
    al->Send("PRIVMSG " + channel + " :" + c.text);
    // No two cases share a text, so the value left by the case before cannot end this wait early.
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == c.text; })) << c.name;
    EXPECT_EQ(core.state.Input.IsPrivateInput, 0) << c.name;
    EXPECT_EQ(core.state.Input.ReplyTarget, channel) << c.name;
    EXPECT_EQ(core.state.Input.Highlighted, c.highlighted) << c.name;
    EXPECT_TRUE(core.timers.NLPtimer.isActive()) << c.name;
    ASSERT_EQ(core.state.InputQueue.size(), 1) << c.name;
    EXPECT_EQ(Queued(core.state.InputQueue[0]),
              QString::number(c.highlighted ? 2 : 1) + "|" + al->Address() + "|" + channel + "|" +
                  al->Nick() + "|" + c.text + "|" + c.text.toUpper() + "|" + QString::number(c.highlighted))
        << c.name;
  }
}

// In Latvian language mode the received text's doubled letters become Latvian letters before it
// is queued; the upper-case working phrase is taken before that.
TEST_F(IrcEventsTest, LatvianModeTurnsDoubledLettersOfTheReceivedText) {
  auto al = Peer("al", Channel("lv"));
  for (const bool latvian : {false, true}) {
    core.settings.SetBox("CheckBox9", latvian);
    core.timers.NLPtimer.stop();
    core.state.InputQueue.clear();
    // The exclamation mark makes the two rounds' texts differ; with equal texts the second wait
    // would end at once on the first round's OriginalText.
    const QString text = latvian ? "Shi lee GAAL" : "Shi lee GAAL!";
    al->Send("PRIVMSG " + botNick + " :" + text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == text; }));
    ASSERT_EQ(core.state.InputQueue.size(), 1);
    // With the mode on, Sh becomes Š, ee becomes ē and AA becomes Ā, each pair giving one letter
    // in its own case. With it off the text passes unchanged.
    EXPECT_EQ(core.state.InputQueue[0].TextWide, latvian ? "Ši lē GĀL" : text);
    // The phrase stays SHI LEE GAAL in both modes, so it does not match the converted text letter
    // for letter.
    EXPECT_EQ(core.state.InputQueue[0].Phrase, text.toUpper());
  }
}

TEST_F(IrcEventsTest, ActionsAreTakenInLikeMessages) {
  const QString channel = Channel("act");
  BotJoins(channel);
  auto al = Peer("al", channel);
  // The literal is broken after \x01 because A and C are hexadecimal digits: written in one piece,
  // the escape would swallow them. The control characters and the word ACTION frame the action and
  // are gone from the text that is taken in.
  al->Send("PRIVMSG " + channel +
           " :\x01"
           "ACTION waves at " +
           botNick + "\x01");
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == "waves at " + botNick; }));
  EXPECT_EQ(core.state.Input.ReplyTarget, channel);
  EXPECT_EQ(core.state.Input.Highlighted, 1);
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
  ASSERT_EQ(core.state.InputQueue.size(), 1);
  EXPECT_EQ(core.state.InputQueue[0].InputKind, InputFrom::ChannelNamingBot);
  EXPECT_EQ(core.state.InputQueue[0].ReplyTarget, channel);
  EXPECT_EQ(core.state.InputQueue[0].Text, "waves at " + botNick);
}

TEST_F(IrcEventsTest, ProtocolTextTypedIntoMessagesChangesNothing) {
  const QString channel = Channel("typed");
  BotJoins(channel);  // first on the channel, so operator
  ASSERT_NE(Status(channel), nullptr);
  // The bot must hold operator status at the start, or the check after the loop could not show
  // that a typed "-o" left it alone.
  ASSERT_EQ(Status(channel)->Op, 1);
  // With identification switched on and a password set, a NickServ notice taken for real would
  // make the bot send it, as the next test shows.
  core.settings.SetBox("CheckBox3", true);
  core.settings.SetText("nsidentify", "s3cret");
  auto al = Peer("al", channel);

  // Read as server lines, the prefixed MODE would cost the bot its operator mark, the 353 list
  // would add ghost1 and ghost2 to the online users, and the notice would call for the password.
  // The text starting with "=" is the tail of such a list, and the KICK starts with a blank.
  const QStringList typed = {
      "PRIVMSG " + channel + " :hello",
      "MODE " + channel + " -o " + botNick,
      ":" + server->ServerName() + " MODE " + channel + " -o " + botNick,
      ":" + server->ServerName() + " 353 " + botNick + " = " + channel + " :@" + botNick + " ghost1 ghost2",
      "= " + channel + " :ghost3 ghost4",
      ":NickServ!service@services NOTICE " + botNick + " :This nickname is registered and protected",
      " KICK " + channel + " " + botNick + " :out",
  };
  for (const QString& text : typed) {
    al->Send("PRIVMSG " + botNick + " :" + text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == text; })) << text.toStdString();
    EXPECT_EQ(core.state.Input.IsPrivateInput, 1) << text.toStdString();
    EXPECT_EQ(core.state.Input.ReplyTarget, al->Nick()) << text.toStdString();
    al->Send("PRIVMSG " + channel + " :" + text);
    // The private copy has already put the same text into OriginalText, so the wait also needs
    // IsPrivateInput to turn 0 before it can tell that the channel copy has arrived.
    ASSERT_TRUE(ProcessEventsUntil([&] {
      return core.state.OriginalText == text && core.state.Input.IsPrivateInput == 0;
    })) << text.toStdString();
    EXPECT_EQ(core.state.Input.ReplyTarget, channel) << text.toStdString();
  }
  Settle(*al);

  EXPECT_EQ(Status(channel)->Op, 1);
  // The list holds al alone: none of the ghosts, and not the bot itself although it is on the
  // channel.
  EXPECT_EQ(OnlineUsers(channel), QStringList{al->Nick()});
  // No identification went out: the server would have refused the unknown NickServ command.
  for (const QString& line : botReceived) EXPECT_NE(ParseIrcLine(line).Numeric(), 421) << line.toStdString();
}

TEST_F(IrcEventsTest, NickServNoticeBringsTheIdentificationWithoutLoggingThePassword) {
  core.settings.SetBox("CheckBox3", true);
  core.settings.SetText("nsidentify", "s3cret");
  // This peer takes the nick NickServ itself, so the notice reaches the bot with that sender in
  // its real prefix, not merely in its text.
  IrcPeer nickServ;
  ASSERT_TRUE(nickServ.Connect(*server, "NickServ"));
  nickServ.Send("NOTICE " + botNick + " :This nickname is registered and protected.");
  // ngircd has no NickServ: the identification comes back as an unknown command.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    for (const QString& line : botReceived)
      if (ParseIrcLine(line).Numeric() == 421) return true;
    return false;
  }));
  bool noticeLogged = false;
  // The password must be absent from every line, while the notice has to turn up in just one;
  // hence the flag gathered over the loop.
  for (const QString& line : core.log.Lines()) {
    EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
    noticeLogged = noticeLogged || (line.startsWith("IRC > ") && line.contains("registered and protected"));
  }
  EXPECT_TRUE(noticeLogged);
  nickServ.Send("QUIT");
}

TEST_F(IrcEventsTest, PublicMessagesAreSkippedWhenTheirProcessingIsOff) {
  core.settings.SetBox("CheckBox6", false);
  const QString channel = Channel("filter");
  BotJoins(channel);
  auto al = Peer("al", channel);
  struct Case {
    QString text;
    bool takenIn;
  };
  // The commands match in any letter case but only as the whole text: "!hello telv" passes and
  // "!hello telv now" does not. A message that names the bot passes whatever else it says.
  const QList<Case> cases = {
      {"just chatting", false},   {"!HeLp", true},          {"!hello telv", true},
      {"!hello telv now", false}, {botNick + ": hi", true},
  };
  for (const Case& c : cases) {
    core.timers.NLPtimer.stop();
    core.state.InputQueue.clear();
    // The log is compared with exactly two lines below, so lines from joining and from earlier
    // cases have to be taken out first.
    core.log.TakeLines();
    al->Send("PRIVMSG " + channel + " :" + c.text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == c.text; }));
    EXPECT_EQ(core.timers.NLPtimer.isActive(), c.takenIn) << c.text.toStdString();
    EXPECT_EQ(core.state.InputQueue.size(), c.takenIn ? 1 : 0) << c.text.toStdString();
    const QStringList skipped = {"A.I. > Public message processing is disabled.", "A.I. > NLP skipped."};
    // Both sides are truth values: the log equals the two skip lines exactly when the message was
    // not taken in. What an accepted message logs is left open.
    EXPECT_EQ(core.log.Lines() == skipped, !c.takenIn) << c.text.toStdString();
  }
  // A private message never meets the filter.
  core.timers.NLPtimer.stop();
  Settle(*al);
  // The timer was stopped just before and CheckBox6 is still off, so finding it active shows that
  // private input started it again.
  EXPECT_TRUE(core.timers.NLPtimer.isActive());
}

TEST_F(IrcEventsTest, PausedBotKeepsTheOnlineUsersButDropsInput) {
  const QString channel = Channel("paused");
  BotJoins(channel);
  // The pause begins only after the bot has joined, so what follows shows its effect on a channel
  // that is already being followed.
  core.state.Paused = 1;
  auto al = Peer("al", channel);
  al->Send("PRIVMSG " + channel + " :" + botNick + " are you there");
  al->Send("PRIVMSG " + botNick + " :hello?");
  // The private message is sent last, and one sender's lines arrive in order, so once it is here
  // the channel message has been handled too.
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.OriginalText == "hello?"; }));

  EXPECT_EQ(OnlineUsers(channel), QStringList{al->Nick()});
  EXPECT_FALSE(core.timers.NLPtimer.isActive());
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
  EXPECT_TRUE(chatLines.isEmpty());
  EXPECT_TRUE(flashes.isEmpty()) << flashes.join(' ').toStdString();

  // The rename must be followed in the online list: the PART comes under the new nick and would
  // otherwise leave the old one behind.
  al->Send("NICK " + al->Nick() + "z");
  al->Send("PART " + channel);
  // The server tells the bot of a QUIT only if the two share a channel, so bo has to join first.
  auto bo = Peer("bo", channel);
  bo->Send("QUIT");
  ASSERT_TRUE(ProcessEventsUntil([&] { return ReceivedCommand("QUIT"); }));
  Settle(*al);
  EXPECT_TRUE(OnlineUsers(channel).isEmpty());
  // Only a quit flashes the tray icon while paused.
  EXPECT_EQ(flashes, QStringList{"red.ico"});
  EXPECT_FALSE(core.timers.NLPtimer.isActive());
  EXPECT_TRUE(core.state.InputQueue.isEmpty());
}

TEST_F(IrcEventsTest, ReceivedTextIsFoldedToTheRepertoire) {
  auto al = Peer("al");
  const QString text = QString::fromUtf8("labdien, š\u00e9f \u263a!");
  al->Send("PRIVMSG " + botNick + " :" + text);
  // The wait looks at the sender, not the text, because the stored text differs from the one sent:
  // the face U+263A becomes a single question mark, while š and é are kept.
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.Input.UserNick == al->Nick(); }));
  EXPECT_EQ(core.state.OriginalText, QString::fromUtf8("labdien, š\u00e9f ?!"));
  EXPECT_EQ(core.state.InputPhrase, QString::fromUtf8("LABDIEN, Š\u00c9F ?!"));
}

// Public or private is read from the target by the channel prefixes the server announced.
TEST_F(IrcEventsTest, ChannelPrefixesAreTheOnesTheServerAnnounced) {
  QString announced;
  // The name and its equals sign are ten characters, so mid(10) leaves just the prefixes. Should
  // the token come more than once, the last one counts.
  for (const QString& line : botReceived)
    for (const QString& token : ParseIrcLine(line).params)
      if (token.startsWith("CHANTYPES=")) announced = token.mid(10);
  ASSERT_FALSE(announced.isEmpty());
  EXPECT_EQ(core.Part<IrcState>().IrcChannelTypes, announced);

  // A later announcement replaces the prefixes and does not add to them: after it "!room" is a
  // channel, while "#room" counts as a private target and the reply goes to al.
  ircReceive(core, *bot, ParseIrcLine(":irc.test.local 005 " + botNick + " CHANTYPES=! :are supported by this server"));
  const IrcUser al{"al", "a", "h"};
  ircMessage(core, al, "!room", "hi");
  EXPECT_EQ(core.state.Input.IsPrivateInput, 0);
  EXPECT_EQ(core.state.Input.ReplyTarget, "!room");
  ircMessage(core, al, "#room", "hi");
  EXPECT_EQ(core.state.Input.IsPrivateInput, 1);
  EXPECT_EQ(core.state.Input.ReplyTarget, "al");

  // A new registration starts from the usual prefixes until the server says otherwise.
  ircReceive(core, *bot, ParseIrcLine(":irc.test.local 001 " + botNick + " :Welcome"));
  EXPECT_EQ(core.Part<IrcState>().IrcChannelTypes, "#&");
}

}  // namespace
