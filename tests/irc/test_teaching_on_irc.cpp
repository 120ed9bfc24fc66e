// Teaching and erasing by chat on a real ngircd: the owner, enrolled on IRC, teaches, extends and
// erases responses in private; basic users ask and get them; the owner at the local console
// teaches too. Every handler runs on its timer.

#include "console/local_input.h"
#include "core/phrase_tokens.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/nlp_driver.h"
#include "dialogue/output_delivery.h"
#include "irc/irc_dialogue_fixture.h"
#include "teaching/privileges.h"
#include "teaching/teaching_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

constexpr const char* kOwner = "Boss";

class TeachingOnIrcTest : public IrcDialogueTest {
 protected:
  void SetUp() override {
    IrcDialogueTest::SetUp();
    if (HasFatalFailure()) return;
    core.settings.SetText("ownersnick", kOwner);
    // No repetition event for a phrase that several users say.
    core.settings.SetText("HistoryTimeout", "0");
    core.chatWindow = [this](const QString& line) { chat << line; };
    // One text per event, so that each reply reads as its event.
    for (const char* event : {"On Unknown Answer - Standard Level 1", "On Unknown Answer - Standard Level 2",
                              "On Manual Learning - Response - success", "On Manual Learning - Information Exist",
                              "On Manual Learning - Response Extend - success",
                              "On Manual Erasing - Response - Success", "On Manual Erasing - System",
                              "On Manual Learning - Response - KeyEvent - Context", "On KeyEvent - Wrong Selection",
                              "On Manual Learning - Learning Not Allowed"})
      OnlyMessage(event);
    GoOnline();
  }


  // The event's one English text is its name in lower case, so that its line shows the event.
  void OnlyMessage(const QString& event) {
    Sql("DELETE FROM system_messages WHERE event_name IN (?, ?)", {event, event + "_en"});
    Sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, '', ?)",
        {event + "_en", " " + event.toLower().replace("-", "~") + " "});
  }


  // The user's private message to the bot, and the bot's private lines that answer it.
  QStringList Say(ObserverClient& user, const QByteArray& nick, const QByteArray& text) {
    const qsizetype before = BotLinesTo(user, nick).size();
    user.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + text);
    EXPECT_TRUE(user.WaitFor([&](const QByteArray& line) { return line.contains(" PRIVMSG " + nick + " :"); }))
        << text.toStdString();
    EXPECT_TRUE(SettleBot());
    EXPECT_TRUE(ProcessEventsUntil([&] { return EngineIdle(); }));
    EXPECT_TRUE(user.Sync("answered"));
    return BotLinesTo(user, nick).mid(before);
  }

  static QStringList BotLinesTo(const ObserverClient& user, const QByteArray& nick) {
    QStringList lines;
    for (const QByteArray& line : user.Seen())
      if (line.startsWith(QByteArray(":") + kBotNick + "!") && line.contains(" PRIVMSG " + nick + " :"))
        lines << QString::fromUtf8(line.mid(line.indexOf(" :", 1) + 2));
    return lines;
  }

  QStringList Responses() {
    return Column("SELECT CONCAT_WS('|', question, answer, owner) FROM interface_s ORDER BY `index`");
  }
  QString Stats(const QString& userKey) {
    return Column("SELECT CONCAT(teached_count, '/', erased_count) FROM users_stats WHERE user = ?", {userKey})
        .join(',');
  }

  QStringList chat;
};

TEST_F(TeachingOnIrcTest, TheOwnerTeachesExtendsAndErasesWhatOthersAreAnswered) {
  ObserverClient& boss = Observer(kOwner);
  ObserverClient& bo = Observer("bo");
  ObserverClient& cy = Observer("cy");
  boss.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + OwnerActivationCode(core).toUtf8());
  ASSERT_TRUE(boss.WaitFor([](const QByteArray& line) { return line.contains(" NOTICE Boss :"); }));

  EXPECT_EQ(Say(boss, kOwner, "hello"), QStringList({"On unknown answer ~ standard level 1."}));
  EXPECT_EQ(Say(boss, kOwner, "#Hi there"), QStringList({"On manual learning ~ response ~ success."}));
  EXPECT_EQ(Text(Responses()), "%HELLO%| HI THERE |Boss");
  EXPECT_EQ(Stats(kOwner), "1/0");
  EXPECT_EQ(Say(bo, "bo", "hello"), QStringList({"Hi there."}));
  EXPECT_EQ(Say(boss, kOwner, "#Hi there"), QStringList({"On manual learning ~ information exist."}));
  EXPECT_EQ(Responses().size(), 1);

  EXPECT_EQ(Say(boss, kOwner, "##Second line"), QStringList({"On manual learning ~ response extend ~ success."}));
  EXPECT_TRUE(LogHas("A.I. > Response extended and now contains 2 lines (24 symbols)."));
  EXPECT_EQ(Say(cy, "cy", "hello"), QStringList({"Hi there.", "Second line."}));

  // The owner asks, and erases what the bot answered; the same again finds nothing (and is no
  // repetition to be told about: the owner's repetitions are let through).
  core.settings.SetBox("CheckBox49", true);
  EXPECT_EQ(Say(boss, kOwner, "hello"), QStringList({"Hi there.", "Second line."}));
  EXPECT_EQ(Say(boss, kOwner, "[ERASE]"), QStringList({"On manual erasing ~ response ~ success."}));
  EXPECT_TRUE(Responses().isEmpty());
  EXPECT_EQ(Stats(kOwner), "2/1");
  EXPECT_EQ(Say(boss, kOwner, "[ERASE]"), QStringList({"On manual erasing ~ system."}));
  EXPECT_EQ(Stats(kOwner), "2/1");
  EXPECT_EQ(Say(cy, "cy", "hello there"), QStringList({"On unknown answer ~ standard level 1."}));
  EXPECT_EQ(Say(cy, "cy", "hello"), QStringList({"On unknown answer ~ standard level 2."}));
}

// After the bot said "I like cars", "why" (a taught context keyword) is a contextual input. A
// response to it asks for the choice and stores nothing; a wrong letter is told so and asked again;
// "B" stores the response under the keyword, which then answers "why" after any exchange.
TEST_F(TeachingOnIrcTest, AContextualResponseWaitsForTheChoice) {
  Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) "
      "VALUES ('Normal', 'Morning', 'DEFAULT', '%WHAT%DO%YOU%LIKE%', ' I LIKE CARS ', 'TEACHER')");
  Sql("INSERT INTO words_context (context_words) VALUES (' WHY ')");
  OnlyMessage("On Unknown Answer - Contextual - Standard");
  ObserverClient& boss = Observer(kOwner);
  ObserverClient& bo = Observer("bo");
  boss.Send(QByteArray("PRIVMSG ") + kBotNick + " :" + OwnerActivationCode(core).toUtf8());
  ASSERT_TRUE(boss.WaitFor([](const QByteArray& line) { return line.contains(" NOTICE Boss :"); }));
  EXPECT_EQ(Say(boss, kOwner, "what do you like"), QStringList({"I like cars."}));
  EXPECT_EQ(Say(boss, kOwner, "why"), QStringList({"On unknown answer ~ contextual ~ standard."}));

  EXPECT_EQ(Say(boss, kOwner, "#because they are fast"),
            QStringList({"On manual learning ~ response ~ keyevent ~ context."}));
  EXPECT_TRUE(Column("SELECT answer FROM interface_s WHERE owner = 'Boss'").isEmpty());
  EXPECT_EQ(Say(boss, kOwner, "x"), QStringList({"On keyevent ~ wrong selection.",
                                                 "On manual learning ~ response ~ keyevent ~ context."}));
  EXPECT_TRUE(Column("SELECT answer FROM interface_s WHERE owner = 'Boss'").isEmpty());
  EXPECT_EQ(Say(boss, kOwner, "B"), QStringList({"On manual learning ~ response ~ success."}));
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', question, answer) FROM interface_s WHERE owner = 'Boss'"),
            QStringList({"%WHY%| BECAUSE THEY ARE FAST "}));
  EXPECT_TRUE(core.Part<TeachingState>().KeyEvents.isEmpty());

  EXPECT_EQ(Say(bo, "bo", "what do you like"), QStringList({"I like cars."}));
  EXPECT_EQ(Say(bo, "bo", "why"), QStringList({"Because they are fast."}));
}

// The owner at the local console teaches what a user on IRC asked about; a basic user teaches
// nothing while teaching is switched off.
TEST_F(TeachingOnIrcTest, TheLocalConsoleTeachesAndABasicUserDoesNot) {
  ObserverClient& bo = Observer("bo");
  core.timers.Configure(false);
  const auto local = [&](const QString& text) {
    SubmitLocalInput(core, text);
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineIdle(); }));
  };
  local("good morning");
  local("#Morning to you");
  EXPECT_EQ(chat.last().section(" > ", 1), "MeridaneBOT > Boss : On manual learning ~ response ~ success.");
  EXPECT_EQ(Text(Responses()), "%GOOD%MORNING%| MORNING TO YOU |Boss");
  EXPECT_EQ(Say(bo, "bo", "good morning"), QStringList({"Morning to you."}));

  core.settings.SetBox("CheckBox2", false);
  EXPECT_EQ(Say(bo, "bo", "#Night"), QStringList({"On manual learning ~ learning not allowed."}));
  EXPECT_EQ(Responses().size(), 1);
  EXPECT_EQ(Stats("bo"), "");
}

}  // namespace
