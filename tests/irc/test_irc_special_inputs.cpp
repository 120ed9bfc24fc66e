// The in-dialogue commands and Lonely Talking on a real ngircd, end to end: "[STOPMAS]" cutting a
// long answer short, "[ADMEXPAND]" from the owner and from a basic user, "[ANSWEROWNER]" after a
// taught answer, and a silent user spoken to once.

#include "dialogue/lonely_talking.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "irc/irc_dialogue_fixture.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

class IrcSpecialInputsTest : public IrcDialogueTest {
 protected:
  void SetUp() override {
    IrcDialogueTest::SetUp();
    if (HasFatalFailure()) return;
    QDir(Paths::LogsDir()).removeRecursively();
    InstallLonelyTalkingHandlers(core);
    core.settings.SetText("ownersnick", "boss");
    core.chatWindow = [](const QString&) {};
    OnlyMessage("On Unknown Answer - Standard Level 1", " hmm . ");
    OnlyMessage("On Unknown Answer - Standard Level 2", " hmm . ");
    OnlyMessage("On Unknown Answer - Standard Level 3", " hmm . ");
    GoOnline();
  }

  // The user's private message has been taken in and the engine is done with it and its answer.
  void Say(ObserverClient& user, const QByteArray& text) {
    const qsizetype passes = core.state.NlpCount;
    user.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.NlpCount > passes && EngineIdle(); }))
        << text.constData();
    ASSERT_TRUE(user.Sync("said"));
  }

  // The texts the bot sent the user in private messages.
  static QStringList FromBot(const ObserverClient& user) {
    QStringList texts;
    for (const QByteArray& line : user.Seen())
      if (line.startsWith(QByteArray(":") + kBotNick + "!") && line.split(' ').value(1) == "PRIVMSG")
        texts << QString::fromUtf8(line.mid(line.indexOf(" :", 1) + 2));
    return texts;
  }

  static bool IsPrivmsg(const QByteArray& line, const QByteArray& text) {
    return line.startsWith(QByteArray(":") + kBotNick + "!") && line.contains(" PRIVMSG ") &&
           line.endsWith(" :" + text);
  }
};

// A five-line answer is under way; the user's "[STOPMAS]" after its first line drops the other
// four, and the stop message follows within the pause the first line set. Real pacing.
TEST_F(IrcSpecialInputsTest, StopMmasCutsAFiveLineAnswerShort) {
  Sql("INSERT INTO interface_s (question, answer, owner) VALUES "
      "('%TELL%ME%A%STORY%', ' ONCE # UPON # A # TIME # END ', 'boss')");
  OnlyMessage("On Stop MMAS", " stopped . ");
  ObserverClient& al = Observer("al");
  TimeSource::SetScale(1);

  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :tell me a story");
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return IsPrivmsg(line, "Once."); }));
  al.Send(QByteArray("PRIVMSG ") + kBotNick + " :[stopmas]");
  QElapsedTimer sent;
  sent.start();
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return IsPrivmsg(line, "Stopped."); }));
  EXPECT_LT(sent.elapsed(), 5000);
  ASSERT_TRUE(ProcessEventsUntil([&] { return EngineIdle(); }));
  ASSERT_TRUE(al.Sync("done"));
  EXPECT_EQ(FromBot(al), QStringList({"Once.", "Stopped."}));

}

// The owner's "[ADMEXPAND]" turns a taught one-word question into its expanded form and says so; a
// basic user's, before it, changes nothing.
TEST_F(IrcSpecialInputsTest, AdmExpandFromTheOwnerExpandsAndFromABasicUserChangesNothing) {
  Sql("INSERT INTO interface_s (question, answer, owner) VALUES ('%HELLO%', ' HI THERE ! ', 'boss')");
  OnlyMessage("On ADM - Expand Question", " expanded . ");
  ObserverClient& al = Observer("al");
  ObserverClient& ann = Observer("ann");
  Say(ann, "hi");
  Sql("UPDATE users_privileges SET type = 'OWNER' WHERE user = 'ann'");

  Say(al, "hello [admexpand]");
  EXPECT_EQ(Column("SELECT question FROM interface_s"), QStringList{"%HELLO%"});
  EXPECT_FALSE(FromBot(al).contains("Expanded."));

  // The same phrase said again within the history's time-out is answered as a repetition, whoever
  // says it: the clock moves on between users.
  At(QTime(10, 7, 3));
  Say(ann, "hello [admexpand]");
  EXPECT_EQ(Column("SELECT question FROM interface_s"), QStringList{"%%HELLO%%"});
  EXPECT_EQ(FromBot(ann).value(1), "Expanded.");
  EXPECT_TRUE(LogHas("A.I. > Received ADM question expand command."));
}

// "[ANSWEROWNER]" after a taught answer names the teacher; the teacher himself hears it was his.
TEST_F(IrcSpecialInputsTest, AnswerOwnerNamesTheTeacherOfTheLastAnswer) {
  core.settings.SetBox("CheckBox11", false);  // teachers' nicks are not covered
  Sql("INSERT INTO interface_s (question, answer, owner) VALUES ('%HELLO%', ' HI THERE ! ', 'teach')");
  OnlyMessage("On Answer Owner - Owner Is", " that answer was taught by [answerowner] . ");
  OnlyMessage("On Answer Owner - You Owner", " you taught me that yourself , [usernick] ! ");
  ObserverClient& al = Observer("al");
  ObserverClient& teach = Observer("teach");
  int hour = 9;
  for (ObserverClient* user : {&al, &teach}) {
    At(QTime(hour++, 7, 3));
    Say(*user, "hello");
    Say(*user, "[answerowner]");
  }
  EXPECT_EQ(FromBot(al), QStringList({"Hi there!", "That answer was taught by teach."}));
  EXPECT_EQ(FromBot(teach), QStringList({"Hi there!", "You taught me that yourself, teach!"}));
}

// The converter switch is for moderators too: a basic moderator's "[DISABLECONVERTER]" keeps the
// Latvian letters in the output and is answered; a basic user's changes nothing.
TEST_F(IrcSpecialInputsTest, ABasicModeratorSwitchesTheConverter) {
  OnlyMessage("On Macron Command Disable", " latvian letters stay . ");
  Sql("INSERT INTO users_privileges (user, host, type) VALUES ('mo', '~mo@127.0.0.1', 'BASIC MODERATOR')");
  core.settings.SetBox("CheckBox32", false);
  ObserverClient& al = Observer("al");
  Say(al, "hello");
  Say(al, "[disableconverter]");
  EXPECT_FALSE(core.settings.Box("CheckBox32"));
  ObserverClient& mo = Observer("mo");
  Say(mo, "hello");
  Say(mo, "[disableconverter]");
  EXPECT_TRUE(core.settings.Box("CheckBox32"));
  EXPECT_EQ(FromBot(mo).value(1), "Latvian letters stay.");
}

// With the minimum dialogue count 1: a user who talked and fell silent is spoken to exactly once;
// one who sent "[STOPLONELY]" and an ignored user are not spoken to.
TEST_F(IrcSpecialInputsTest, LonelyTalkingSpeaksOnceToASilentUserOnly) {
  OnlyMessage("On Lonely Talking", " still there , [usernick] ? ");
  OnlyMessage("On Stop Lonely", " okay , i will not bother you . ");
  core.settings.SetBox("CheckBox10", true);
  core.settings.SetText("LTT_MinDgCnt", "1");
  int wait = 1000;  // nobody is served while the users talk
  core.Part<LonelyTalkingSource>().drawWait = [&wait] { return wait; };
  Sql("INSERT INTO users_privileges (user, host, type) VALUES ('shh', '~shh@127.0.0.1', 'IGNORED')");

  ObserverClient& al = Observer("al");
  ObserverClient& cy = Observer("cy");
  ObserverClient& shh = Observer("shh");
  Say(al, "hello");
  Say(al, "how are you");
  At(QTime(10, 7, 3));
  Say(cy, "hello");
  Say(cy, "[stoplonely]");
  Say(shh, "hello");
  Say(shh, "anyone here");
  EXPECT_EQ(Column("SELECT type FROM users_privileges WHERE user = 'shh'"), QStringList{"IGNORED"});
  ASSERT_EQ(core.state.LonelyTimers.size(), 1);
  EXPECT_TRUE(core.timers.LonelyTimer.isActive());

  // Three minutes of silence (a minute is 60 ms at this scale), then the timer has nobody left.
  wait = 3;
  ASSERT_TRUE(al.WaitFor([](const QByteArray& line) { return IsPrivmsg(line, "Still there, al?"); }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return EngineIdle() && !core.timers.LonelyTimer.isActive(); }));
  for (ObserverClient* user : {&al, &cy, &shh}) ASSERT_TRUE(user->Sync("quiet"));
  EXPECT_EQ(FromBot(al).filter("Still there").size(), 1) << Text(FromBot(al));
  EXPECT_EQ(FromBot(cy), QStringList({"Hmm.", "Okay, i will not bother you."}));
  EXPECT_TRUE(FromBot(shh).isEmpty());
  EXPECT_TRUE(core.state.LonelyTimers.isEmpty());
}

}  // namespace
