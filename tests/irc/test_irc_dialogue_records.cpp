// What the bot remembers of users on a real ngircd, end to end: unsolved phrases, a user who keeps
// repeating himself, the owner on the local console and on IRC with the activation code, an
// ignored user, and Test Mode's temporary moderators.

#include "console/local_input.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "irc/irc_dialogue_fixture.h"
#include "platform/program_folder.h"
#include "teaching/privileges.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

const QString kReminder =
    "Please activate your T.E.L.V™ online owner status as soon as possible! To do this, send the "
    "program a private message from your nick that says only your activation code: ";
const QString kActivated = "Your primary T.E.L.V™ online owner status is now activated!";

class IrcDialogueRecordsTest : public IrcDialogueTest {
 protected:
  void SetUp() override {
    IrcDialogueTest::SetUp();
    if (HasFatalFailure()) return;
    QDir(Paths::LogsDir()).removeRecursively();
    core.settings.SetText("ownersnick", "boss");
    core.chatWindow = [](const QString&) {};
    OnlyMessage("On Unknown Answer - Standard Level 1", " hmm . ");
    OnlyMessage("On Unknown Answer - Standard Level 2", " hmm . ");
    OnlyMessage("On User Repeated Himself", " you said that already . ");
    GoOnline();
  }

  // The user's private message has been taken in and the engine is done with it and its answer.
  void Say(ObserverClient& user, const QByteArray& nick, const QByteArray& text) {
    const qsizetype passes = core.state.NlpCount;
    user.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.NlpCount > passes && EngineIdle(); }))
        << nick.constData() << ": " << text.constData();
    ASSERT_TRUE(user.Sync("said"));
  }

  // What the bot sent the user, by command ("PRIVMSG" or "NOTICE"), as "COMMAND nick :text".
  static QStringList FromBot(const ObserverClient& user, const QByteArray& command) {
    QStringList lines;
    for (const QByteArray& line : user.Seen())
      if (line.startsWith(QByteArray(":") + kBotNick + "!") && line.split(' ').value(1) == command)
        lines << QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
    return lines;
  }

  QStringList PrivilegeRows() {
    return Column("SELECT CONCAT_WS('|', `index`, user, host, type, incognito) FROM users_privileges "
                  "ORDER BY `index`");
  }

  static QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
};

// An unanswered phrase is kept once for the trainers, whoever says it and however often; one that
// names a user on the channel is not.
TEST_F(IrcDialogueRecordsTest, AnUnansweredPrivateMessageLeavesOneUnsolvedRow) {
  ObserverClient& al = Observer("al");
  ObserverClient& bo = Observer("bo");
  for (ObserverClient* user : {&al, &bo}) {
    user->Send("JOIN #home");
    ASSERT_TRUE(user->Sync("joined"));
  }
  Say(al, "al", "what is a quasar");
  EXPECT_EQ(FromBot(al, "PRIVMSG"), QStringList({"PRIVMSG al :Hmm."}));
  // Each time long enough after the last that no repetition answers it.
  At(QTime(9, 50, 0));
  Say(al, "al", "what is a quasar");
  At(QTime(10, 30, 0));
  Say(bo, "bo", "WHAT is a quasar");
  EXPECT_EQ(Text(Column("SELECT CONCAT_WS('|', user, phrase, time_said) FROM unsolved_data")),
            "bo|WHAT IS A QUASAR|10:30:00");

  Say(al, "al", "where is bo");
  EXPECT_EQ(FromBot(al, "PRIVMSG").size(), 3);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM unsolved_data"), QStringList({"1"}));
}

// Four times the same within a minute: two repetition texts at most, then silence and the console
// line; once the block has passed the user is answered again.
TEST_F(IrcDialogueRecordsTest, AUserRepeatingHimselfIsAnsweredTwiceThenIgnoredUntilTheBlockPassed) {
  ObserverClient& al = Observer("al");
  for (int i = 0; i < 4; ++i) Say(al, "al", "are you there");
  EXPECT_EQ(Text(FromBot(al, "PRIVMSG")),
            "PRIVMSG al :Hmm.\nPRIVMSG al :You said that already.\nPRIVMSG al :You said that already.");
  EXPECT_TRUE(LogHas("A.I. > Ignoring user al. User repeating himself."));
  EXPECT_EQ(core.log.Lines().filter("A.I. > Ignoring user al.").size(), 1);

  At(QTime(9, 13, 3));  // the block (five minutes from the last event) has passed
  Say(al, "al", "are you there");
  EXPECT_EQ(FromBot(al, "PRIVMSG").size(), 4);
}

// The console is the owner at once. On IRC the owner's nick is a basic user until it sends the
// code that only the console showed; then its host is the owner's and the owner hears so. The
// code is answered with nothing else, kept nowhere and spent; another host of the nick stays basic.
TEST_F(IrcDialogueRecordsTest, TheOwnerIsTheConsoleAndEnrollsOneIrcHostWithTheActivationCode) {
  const QString nlpLog = Paths::NlpLogDir() + "/boss.log";
  SubmitLocalInput(core, "hello");
  ASSERT_TRUE(ProcessEventsUntil([&] { return core.state.NlpCount == 1 && EngineIdle(); }));
  EXPECT_EQ(Text(PrivilegeRows()), "1|boss|127.0.0.1|OWNER|NO");
  EXPECT_TRUE(ReadText(nlpLog).contains("| boss | User privileges: owner/coowner |"));

  ASSERT_EQ(balloons.filter(kReminder).size(), 1) << Text(balloons);
  const QString code = balloons.filter(kReminder).first().mid(kReminder.size());

  ObserverClient& boss = Observer("boss");
  Say(boss, "boss", "hello");
  EXPECT_TRUE(ReadText(nlpLog).contains("| boss | User privileges: basic user |"));
  Say(boss, "boss", code.toUtf8());
  EXPECT_EQ(Text(FromBot(boss, "NOTICE")), ("NOTICE boss :" + kActivated).toStdString());
  EXPECT_EQ(FromBot(boss, "PRIVMSG").size(), 1);  // the answer to "hello" only
  EXPECT_TRUE(balloons.contains(kActivated));
  const QStringList rows = PrivilegeRows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[1].startsWith("2|boss|")) << rows[1].toStdString();
  EXPECT_TRUE(rows[1].endsWith("@127.0.0.1|OWNER|NO")) << rows[1].toStdString();
  EXPECT_EQ(Column("SELECT COUNT(*) FROM unsolved_data WHERE phrase = ?", {code}), QStringList({"0"}));
  for (const QString& log : {nlpLog, Paths::ChatLogDir() + "/boss.log"})
    EXPECT_FALSE(ReadText(log).contains(code, Qt::CaseInsensitive)) << log.toStdString();

  Say(boss, "boss", "hello again");
  EXPECT_TRUE(ReadText(nlpLog).contains("| boss | User privileges: owner/coowner |"));

  // The same nick from another host, with the old code and with a new one.
  boss.Send("QUIT :bye");
  ObserverClient& other = Observer("boss2");
  other.Send("NICK boss");
  ASSERT_TRUE(other.Sync("renamed"));
  for (const QString& attempt : {code, OwnerActivationCode(core)}) Say(other, "boss", attempt.toUtf8());
  EXPECT_TRUE(FromBot(other, "NOTICE").isEmpty());
  EXPECT_EQ(Column("SELECT type FROM users_privileges WHERE host LIKE '%boss2@%'"), QStringList({"BASIC USER"}));
}

// An ignored user gets nothing and leaves no log lines; his unanswered phrase is kept as unsolved
// data for the trainers, as every unanswered phrase is.
TEST_F(IrcDialogueRecordsTest, AnIgnoredUserGetsNothingButHisPhraseIsKeptAsUnsolved) {
  ObserverClient& al = Observer("al");
  Say(al, "al", "hello");
  Sql("UPDATE users_privileges SET type = 'IGNORED' WHERE user = 'al'");
  const QString chatLog = ReadText(Paths::ChatLogDir() + "/al.log");
  const QString nlpLog = ReadText(Paths::NlpLogDir() + "/al.log");
  Say(al, "al", "what is a quasar");
  EXPECT_EQ(FromBot(al, "PRIVMSG").size(), 1);
  EXPECT_EQ(ReadText(Paths::ChatLogDir() + "/al.log"), chatLog);
  EXPECT_EQ(ReadText(Paths::NlpLogDir() + "/al.log"), nlpLog);
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', user, phrase) FROM unsolved_data WHERE phrase = 'WHAT IS A QUASAR'"),
            QStringList({"al|WHAT IS A QUASAR"}));
}

// Test Mode makes a new user a temporary moderator; switched off, the same row is a basic user's
// again and keeps its incognito mark.
TEST_F(IrcDialogueRecordsTest, TestModeGrantsATemporaryModeratorUntilItIsOff) {
  core.settings.SetBox("CheckBox33", true);
  ObserverClient& cy = Observer("cy");
  Say(cy, "cy", "hello");
  EXPECT_TRUE(LogHas("A.I. > Granted temporary basic moderator status for user cy."));
  const QStringList granted = Column("SELECT CONCAT_WS('|', `index`, type) FROM users_privileges WHERE user = 'cy'");
  ASSERT_EQ(granted.size(), 1);
  EXPECT_TRUE(granted[0].endsWith("|TEMPORARY"));
  EXPECT_TRUE(ReadText(Paths::NlpLogDir() + "/cy.log").contains("| cy | User privileges: basic moderator |"));

  Sql("UPDATE users_privileges SET incognito = 'YES' WHERE user = 'cy'");
  core.settings.SetBox("CheckBox33", false);
  Say(cy, "cy", "hello again");
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', `index`, type, incognito) FROM users_privileges WHERE user = 'cy'"),
            QStringList({granted[0].section('|', 0, 0) + "|BASIC USER|YES"}));
}

}  // namespace
