/*
 * Clears taught or collected rows from the database, driven by a table of buttons, and drops the
 * memory state built on those rows. RunCleanup finds the button's row, stops the bot, checks the
 * key, builds the criteria from the settings, and runs the clear function of each table in the
 * row. Only after those statements does it drop the matching state in memory, so the engine does
 * not go on using what was deleted. A separate timer warns, at growing intervals, while clearing
 * without a key is enabled.
 */
#include "maintenance/cleanup.h"

#include "brain/answer_queue_store.h"
#include "brain/bad_content_store.h"
#include "brain/banned_users_store.h"
#include "brain/channel_store.h"
#include "brain/context_word_store.h"
#include "brain/dialogue_history_store.h"
#include "brain/event_message_store.h"
#include "brain/interface_store.h"
#include "brain/last_phrase_store.h"
#include "brain/personality_store.h"
#include "brain/privilege_store.h"
#include "brain/row_cleanup.h"
#include "brain/synonym_store.h"
#include "brain/unsolved_store.h"
#include "brain/user_options_store.h"
#include "brain/user_stats_store.h"
#include "brain/word_list_store.h"
#include "core/core.h"
#include "core/user_key.h"
#include "irc/irc_connection.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "teaching/teaching_state.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

namespace {

const QString kWrongKey = QStringLiteral("Wrong security key!");
const QString kNotRecommended = QStringLiteral("It is not recommended to enable this option!");
const QString kBalloonTitle = QStringLiteral("T.E.L.V™");
const QString kUnsafeConfiguration = QStringLiteral(
    "Current program configuration is not safe and can cause problems. It is recommended to check "
    "current program configuration and set unsafe options to safe defaults.");
// The pause that CheckBox15Click sets again and that safety_checkerTimer doubles from there.
constexpr int kReminderMs = 120000;

// Which date and time criterion a button has.
enum class DateCriterion {
  None,            // none: with "Clear By Date And Time" ticked the button clears nothing
  Like,            // LIKE, the underscore items standing for any value
  ExactWhenAlone,  // "=" when it is the only criterion, LIKE together with the nick
  Ignored,         // the button ignores both criteria and always clears its tables whole
};

// One table a button clears, and whether its user column keeps the nick as typed (users_banned)
// rather than the user key.
struct ClearedTable {
  // Used to find the table's entry in kStateOfTables; the clear function does not receive it, so
  // the two must be kept in step by hand.
  const char* name;
  // Returns the number of rows that went; RunCleanup adds these up over the button's tables when a
  // criterion is set.
  std::function<int(Core&, const CleanupCriteria&)> clear;
  bool nickAsTyped = false;
};

// One button's row in the table. The date kind and byNick say which ticked criteria apply to it.
// countSuffix follows the number directly and so starts with a blank. The two buttons with
// DateCriterion::Ignored leave countSuffix and zeroMessage empty, because their clears report
// allCleared and the 0 their functions return is not shown.
struct CleanupButton {
  const char* button;
  DateCriterion date;
  bool byNick;
  std::vector<ClearedTable> tables;
  QString allCleared;
  QString countSuffix;
  QString zeroMessage;
  // What follows a whole clear of the button's tables.
  std::function<void(Core&, CleanupResult&)> afterWholeClear;
};

int ClearStandard(Core& core, const CleanupCriteria& c) { return ClearInterfaceRows(core.db, "interface_s", c); }
int ClearQuestions(Core& core, const CleanupCriteria& c) { return ClearInterfaceRows(core.db, "interface_q", c); }

// The buttons in the page's order; each clears its tables in the order listed.
const std::vector<CleanupButton>& Buttons() {
  // Built at the first call and kept for the program's life, so the pointers FindButton hands out
  // stay valid. The entries are filled by position: a new field in CleanupButton has to go in the
  // same place in each of them.
  static const std::vector<CleanupButton> buttons{
      {"SXSkinButton3", DateCriterion::Like, true,
       {{"interface_s", ClearStandard}},
       "All standard phrases cleared!", " standard phrase(s) cleared!", "0 standard phrase(s) cleared!", {}},
      {"SXSkinButton2", DateCriterion::Like, true,
       {{"interface_q", ClearQuestions}},
       "All questions cleared!", " question(s) cleared!", "0 question(s) cleared!", {}},
      {"SXSkinButton4", DateCriterion::Like, true,
       {{"words_context", [](Core& core, const CleanupCriteria& c) { return ClearContextKeywords(core.db, c); }}},
       "All defined context keywords cleared!", " defined context keyword(s) cleared!",
       "0 defined context keyword(s) cleared!", {}},
      {"SXSkinButton5", DateCriterion::Like, true,
       {{"words_relationship", [](Core& core, const CleanupCriteria& c) { return ClearWordSynonyms(core.db, c); }}},
       "All defined word synonyms cleared!", " defined word synonyms cleared!",
       "0 defined word synonyms cleared!", {}},
      {"SXSkinButton16", DateCriterion::Like, true,
       {{"words_correction", [](Core& core, const CleanupCriteria& c) { return ClearCorrections(core.db, c); }}},
       "All defined word corrections cleared!", " defined word corrections cleared!",
       "0 defined word corrections cleared!", {}},
      {"SXSkinButton22", DateCriterion::Like, true,
       {{"words_cmd_syn", [](Core& core, const CleanupCriteria& c) { return ClearCommandSynonyms(core.db, c); }}},
       "All defined command synonyms cleared!", " defined command synonyms cleared!",
       "0 defined command synonyms cleared!", {}},
      {"SXSkinButton9", DateCriterion::Like, true,
       {{"words_positive",
         [](Core& core, const CleanupCriteria& c) { return ClearMoodWords(core.db, MoodWords::Positive, c); }}},
       "All defined positives cleared!", " defined positive(s) cleared!", "0 defined positive(s) cleared!", {}},
      {"SXSkinButton13", DateCriterion::Like, true,
       {{"words_negative",
         [](Core& core, const CleanupCriteria& c) { return ClearMoodWords(core.db, MoodWords::Negative, c); }}},
       "All defined negatives cleared!", " defined negative(s) cleared!", "0 defined negative(s) cleared!", {}},
      {"SXSkinButton27", DateCriterion::Like, true,
       {{"words_bc", [](Core& core, const CleanupCriteria& c) { return ClearBadContentWords(core.db, c); }}},
       "All defined bad content words cleared!", " defined bad content word(s) cleared!",
       "0 defined bad content word(s) cleared!", {}},
      {"SXSkinButton15", DateCriterion::ExactWhenAlone, true,
       {{"words_cs", [](Core& core, const CleanupCriteria& c) { return ClearCaseSensitiveWords(core.db, c); }},
        {"words_css", [](Core& core, const CleanupCriteria& c) { return ClearCaseSensitiveGroups(core.db, c); }}},
       "All defined case sensitive words cleared!", " defined case sensitive word(s) cleared!",
       "0 defined case sensitive word(s) cleared!", {}},
      {"SXSkinButton18", DateCriterion::Like, true,
       {{"unsolved_data", [](Core& core, const CleanupCriteria& c) { return ClearUnsolvedData(core.db, c); }}},
       "All unsolved data entrys cleared!", " entry(s) cleared from unsolved data!",
       "0 entry(s) cleared from unsolved data!", {}},
      {"SXSkinButton23", DateCriterion::Like, true,
       {{"users_history", [](Core& core, const CleanupCriteria& c) { return ClearDialogueHistory(core.db, c); }}},
       "All dialogue history entrys cleared!", " entry(s) cleared from dialogue history!",
       "0 entry(s) cleared from dialogue history!", {}},
      {"SXSkinButton6", DateCriterion::None, true,
       {{"users_stats", [](Core& core, const CleanupCriteria& c) { return ClearUserStats(core.db, c); }}},
       "All user training stats entrys cleared!", " user training stats entry(s) cleared!",
       "0 user training stats entry(s) cleared!", {}},
      {"SXSkinButton8", DateCriterion::None, true,
       {{"users_personality", [](Core& core, const CleanupCriteria& c) { return ClearUserPersonalities(core.db, c); }}},
       "All information entrys on users personalities cleared!",
       " information entry(s) on users personalities cleared!",
       "0 information entry(s) on users personalities cleared!", {}},
      {"SXSkinButton7", DateCriterion::None, true,
       {{"lastphrase_ai", [](Core& core, const CleanupCriteria& c) { return ClearAiLastPhrases(core.db, c); }},
        {"lastphrase_user", [](Core& core, const CleanupCriteria& c) { return ClearUserLastPhrases(core.db, c); }},
        {"mmas", [](Core& core, const CleanupCriteria& c) { return ClearMmasRows(core.db, c); }}},
       "All dialogue context entrys cleared!", " dialogue context entry(s) cleared!",
       "0 dialogue context entry(s) cleared!", {}},
      {"SXSkinButton14", DateCriterion::None, true,
       {{"users_options", [](Core& core, const CleanupCriteria& c) { return ClearUserOptions(core.db, c); }},
        {"users_privileges",
         [](Core& core, const CleanupCriteria& c) {
           // The owner's nick is encoded because this table's user column holds user keys, unlike
           // users_banned below, which keeps the nick as typed.
           return ClearPrivileges(core.db, c, EncodeUserKey(OwnerNick(core)));
         }},
        {"users_banned", [](Core& core, const CleanupCriteria& c) { return ClearBans(core.db, c); }, true}},
       "All user / moderator personal settings entrys cleared!",
       " entry(s) cleared from user / moderator personal settings!",
       "0 entry(s) cleared from user / moderator personal settings", {}},
      {"SXSkinButton12", DateCriterion::Ignored, false,
       {{"system_messages", [](Core& core, const CleanupCriteria&) { ClearEventMessages(core.db); return 0; }}},
       "All event system messages cleared!", {}, {},
       [](Core&, CleanupResult& result) { result.clearEventEditor = true; }},
      {"SXSkinButton28", DateCriterion::Ignored, false,
       {{"system_channels", [](Core& core, const CleanupCriteria&) { ClearChannels(core.db); return 0; }}},
       "All misc temporary data cleared!", {}, {},
       [](Core& core, CleanupResult&) { RegisterChannel(core.db, core.settings.Text(Option::DefaultChannel)); }},
  };
  return buttons;
}

// Compares the designer name exactly, case included. An unknown name gives nullptr, which
// RunCleanup answers by doing nothing at all.
const CleanupButton* FindButton(const QString& button) {
  for (const CleanupButton& row : Buttons())
    if (button == QLatin1String(row.button)) return &row;
  return nullptr;
}

// Which users' in-memory state a clear took away: every user when no user key is given.
using ClearedUsers = std::function<bool(const QString& userKey)>;

// State the engine keeps in memory from rows of a table goes with those rows.
struct StateOfTable {
  const char* table;
  void (*forget)(Core& core, const ClearedUsers& cleared);
};

// Tables that are not listed here have no state dropped after a clear. A table's name must be
// spelled as in Buttons(), since ForgetClearedState matches the two by text.
const StateOfTable kStateOfTables[] = {
    // The bot's last answer to the user, the text "##" extends.
    {"lastphrase_ai",
     [](Core& core, const ClearedUsers& cleared) {
       // These entries hold the nick, while the test takes a user key, so the nick is encoded
       // first.
       for (TUserVariables& user : core.state.UserVariables)
         if (cleared(EncodeUserKey(user.Nick))) user.LastAnswer.clear();
     }},
    // The pending context-learning choices replay the user's last input.
    {"lastphrase_user",
     [](Core& core, const ClearedUsers& cleared) {
       QVector<TKeyEvents>& events = core.Part<TeachingState>().KeyEvents;
       // The choices of other users stay, in their order.
       events.erase(std::remove_if(events.begin(), events.end(),
                                   [&](const TKeyEvents& e) { return cleared(e.UserKey); }),
                    events.end());
     }},
    // Answers queued or being sent.
    {"mmas",
     [](Core& core, const ClearedUsers& cleared) {
       QVector<TMMAS>& queue = core.state.MmasQueue;
       queue.erase(std::remove_if(queue.begin(), queue.end(),
                                  [&](const TMMAS& answer) { return cleared(answer.UserKey); }),
                   queue.end());
       // The start order is pruned by the same test as the queue, so it keeps no entry for a user
       // whose queued answers were just removed.
       core.state.MmasStartOrder.removeIf(cleared);
     }},
    // The history tags' values.
    {"users_history",
     [](Core& core, const ClearedUsers& cleared) {
       // Difference and phrase are reset together, because they describe the same history row.
       for (TUserVariables& user : core.state.UserVariables) {
         if (!cleared(EncodeUserKey(user.Nick))) continue;
         user.HistMinDif = 0;
         user.HistPhrase.clear();
       }
     }},
};

// Runs the forget function of each table in the button's row that has one. SXSkinButton7 clears
// lastphrase_ai, lastphrase_user and mmas, so three functions run; SXSkinButton23 clears
// users_history, so one does; a button for words finds no entry and nothing in memory changes. The
// test decides which users are affected.
void ForgetClearedState(Core& core, const CleanupButton& row, const ClearedUsers& cleared) {
  for (const ClearedTable& table : row.tables)
    for (const StateOfTable& state : kStateOfTables)
      if (qstrcmp(table.name, state.table) == 0) state.forget(core, cleared);
}

// With 3 rows the question button reports "3 question(s) cleared!"; with none it shows the row's
// own zero text.
QString CountMessage(const CleanupButton& row, int count) {
  return count > 0 ? QString::number(count) + row.countSuffix : row.zeroMessage;
}

}  // namespace

QStringList CleanupButtons() {
  QStringList names;
  for (const CleanupButton& row : Buttons()) names << QString::fromLatin1(row.button);
  return names;
}

CleanupResult RunCleanup(Core& core, const QString& button, const QString& typedKey,
                         const QString& securityKey) {
  CleanupResult result;
  const CleanupButton* row = FindButton(button);
  // Left before the bot is stopped, so an unknown button has no effect.
  if (!row) return result;
  // The bot stops before anything else, also when the key then turns out wrong.
  if (core.IrcConnected()) StopAI(core);
  // The typed key has to match exactly, case included.
  if (!core.settings.Box(Option::ClearWithoutKey) && typedKey != securityKey) {
    Dialogs::Message(kWrongKey);
    return result;
  }
  // Set once the key is accepted, so the early return just below also tells the caller that a new
  // key is due, although no row was deleted there. A statement that throws later leaves without a
  // result.
  result.cleared = true;

  const bool dateTicked = core.settings.Box(Option::ClearByDate);
  const bool nickTicked = core.settings.Box(Option::ClearByTeacher);
  // These tables have no date to select by. With the date ticked, SXSkinButton6 reports its zero
  // text and leaves users_stats alone, rather than dropping the criterion and clearing the whole
  // table.
  if (row->date == DateCriterion::None && dateTicked) {
    Dialogs::Message(row->zeroMessage);
    return result;
  }
  CleanupCriteria criteria;
  // A button that ignores criteria keeps both off, whatever the page has ticked, and so goes on to
  // the whole clear.
  if (row->date != DateCriterion::Ignored) {
    criteria.byDateTime = dateTicked && row->date != DateCriterion::None;
    criteria.byUser = nickTicked && row->byNick;
  }

  if (criteria.SelectsAll()) {
    // The follow-up runs after the tables are empty: the channel button then registers the default
    // channel again, a row that would be lost if the order were reversed. Memory is dropped last,
    // so a statement that throws leaves it as it was.
    for (const ClearedTable& table : row->tables) table.clear(core, criteria);
    if (row->afterWholeClear) row->afterWholeClear(core, result);
    ForgetClearedState(core, *row, [](const QString&) { return true; });
    Dialogs::Message(row->allCleared);
    return result;
  }

  if (criteria.byDateTime) {
    // The parts are joined in the form year.month.day and hour:minute. With year 2012, month 05
    // and "__" as the day, the pattern is "2012.05.__", where LIKE lets each underscore stand for
    // one character and so takes any day of that month.
    criteria.datePattern =
        core.settings.Text(Option::CleanupYear) + '.' + core.settings.Text(Option::CleanupMonth) + '.' + core.settings.Text(Option::CleanupDay);
    criteria.timePattern = core.settings.Text(Option::CleanupHour) + ':' + core.settings.Text(Option::CleanupMinute);
    // True just for the case sensitive words button with the nick not ticked. Underscores then
    // have no special meaning, since "=" compares them as plain characters.
    criteria.exactDateTime = row->date == DateCriterion::ExactWhenAlone && !criteria.byUser;
  }
  const QString nick = core.settings.Text(Option::CleanupTeacher);
  const QString userKey = EncodeUserKey(nick);
  int count = 0;
  for (const ClearedTable& table : row->tables) {
    // Set again for each table, because one button can mix both forms: SXSkinButton14 gives the
    // user key to users_options and users_privileges, and the typed nick to users_banned.
    criteria.user = table.nickAsTyped ? nick : userKey;
    count += table.clear(core, criteria);
  }
  if (criteria.byDateTime) {
    // Rows of any user may have gone.
    ForgetClearedState(core, *row, [](const QString&) { return true; });
  } else {
    // Only the nick selected the rows, so other users' memory stays. The keys are compared without
    // regard to case.
    ForgetClearedState(core, *row,
                       [&](const QString& key) { return key.compare(userKey, Qt::CaseInsensitive) == 0; });
  }
  Dialogs::Message(CountMessage(*row, count));
  return result;
}

void CheckBox15Click(Core& core) {
  if (Seam::Ask(core.seams.isMainConsoleActive) && core.settings.Box(Option::ClearWithoutKey))
    Dialogs::Message(kNotRecommended);
  // Done on ticking and on unticking, and also when the console is not active; only the advice
  // depends on those. On a running timer this also starts the wait afresh.
  core.timers.safety_checker.setInterval(TimeSource::Ms(kReminderMs));
}

void safety_checkerTimer(Core& core) {
  // Leaves the pause unchanged, so the doubling goes on only with warnings that were really given.
  if (!core.settings.Box(Option::ClearWithoutKey) || !core.settings.Box(Option::ShowNotifications)) return;
  Seam::Call(core.seams.showWarningBalloon, kBalloonTitle, kUnsafeConfiguration);
  // Twice the pause each time, up to the longest a timer takes (some 24 days).
  QTimer& timer = core.timers.safety_checker;
  // The test against half the limit comes first, because doubling a larger value would overflow
  // int. From 120000 ms, thirteen doublings give 983040000, which is still below the half
  // (1073741823), so the next gives 1966080000; the one after that is set to INT_MAX and stays
  // there.
  timer.setInterval(timer.interval() > INT_MAX / 2 ? INT_MAX : timer.interval() * 2);
  PlayConsoleSound(core, QStringLiteral("alert.wav"));
}

// Only connects: neither the pause nor the start of the timer is set here. The handler keeps a
// reference to core, which therefore has to outlive the connection.
void InstallCleanupHandlers(Core& core) {
  QObject::connect(&core.timers.safety_checker, &QTimer::timeout, &core.timers.safety_checker,
                   [&core] { Platform::Guarded("safety_checkerTimer", [&core] { safety_checkerTimer(core); }); });
}
