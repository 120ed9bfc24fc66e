// The channel guard's rules on a clock the test moves: messages, joins and nick changes go through
// the IRC handlers, and a scripted server reads the exact kick and ban lines the bot sends.

#include "irc/channel_guard.h"
#include "irc/guard_test_support.h"
#include "irc/input_intake.h"
#include "irc/irc_events.h"
#include "irc/irc_state.h"
#include "irc/irc_test_support.h"
#include "irc/scripted_irc_server.h"
#include "platform/irc/irc_client.h"
#include "platform/log_sink.h"
#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"

#include <gtest/gtest.h>

namespace {

// Plays timed steps against the guard and compares, after each one, whether the message was
// dropped and which lines left for it. Run() moves the clock, hands the message or join to the
// bot's handlers and then calls Sent(), which reads the server's side up to a marker line. Clock,
// options and the users' counters live on between the steps and scenarios of one test, so a row
// often builds on the rows before it. Nick changes and bans made without a message go straight to
// ircNickChange() and BanUser(), and Bans() reads what was recorded in the database.
const QString kChannel = "#guard";

// One step of a scenario: the clock moves on, then a user sends a message ("/join" joins the
// channel). `sent` is what the bot sends for it, lines joined by " | ".
struct Step {
  // Added to the clock before the user acts, so it is the time since the step before, whoever took
  // that one, and not since this user's own last message.
  int afterMs;
  QString nick;
  QString text;
  // Stays false for "/join": Run() has no drop to observe there.
  bool dropped = false;
  QString sent = {};
};

struct Scenario {
  const char* name;
  // Applied on top of the settings already in force; an empty list keeps those of the scenario
  // before.
  QList<QPair<QString, QString>> options;  // check boxes take "1" or "0"
  QList<Step> steps;
};

class ChannelGuardTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    // Ban rows carry date and time, so a fixed moment lets Bans() be compared as exact text.
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)));
    UseKnownKickTexts([this](const QString& statement, const QVariantList& values) { Sql(statement, values); });
    core.settings.SetText("inickname", "MeridaneBOT");
    // Reads the member at each call, so a change to clock takes effect with the next message.
    core.Part<IrcState>().GuardClock = [this] { return clock; };
    // The guard acts only where the bot is operator; without this entry the scenarios would send
    // nothing.
    core.Part<IrcState>().ChannelStatusList.append(TIsOp{kChannel, 1, 0});
    core.irc = &client;
    // Every line read here goes out at once; the pacing has tests of its own.
    client.SetPacing({1000, 1000});
    client.SetHost("127.0.0.1");
    client.SetPort(server.Port());
    ASSERT_TRUE(client.Connect(5000));
    ASSERT_TRUE(server.Accept());
    // Reads up to the first marker, so that the first step's lines start from an empty buffer.
    Sent();  // the registration lines
  }

  void TearDown() override {
    client.Disconnect();
    core.irc = nullptr;
    TimeSource::SetNowForTests(QDateTime());
    CoreTest::TearDown();
  }

  static IrcUser User(const QString& nick) { return IrcUser{nick, nick, "host." + nick}; }

  // A channel message through the intake; true when the guard dropped it.
  bool Say(const QString& nick, const QString& text, const QString& target = kChannel) {
    // Emptied first, so that an empty queue afterwards can only mean that this very message was
    // not queued.
    core.state.InputQueue.clear();
    TakeInIrcMessage(core, User(nick), target, text);
    return core.state.InputQueue.isEmpty();
  }

  // What the bot has sent since the last call, lines joined by " | ".
  QString Sent() {
    // The bot's lines for the step are ahead of this PING, so reading up to it collects them
    // without waiting for a timeout when there are none. The growing number keeps one call's
    // marker from ending another's read.
    const QByteArray marker = "PING :step" + QByteArray::number(++steps);
    client.Raw(QString::fromLatin1(marker));
    QStringList lines;
    // Also ends when the link closes or no line comes within the server's wait; the lines read
    // until then are returned and the comparison shows the gap.
    while (const std::optional<QByteArray> line = server.NextLine()) {
      if (*line == marker) break;
      if (!line->startsWith("NICK ") && !line->startsWith("USER ")) lines << QString::fromUtf8(*line);
    }
    return lines.join(" | ");
  }

  void Run(const Scenario& scenario) {
    // Set once for the whole scenario, and not undone after it.
    ApplyOptions(core.settings, scenario.options);
    int index = 0;
    for (const Step& step : scenario.steps) {
      ++index;
      clock += step.afterMs;
      bool dropped = false;
      if (step.text == "/join")
        ircJoin(core, User(step.nick), kChannel);
      else
        dropped = Say(step.nick, step.text);
      EXPECT_EQ(dropped, step.dropped) << scenario.name << ", step " << index;
      // Read after quiet steps too, so an unexpected line is reported at the step that caused it
      // and not at a later one.
      EXPECT_EQ(Sent(), step.sent) << scenario.name << ", step " << index;
    }
  }

  // The rows are written as the ban lines leave; every line read so far has left, and told the bot.
  QStringList Bans() {
    // Call Sent() first: its marker shows that the ban lines have left, and the events run here
    // then let the rows be written before the query.
    QCoreApplication::processEvents();
    return Column("SELECT CONCAT_WS('/', user, host, ban_type, ban_date, ban_time) FROM users_banned ORDER BY `index`");
  }

  // Declared before the client, so it is destroyed after it; it listens from its constructor on,
  // which gives SetUp() a port.
  ScriptedIrcServer server;
  IrcClient client;
  // Unsigned 32 bits, so adding a step's time past the top wraps to small values as a tick count
  // does.
  quint32 clock = 1000000;
  int steps = 0;
};

// A gap below 1000 ms counts, the third counted line kicks, and after one kick the next time is a
// ban.
const QList<QPair<QString, QString>> kFlood = {
    {"CheckBox43", "1"}, {"FloodMs", "1000"}, {"FloodLines", "3"}, {"FloodKicks", "1"}};

// "two", "three" and "four" each follow within 200 ms and count 1, 2, 3: a kick, and the count
// starts over. "five" to "seven" count to 3 again, and with the one allowed kick used up this
// gives the ban. Quick lines are dropped from the first one on, not only at the limit.
TEST_F(ChannelGuardTest, MessageFloodKicksWhenTheQuickLinesReachTheLimitAndBansPastTheKicks) {
  Run({"flood",
       kFlood,
       {
           {0, "al", "one"},  // the first message only makes the record
           {200, "al", "two", true},
           {200, "al", "three", true},
           {200, "al", "four", true, "KICK #guard al :Flood kick."},
           {200, "al", "five", true},
           {200, "al", "six", true},
           {200, "al", "seven", true,
            "mode #guard +b al!*@* | mode #guard +b *!*@host.al | KICK #guard al :Flood ban."},
       }});
  // One row per mask, the nick's before the host's, in the order the mode lines left.
  EXPECT_EQ(Bans(), QStringList({"al/al!*@*/FLOOD/2024.05.06/13:14:15",
                                 "al/*!*@host.al/FLOOD/2024.05.06/13:14:15"}));
  const TUserVariables& al = core.state.UserVariablesFor("al");
  // The ban clears both counts, so a user who comes back starts with the kicks again.
  EXPECT_EQ(al.FloodLineCount, 0);
  EXPECT_EQ(al.FloodKickCount, 0);
}

TEST_F(ChannelGuardTest, FloodIntervalsCountOnlyBelowTheLimitAndAcrossTheTickWrap) {
  // 256 ms before the wrap: "two" comes at 0xFFFFFFC8 and "three" at 144, and the unsigned
  // difference is still 200.
  clock = 0xFFFFFF00u;  // the tick count wraps during the scenario
  Run({"flood pauses",
       kFlood,
       {
           {0, "al", "one"},
           {200, "al", "two", true},
           {200, "al", "three", true},
           {1000, "al", "a pause of the whole interval starts the count again"},
           {999, "al", "one short of the interval", true},
           {200, "al", "two", true},
           {200, "al", "three", true, "KICK #guard al :Flood kick."},
       }});
  // Two users taking turns each flood on their own.
  clock = 5000000;
  // bo speaks at 0, 200, 400 and 600 ms and cy 100 ms after him. c1 passes although b1 was only
  // 100 ms earlier, because the gap is taken from the user's own last line.
  Run({"turns",
       kFlood,
       {
           {0, "bo", "b1"},
           {100, "cy", "c1"},
           {100, "bo", "b2", true},
           {100, "cy", "c2", true},
           {100, "bo", "b3", true},
           {100, "cy", "c3", true},
           {100, "bo", "b4", true, "KICK #guard bo :Flood kick."},
           {100, "cy", "c4", true, "KICK #guard cy :Flood kick."},
       }});
}

TEST_F(ChannelGuardTest, SpamTestsCountTheirOffencesAndKickPastTheirLimits) {
  // SpamKicks of 5 keeps these kicks from turning into bans. An allowance of 1 lets the first
  // offence pass and kicks at the second; one of 0 kicks at the first.
  const QList<QPair<QString, QString>> spam = {
      {"CheckBox46", "1"},   {"SpamKicks", "5"},         {"AntispamMs", "0"},  {"SpamAllowed", "0"},
      {"SpamCapsFrom", "20"}, {"SpamCapsPercent", "70"}, {"SpamMaxCaps", "1"}, {"SpamMaxSymbls", "5"},
      {"SpamMaxLongwords", "1"}, {"SpamWLens", "0"},     {"SpamMaxLength", "30"}, {"SpamLens", "1"},
      {"SpamRepeatings", "1"}};
  const QString kick = "KICK #guard %1 :Spam kick.";
  // The order matters: the closing-blank row has no options and needs SpamCapsFrom 5 and
  // SpamMaxCaps 0 from the row before it, and the long-words row puts the full set back. A nick
  // per scenario keeps the counts apart. In the quick-repeats row the interval runs from the last
  // message even if that was dropped: the one at 1999 ms comes 2099 ms after the first "hello" and
  // is still too early.
  const QList<Scenario> scenarios = {
      {"capitals: 21 characters are tested",
       spam,
       {{0, "ca", "hi"},
        {100, "ca", "ABCDEFGHIJKLMNOPQRSTU"},
        {100, "ca", "UTSRQPONMLKJIHGFEDCBA", false, kick.arg("ca")}}},
      {"capitals: 20 characters are not",
       spam,
       {{0, "cb", "hi"}, {100, "cb", "ABCDEFGHIJKLMNOPQRST"}, {100, "cb", "TSRQPONMLKJIHGFEDCBA"}}},
      {"capitals: a share of exactly the limit is not above it; blanks count as capitals",
       {{"SpamCapsFrom", "5"}, {"SpamMaxCaps", "0"}},
       {{0, "cc", "hi"},
        {100, "cc", "ABCDEF hij"},                        // 7 of 10: 70 %
        {100, "cc", "ABCD    hi", false, kick.arg("cc")}}},  // 8 of 10, though only 4 letters of 6
      {"capitals: a closing blank is left out of the length",
       {},
       {{0, "cd", "hi"}, {100, "cd", "ABCDEF hij "}}},  // 7 of 10 (70 %), not 8 of 11 (72 %)
      {"long words: more than the allowed words above the length",
       spam,
       {{0, "lw", "hi"},
        {100, "lw", "abcde fghij and more"},
        {100, "lw", "abcdef ghijkl", false, kick.arg("lw")}}},
      {"long message: longer than the limit, twice",
       {{"SpamMaxSymbls", "40"}},
       {{0, "lm", "hi"},
        {100, "lm", "this message has thirty chars."},
        {100, "lm", "this one holds thirty-one chars"},
        {100, "lm", "and this one holds thirty-one ch", false, kick.arg("lm")}}},
      {"repetition: repeats of the message before count on after other messages",
       spam,
       {{0, "rp", "same"},
        {100, "rp", "same"},
        {100, "rp", "other"},
        {100, "rp", "other", false, kick.arg("rp")}}},
      {"quick repeats are dropped while the message before is younger than the interval",
       {{"AntispamMs", "2000"}, {"SpamAllowed", "1"}, {"SpamRepeatings", "9"}},
       {{0, "qr", "hello"},
        {100, "qr", "hello", true},
        {1999, "qr", "hello", true, kick.arg("qr")},
        {2000, "qr", "hello"},
        {100, "qr", "something else"},
        {100, "qr", "hello", true}}},
  };
  for (const Scenario& scenario : scenarios) Run(scenario);
}

TEST_F(ChannelGuardTest, SpamBansPastTheSpamKicksAndTheFirstKickEndsTheMessagesTests) {
  // The first step adds no time, so this is the tick of the first "hi".
  const quint32 first = clock;
  // "hi" has two characters against a limit of one, and SpamLens 0 allows no offence: the second
  // message is kicked, and the third, past the one allowed kick, is banned.
  Run({"spam ban",
       {{"CheckBox46", "1"}, {"SpamKicks", "1"}, {"AntispamMs", "0"}, {"SpamLens", "0"}, {"SpamMaxLength", "1"},
        {"SpamRepeatings", "5"}},
       {{0, "sb", "hi"},
        {100, "sb", "hi", false, "KICK #guard sb :Spam kick."},
        {100, "sb", "hi", false, "mode #guard +b sb!*@* | mode #guard +b *!*@host.sb | KICK #guard sb :Spam ban."}}});
  // The long-message kick ends the tests: the repeats are not counted, the history keeps its times.
  const TUserVariables& sb = core.state.UserVariablesFor("sb");
  EXPECT_EQ(sb.RepeatMessageCount, 0);
  // Still the first message's tick: the two messages that were kicked for their length did not
  // enter the history.
  EXPECT_EQ(sb.HistoryTicks[0], first);
  EXPECT_EQ(sb.SpamKickCount, 0);
}

TEST_F(ChannelGuardTest, BadContentIsAWholeWordTakenLiterally) {
  // "B.D" would match "bad" and "bed" if read as a pattern. The empty and blank entries would hit
  // ordinary messages if they were searched for as they stand.
  for (const QString word : {"BADWORD", "B.D", "", " "})
    Sql("INSERT INTO words_bc (bc) VALUES (?)", {word});
  // Punctuation turns into blanks before the comparison, so "badword!" holds the word, "bad-word"
  // becomes two words, and "b.d" no longer holds the entry's dot. Letter case does not matter.
  Run({"bad content",
       {{"CheckBox42", "1"}, {"BcAllowed", "0"}, {"BcKicks", "1"}},
       {{0, "bc", "hello"},
        {100, "bc", "this is badword!", false, "KICK #guard bc :Bad content kick."},
        {100, "bc", "badwords and bad-word are other words"},
        {100, "bc", "bad or bed is no b.d"},
        {100, "bc", "Badword", false,
         "mode #guard +b bc!*@* | mode #guard +b *!*@host.bc | KICK #guard bc :Bad content ban."}}});

  // A word added while the bot runs counts from the next message on.
  Sql("INSERT INTO words_bc (bc) VALUES ('newword')");
  // A kick and not a ban, since the ban before it set the count back.
  Run({"new word", {}, {{100, "bc", "a NewWord", false, "KICK #guard bc :Bad content kick."}}});
}

TEST_F(ChannelGuardTest, JoinFloodAndBadNicksOnJoin) {
  // As a pattern "NICK.*" would catch "nickname", which has to pass below.
  Sql("INSERT INTO words_bc (bc) VALUES ('BADWORD'), ('NICK.*'), (''), (' ')");
  const QList<QPair<QString, QString>> options = {
      {"CheckBox44", "1"}, {"JoinFloodMs", "5000"}, {"JoinFloodAllowed", "1"}, {"JoinFloodKicks", "1"},
      {"CheckBox41", "1"}, {"BnKicks", "1"}};
  // The first join makes the record, the second counts 1, which is allowed, the third comes after
  // 6000 ms and adds nothing, and the fourth counts 2 and kicks.
  Run({"join flood",
       options,
       {{0, "jf", "/join"},
        {1000, "jf", "/join"},
        {6000, "jf", "/join"},  // slow joins do not reset the count
        {1000, "jf", "/join", false, "KICK #guard jf :Join flood kick."}}});
  // A bad word is found inside a nick, unlike in a message, where it must stand alone. The 6000 ms
  // before the second join keep it clear of the join flood rule, so the ban comes from the nick
  // alone.
  Run({"bad nicks",
       options,
       {{0, "x_BadWord_x", "/join", false, "KICK #guard x_BadWord_x :Bad nick kick."},
        {6000, "x_BadWord_x", "/join", false,
         "mode #guard +b x_BadWord_x!*@* | mode #guard +b *!*@host.x_BadWord_x | "
         "KICK #guard x_BadWord_x :Bad nick ban."},
        {0, "nickname", "/join"},  // an entry is no pattern, and an empty one matches nothing
        {0, "bad-word", "/join"}}});  // "BAD WORD": a blank entry matches nothing either
  EXPECT_EQ(core.state.UserVariablesFor("x_BadWord_x").BadNickCount, 0);

  // Joins are not checked while the bot is paused, though this nick holds the bad word.
  core.state.Paused = 1;
  Run({"paused", {}, {{0, "badwordy", "/join"}}});
}

TEST_F(ChannelGuardTest, NickChangeGuardKicksOnEveryChannelWhereTheBotIsOperator) {
  Sql("INSERT INTO words_bc (bc) VALUES ('BADWORD')");
  ApplyOptions(core.settings, {{"CheckBox44", "1"}, {"CheckBox41", "1"}, {"BnKicks", "0"}, {"ichannel", kChannel},
                               {"ownersnick", "owner"}});
  // Operator here but not on #voiceonly, and the user is recorded as online on both, so only
  // #other may see a kick. #guard gets none either: the bot is operator there, but the user is not
  // listed on it.
  core.Part<IrcState>().ChannelStatusList.append(TIsOp{"#other", 1, 0});
  core.Part<IrcState>().ChannelStatusList.append(TIsOp{"#voiceonly", 0, 1});
  for (const QString channel : {"#other", "#voiceonly"})
    Sql("INSERT INTO users_online (user, channel) VALUES ('owner', ?)", {channel});
  core.state.Paused = 1;  // a nick change is guarded while paused too

  ircNickChange(core, User("owner"), "ownerBADWORD");
  EXPECT_EQ(Sent(), "KICK #other ownerBADWORD :Bad nick kick.");
  EXPECT_EQ(core.settings.Text("ownersnick"), "owner") << "the owner setting does not follow a kicked nick";

  // Known now: the kick step, here straight to the ban.
  ircNickChange(core, User("ownerBADWORD"), "BADWORDer");
  // The nick mask takes the new nick, while the host is the one the user came with, which User()
  // built from the old nick.
  EXPECT_EQ(Sent(), "mode #other +b BADWORDer!*@* | mode #other +b *!*@host.ownerBADWORD | "
                    "KICK #other BADWORDer :Bad nick ban.");

  // The new nick is what is tested; leaving a bad one for a good one sends nothing.
  ircNickChange(core, User("BADWORDer"), "fine");
  EXPECT_EQ(Sent(), "");
}

TEST_F(ChannelGuardTest, NothingIsCountedWithoutOperatorStatusForExemptUsersOrInPrivate) {
  Sql("INSERT INTO users_privileges (user, host, type, incognito) VALUES "
      "('incog', 'incog@host.incog', 'BASIC USER', 'YES'), ('owner', 'owner@host.owner', 'OWNER', 'NO'), "
      "('owner', 'other@host', 'BASIC USER', 'YES'), ('patt', 'patt@host.patt', '.', 'NO')");
  ApplyOptions(core.settings, kFlood);
  const auto quietFlood = [&](const QString& nick, const QString& target, const QString& name) {
    for (int i = 0; i < 6; ++i) {
      clock += 100;
      EXPECT_FALSE(Say(nick, "line " + QString::number(i), target)) << name.toStdString() << " line " << i;
    }
    EXPECT_EQ(Sent(), "") << name.toStdString();
  };

  quietFlood("incog", kChannel, "incognito");
  EXPECT_EQ(core.Part<IrcState>().UserExempt, 1);
  // The target is the bot's own nick, which makes it a private message; it must not leave a
  // channel entry named after the sender either.
  quietFlood("al", "MeridaneBOT", "private message");
  for (const TIsOp& entry : core.Part<IrcState>().ChannelStatusList) EXPECT_NE(entry.Channel, "al");

  core.settings.SetBox("CheckBox50", true);
  quietFlood("owner", kChannel, "owner with temporary incognito");

  // Taken away and given back below, since the scenarios after it need the bot to be operator.
  core.Part<IrcState>().ChannelStatusList[0].Op = 0;
  quietFlood("bo", kChannel, "no operator status");
  EXPECT_EQ(core.state.UserVariablesFor("bo").FloodLineCount, 0);
  core.Part<IrcState>().ChannelStatusList[0].Op = 1;

  // Only the type "OWNER" itself exempts; a type that would match it as a pattern does not.
  clock += 10000;
  Run({"pattern type", {}, {{100, "patt", "a"}, {100, "patt", "b", true}, {100, "patt", "c", true},
                            {100, "patt", "d", true, "KICK #guard patt :Flood kick."}}});
  core.settings.SetBox("CheckBox50", false);
  clock += 10000;
  Run({"owner without temporary incognito", {}, {{100, "owner", "a"}, {100, "owner", "b", true},
                                                 {100, "owner", "c", true},
                                                 {100, "owner", "d", true, "KICK #guard owner :Flood kick."}}});
}

TEST_F(ChannelGuardTest, BansAreRecordedOncePerMaskAndAnAddressWithoutUserIsBannedWhole) {
  Sql("INSERT INTO users_banned (user, host, ban_type, ban_date, ban_time) VALUES "
      "('old', 'nouser!*@*', 'SPAM', '2020.01.01', '00:00:00')");
  // An address with an "@" is banned as *!*@host; this one has none, so the whole of it goes
  // behind the "*!".
  BanUser(core, "nouser", "host.only", kChannel, "FLOOD");
  // Both modes are sent although the first mask is already in the table; only the row is left out,
  // and the old one keeps its user, type and date.
  EXPECT_EQ(Sent(), "mode #guard +b nouser!*@* | mode #guard +b *!host.only");
  EXPECT_EQ(Bans(), QStringList({"old/nouser!*@*/SPAM/2020.01.01/00:00:00",
                                 "nouser/*!host.only/FLOOD/2024.05.06/13:14:15"}));
}

// The ban rows are written as the lines leave, after the guard's handler has returned: a row that
// cannot be written is reported like any handler's failure, and the bot takes the next line.
TEST_F(ChannelGuardTest, ABanRowThatCannotBeWrittenIsReportedAndTheBotGoesOn) {
  QStringList reported;
  LogSink::SetSink([&](const QString& line) { reported << line; });
  // With the table away, writing a row fails, while the mode lines still go out.
  Sql("RENAME TABLE users_banned TO users_banned_away");
  BanUser(core, "al", "al@host.al", kChannel, "FLOOD");
  EXPECT_EQ(Sent(), "mode #guard +b al!*@* | mode #guard +b *!*@host.al");
  // Lets the bot try to write the rows while the table is gone; after the rename back they would
  // succeed.
  QCoreApplication::processEvents();
  Sql("RENAME TABLE users_banned_away TO users_banned");
  // The sink holds a reference to a local list and must not outlive it.
  LogSink::SetSink({});
  // One report for each of the two masks: the first failure does not keep the second row from
  // being tried.
  EXPECT_EQ(reported.filter("Error in ").size(), 2) << reported.join("\n").toStdString();
  EXPECT_EQ(Bans(), QStringList());
  EXPECT_TRUE(core.Part<IrcState>().GuardPendingChannels.contains(kChannel));
}

TEST_F(ChannelGuardTest, ALimitThatIsNoNumberSwitchesItsRuleOffWithOneConsoleLine) {
  ApplyOptions(core.settings, kFlood);
  // Comes after kFlood so that "three" replaces its 3. If "x" were taken as 0, with SpamLens 0,
  // the short messages below would be kicked for their length.
  ApplyOptions(core.settings, {{"CheckBox46", "1"}, {"SpamMaxLength", "x"}, {"SpamLens", "0"}, {"AntispamMs", "0"},
                               {"SpamRepeatings", "0"}, {"FloodLines", "three"}});
  const QString line =
      "A.I. > Channel guard: \"FL.MC.\" holds no whole number (\"three\"); the rules that read it are off.";
  Run({"flood off",
       {},
       {{0, "nn", "one"}, {100, "nn", "two"}, {100, "nn", "three"}, {100, "nn", "four"},
        // the rest of the spam rules still work
        {100, "nn", "four", false, "KICK #guard nn :Spam kick."}}});
  // Five messages met the unreadable field, but it is told once.
  EXPECT_EQ(core.log.Lines().count(line), 1);
  EXPECT_EQ(core.log.Lines().filter("\"LM.LN.\" holds no whole number").size(), 1);

  core.settings.SetText("FloodLines", "3");
  // "a" comes 100 ms after the last message and still passes: lines sent while the rule was off do
  // not count as its predecessor.
  Run({"flood on again",
       {},
       {{100, "nn", "a"}, {100, "nn", "b", true}, {100, "nn", "c", true},
        {100, "nn", "d", true, "KICK #guard nn :Flood kick."}}});
  core.settings.SetText("FloodLines", "three");
  Run({"off again", {}, {{100, "nn", "x"}}});
  EXPECT_EQ(core.log.Lines().count(line), 2) << "a field that was mended and broken again is told again";
}

TEST(StripPunctuation, PunctuationBecomesBlanksAndBlanksFold) {
  // The mark and the blank after it fold into one, and a closing blank is kept.
  EXPECT_EQ(StripPunctuation("THIS IS BADWORD! "), "THIS IS BADWORD ");
  EXPECT_EQ(StripPunctuation("A`~!@#$%^&*()-_+=[]{}|°\\:;\"?,.<>B"), "A B");
  // The apostrophe is taken out instead of becoming a blank, so the word stays whole.
  EXPECT_EQ(StripPunctuation("DON'T  STOP"), "DONT STOP");
  // Blanks alone leave one blank, not an empty text.
  EXPECT_EQ(StripPunctuation(QString(30, ' ')), " ");
}

}  // namespace
