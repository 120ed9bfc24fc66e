#pragma once
// Teaching by chat on the private brain: whole passes of the dialogue engine with the answer queue
// on its timers, the owner at the local console and other users sending private messages.

#include "dialogue/dialogue_test_support.h"
#include "dialogue/multiline_answering.h"
#include "dialogue/output_delivery.h"
#include "teaching/teaching_stages.h"
#include "teaching/teaching_state.h"
#include "tests/fixtures/event_wait.h"

#include <string>

inline std::string Text(const QStringList& lines) { return lines.join('\n').toStdString(); }

class TeachingTest : public DialogueTest {
 protected:
  static constexpr const char* kOwner = "Boss";

  void SetUp() override {
    DialogueTest::SetUp();
    if (HasFatalFailure()) return;
    TimeSource::SetScale(0.01);
    core.timers.Configure(false);
    core.settings.SetText("ownersnick", kOwner);
    core.settings.SetText("inickname", "MeridaneBOT");
    // No dialogue intro, and no repetition event for a phrase that several users say.
    core.settings.SetBox("CheckBox23", false);
    core.settings.SetText("HistoryTimeout", "0");
    core.chatWindow = [this](const QString& line) { chat << line; };
    InstallDialogueDriverHandlers(core);
    InstallMultiLineAnsweringHandlers(core);
    for (const auto& [nick, type] : {std::pair{"al", "BASIC USER"}, std::pair{"mo", "BASIC MODERATOR"},
                                     std::pair{"su", "SUPER MODERATOR"}, std::pair{"co", "COOWNER"}})
      Sql("INSERT INTO users_privileges (user, host, type) VALUES (?, 'user@host.example', ?)", {nick, type});
  }

  void TearDown() override {
    for (QTimer* timer : {&core.timers.MultiLineAnswering, &core.timers.MMASStarter, &core.timers.LonelyTimer})
      timer->stop();
    DialogueTest::TearDown();
  }

  // A fresh brain and memory for the next case of a table: the users' rows and the taught rows gone,
  // the options that teaching reads at their shipped values. Privileges stay.
  void Fresh() {
    for (const char* table : {"interface_q", "interface_s", "lastphrase_ai", "lastphrase_user", "users_stats",
                              "unsolved_data", "users_online", "users_history", "system_commands",
                              "system_parameters", "mmas", "users_personality"})
      Sql(QString("TRUNCATE TABLE ") + table);
    core.state.UserVariables.clear();
    core.Part<TeachingState>().KeyEvents.clear();
    chat.clear();
    const Settings shipped;
    for (const char* box : {"CheckBox2", "CheckBox4", "CheckBox7", "CheckBox12", "CheckBox25", "CheckBox27",
                            "CheckBox28", "CheckBox40", "CheckBox47"})
      core.settings.SetBox(box, shipped.Box(box));
  }

  bool Idle() {
    const EngineState& s = core.state;
    return s.InputQueue.isEmpty() && s.MmasQueue.isEmpty() && !core.timers.NLPtimer.isActive() &&
           !core.timers.MultiLineAnswering.isActive() && !core.timers.MMASStarter.isActive() &&
           !LineBeingTyped(core) && Column("SELECT user FROM mmas WHERE finished = 'NO'").isEmpty();
  }

  // The user's message, answered and delivered: the owner types at the local console, everyone
  // else sends a private message. Returns the event of the reply (empty for an answer).
  QString Say(const QString& nick, const QString& text) {
    core.state.EventName.clear();
    core.log.TakeLines();
    lines.clear();
    Receive(nick == kOwner ? InputFrom::Local : InputFrom::Private, nick, text);
    core.timers.NLPtimer.start();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Idle(); }, 20000)) << text.toStdString();
    return core.state.EventName;
  }

  // What the pass logged, from the last Say on.
  QStringList Logged() { return lines += core.log.TakeLines(); }
  bool LogHas(const QString& line) { return Logged().contains(line); }

  QStringList Responses(const QString& table = "interface_s") {
    return Column("SELECT CONCAT_WS('|', question, answer, owner) FROM " + table + " ORDER BY `index`");
  }

  void TeachRow(const QString& question, const QString& answer, const QString& owner = "TEACHER",
                const QString& table = "interface_s", const QString& personality = "Normal") {
    Sql("INSERT INTO " + table +
            " (personality, daylight_time, category, question, answer, owner) VALUES (?, 'Morning', 'DEFAULT', "
            "?, ?, ?)",
        {personality, question, answer, owner});
  }

  // The user's last input, the question the bot's last answer matched and that answer.
  void LastExchange(const QString& userKey, const QString& phrase, const QString& originalQuestion,
                    const QString& botPhrase, const QString& table = "interface_s") {
    Sql("INSERT INTO lastphrase_user (user, phrase, original_question, interface_type) VALUES (?, ?, ?, ?)",
        {userKey, phrase, originalQuestion, table});
    Sql("INSERT INTO lastphrase_ai (user, phrase) VALUES (?, ?)", {userKey, botPhrase});
  }

  QString Stats(const QString& userKey) {
    return Column("SELECT CONCAT(teached_count, '/', erased_count) FROM users_stats WHERE user = ?", {userKey})
        .join(',');
  }

  QStringList chat;
  QStringList lines;
};
