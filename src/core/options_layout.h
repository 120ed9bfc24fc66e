#pragma once
// The 100 lines of Main/Options.ini in file order: which option each line holds, how it is read
// and written, and the control that shows it. Reading, writing and binding the options are loops
// over this table.

#include <QString>

#include <array>
#include <span>

enum class OptionKind {
  Box,            // check box of the main console: "1" ticked, "0" not; other text leaves it
  AdditionalBox,  // check box of the additional console, read only when that window is created
  Text,           // edit field: the whole line is its text
  Choice,         // editable combo box: the whole line is its text
  Password,       // the NickServ password: sealed on disk, clear in memory
  Number,         // a value without control: decimal, an empty line reads as 0
  Page,           // the active page of the options panel, "0" to "4"
  Month,          // month of the last save: read unchanged, written as the current month
  Flag,           // a value without control written as one of two texts; other texts leave it
};

// The pages of the options panel `panell`, by index.
enum OptionPage : int {
  kNoPage = -1,
  kMainPage = 0,         // "Main Configuration"
  kSecurityPage = 1,     // "IRC Security Configuration"
  kNlpPage = 2,          // "NLP Configuration"
  kEventEditorPage = 3,  // "Event System Message Editor"
  kMaintenancePage = 4,  // "Maintenance"
};
inline constexpr int kOptionPageCount = 5;
const char* OptionPageTitle(int page);

// The two texts of a flag line, and the hint a box shows for each state.
struct FlagTexts {
  const char* on;
  const char* off;
  const char* hintBox = nullptr;
  const char* onHint = nullptr;
  const char* offHint = nullptr;
};

// Each line of Main/Options.ini by what it means, in file order. The code names options by these;
// the key (the designer name of the control, or the value's own name) stays what the file, the forms
// and the widgets' object names use.
enum class Option : int {
  IrcServer,
  Nickname,
  DefaultChannel,
  Port,
  OwnersNick,
  NickServPassword,
  ShowIrcReceived,
  ClearLogBeforeNlp,
  AllowTeaching,
  AllowErasing,
  ProcessPublic,
  AnswerPublic,
  RestrictAdvancedTeaching,
  LatvianMode,
  AllowLonelyTalking,
  ConnectTimeout,
  BrenholtAddress,
  ConsoleSkin,
  RemoveUserNicks,
  SavedMonth,
  ShowNotifications,
  AutomaticUpdates,
  ConsoleSounds,
  UpdateInstalled,
  DetailedLog,
  AutomaticStartup,
  MixedWordRecognition,
  TypingSimulation,
  CleanupDay,
  CleanupMonth,
  CleanupYear,
  CleanupHour,
  CleanupMinute,
  ClearWithoutKey,
  ClearByDate,
  ClearByTeacher,
  CleanupTeacher,
  CoverTeacherNicks,
  AllowTrainingMode,
  DialogIntro,
  AllowChatCommands,
  ProtectContextualData,
  AllowEventCorrection,
  ProtectTaughtResponses,
  RemoveBotNick,
  SynonymsInOutput,
  AdvancedDataMatching,
  AutohideOnAutostart,
  LatvianSymbolConversion,
  TestMode,
  OnlyLocalChat,
  AdmOnPublic,
  BrenholtSync,
  LocalInputHistory,
  InterfaceCorrection,
  AutoJoinOnInvite,
  RejoinAfterKick,
  QuietProcessing,
  KeepLinkedContext,
  OptionsPage,
  GuardFlood,
  FloodIntervalMs,
  FloodLinesAllowed,
  FloodKicks,
  SelfDefense,
  SpamIntervalMs,
  GuardSpam,
  SpamAllowed,
  SpamKicks,
  SpamRepetitionsAllowed,
  SpamMaxLength,
  SpamLongMessagesAllowed,
  SpamMaxWordLength,
  SpamMaxLongWords,
  SpamLongWordMessagesAllowed,
  SpamCapsPercent,
  SpamCapsFrom,
  SpamCapsMessagesAllowed,
  JoinFloodIntervalMs,
  JoinFloodAllowed,
  JoinFloodKicks,
  GuardJoinFlood,
  BadContentAllowed,
  BadContentKicks,
  BadNickKicks,
  GuardBadContent,
  GuardBadNicks,
  RestrictTeachingNicks,
  LatvianEvents,
  IgnoreAdminRepetitions,
  AdminIncognito,
  ContextKeywordCorrection,
  IntelligentPublic,
  PublicTickSeconds,
  PublicTickTimeout,
  LonelyMinDialogues,
  TestModeNotice,
  RepetitionIgnoreMinutes,
  HistoryTimeoutMinutes,
  HistRepeatingIgnored,
};

struct OptionLine {
  Option option;
  int line;
  const char* name;     // the key: the control or value; the additional console's boxes as "TForm2.CheckBox1"
  const char* caption;  // the box's caption or the field's label; for a value, what it means
  OptionKind kind;
  const char* defaultText;  // the line as a fresh program folder holds it
  int page = kNoPage;       // the options panel page of a main-console control
  bool disabled = false;    // a control that stays disabled
  const FlagTexts* flag = nullptr;
  const char* emptyReadsAs = nullptr;  // what an empty line reads as, when not empty
};

inline constexpr int kOptionsFileLines = 100;

namespace OptionsTable {

constexpr OptionLine Box(Option option, int line, const char* name, const char* caption,
                         const char* value, int page, bool disabled = false) {
  return {option, line, name, caption, OptionKind::Box, value, page, disabled};
}
constexpr OptionLine Text(Option option, int line, const char* name, const char* caption,
                          const char* value, int page, bool disabled = false) {
  return {option, line, name, caption, OptionKind::Text, value, page, disabled};
}
constexpr OptionLine Choice(Option option, int line, const char* name, const char* caption,
                            const char* value, int page) {
  return {option, line, name, caption, OptionKind::Choice, value, page};
}
constexpr OptionLine Value(Option option, int line, const char* name, const char* meaning,
                           OptionKind kind, const char* value, const FlagTexts* flag = nullptr) {
  return {option, line, name, meaning, kind, value, kNoPage, false, flag};
}

inline constexpr FlagTexts kUpdateFlag{"1", "0"};
inline constexpr FlagTexts kTestModeNotice{"TMON ENABLED", "TMON DISABLED", "CheckBox33",
                                           "online notice is enabled", "online notice is disabled"};
inline constexpr FlagTexts kHistRepeating{"HISTREPEATING ENABLED", "HISTREPEATING DISABLED", "CheckBox49",
                                          "dialogue history repeating also will be ignored",
                                          "dialogue history repeating will not be ignored"};

// clang-format off
inline constexpr OptionLine kLayout[kOptionsFileLines] = {
  Text(Option::IrcServer, 1, "iserver", "IRC Server", "localhost", kMainPage),
  {Option::Nickname, 2, "inickname", "Nickname", OptionKind::Choice, "MeridaneBOT", kMainPage, false, nullptr,
   "MeridaneBOT"},
  Text(Option::DefaultChannel, 3, "ichannel", "Default Channel", "", kMainPage),
  Text(Option::Port, 4, "iport", "Port", "6667", kMainPage),
  Text(Option::OwnersNick, 5, "ownersnick", "Owner's Nick", "", kMainPage),
  {Option::NickServPassword, 6, "nsidentify", "NickServ Password", OptionKind::Password, "", kMainPage},
  Box(Option::ShowIrcReceived, 7, "CheckBox3", "Show IRC Received Log Texts", "0", kMainPage),
  Box(Option::ClearLogBeforeNlp, 8, "CheckBox1", "Clear Log Texts Before Each NLP", "0", kMainPage),
  Box(Option::AllowTeaching, 9, "CheckBox2", "Allow Data Teaching", "1", kNlpPage),
  Box(Option::AllowErasing, 10, "CheckBox4", "Allow Data Erasing", "1", kNlpPage),
  Box(Option::ProcessPublic, 11, "CheckBox6", "Process Public Messages", "1", kNlpPage),
  Box(Option::AnswerPublic, 12, "CheckBox5", "Answer On Public Messages", "1", kNlpPage),
  Box(Option::RestrictAdvancedTeaching, 13, "CheckBox7", "Restrict Advanced Teaching", "1", kNlpPage),
  Box(Option::LatvianMode, 14, "CheckBox9", "Latvian Language Mode", "0", kNlpPage),
  Box(Option::AllowLonelyTalking, 15, "CheckBox10", "Allow Lonely Talking", "0", kNlpPage),
  Value(Option::ConnectTimeout, 16, "ConnectTimeout", "IRC connect time-out in milliseconds", OptionKind::Number, "10000"),
  Text(Option::BrenholtAddress, 17, "serverlink", "Brenholt™ Address", "", kMainPage, true),
  Choice(Option::ConsoleSkin, 18, "Skinbox", "Console Skin", "Default", kMainPage),
  Box(Option::RemoveUserNicks, 19, "CheckBox12", "Remove User Nicks From Msg.", "1", kNlpPage),
  Value(Option::SavedMonth, 20, "SavedMonth", "month of the last save", OptionKind::Month, "01"),
  Box(Option::ShowNotifications, 21, "CheckBox13", "Show T.E.L.V™ Notifications", "1", kMainPage),
  Box(Option::AutomaticUpdates, 22, "CheckBox14", "Automatic T.E.L.V™ Updates", "0", kMainPage),
  Box(Option::ConsoleSounds, 23, "CheckBox17", "Enable Console Sounds", "1", kMainPage),
  Value(Option::UpdateInstalled, 24, "UpdateInstalled", "an update is being installed or was just installed",
        OptionKind::Flag, "0", &kUpdateFlag),
  Box(Option::DetailedLog, 25, "CheckBox18", "Show Detailed Console Log Texts", "0", kMainPage),
  Box(Option::AutomaticStartup, 26, "CheckBox19", "Automatic T.E.L.V™ Startup", "0", kMainPage),
  Box(Option::MixedWordRecognition, 27, "CheckBox8", "Enable Mixed Word Recognition", "1", kNlpPage),
  Box(Option::TypingSimulation, 28, "CheckBox21", "Typing Simulation", "0", kNlpPage),
  Choice(Option::CleanupDay, 29, "ComboBox2", "Select day", "__", kMaintenancePage),
  Choice(Option::CleanupMonth, 30, "ComboBox3", "Select month", "__", kMaintenancePage),
  Choice(Option::CleanupYear, 31, "ComboBox1", "Select year", "____", kMaintenancePage),
  Choice(Option::CleanupHour, 32, "ComboBox4", "Select hour", "__", kMaintenancePage),
  Choice(Option::CleanupMinute, 33, "ComboBox5", "Select minute", "__", kMaintenancePage),
  Box(Option::ClearWithoutKey, 34, "CheckBox15", "Clear Without Security Key", "0", kMaintenancePage),
  Box(Option::ClearByDate, 35, "CheckBox16", "Clear By Date And Time", "0", kMaintenancePage),
  Box(Option::ClearByTeacher, 36, "CheckBox20", "Clear By Teacher's Nick", "0", kMaintenancePage),
  Text(Option::CleanupTeacher, 37, "Edit2", "Teacher's Nick", "", kMaintenancePage),
  Box(Option::CoverTeacherNicks, 38, "CheckBox11", "Cover Teacher Nicknames", "1", kNlpPage),
  Box(Option::AllowTrainingMode, 39, "CheckBox22", "Allow Training Mode", "0", kNlpPage),
  Box(Option::DialogIntro, 40, "CheckBox23", "Use Dialog Intro For New Users", "1", kNlpPage),
  Box(Option::AllowChatCommands, 41, "CheckBox24", "Allow Use Of IRC \"!Commands\"", "1", kSecurityPage),
  Box(Option::ProtectContextualData, 42, "CheckBox25", "Protect Contextual Data", "1", kNlpPage),
  Box(Option::AllowEventCorrection, 43, "CheckBox26", "Allow Event Message Correction", "0", kNlpPage),
  Box(Option::ProtectTaughtResponses, 44, "CheckBox27", "Protect Taught Responses", "1", kNlpPage),
  Box(Option::RemoveBotNick, 45, "CheckBox28", "Remove T.E.L.V™ Nick From Msg.", "1", kNlpPage),
  Box(Option::SynonymsInOutput, 46, "CheckBox29", "Replace Synonyms In Output", "0", kNlpPage),
  Box(Option::AdvancedDataMatching, 47, "CheckBox30", "Enable Advanced Data Matching", "1", kNlpPage),
  Box(Option::AutohideOnAutostart, 48, "CheckBox31", "Enable Autohide On Autostart", "0", kMainPage),
  Box(Option::LatvianSymbolConversion, 49, "CheckBox32", "Latvian Symbol Conversion", "0", kNlpPage),
  Box(Option::TestMode, 50, "CheckBox33", "Test Mode (tmp. admin privileges)", "0", kNlpPage),
  {Option::OnlyLocalChat, 51, "TForm2.CheckBox1", "Show Only Local Chat", OptionKind::AdditionalBox, "0"},
  Box(Option::AdmOnPublic, 52, "CheckBox34", "Allow A.D.M. On Public Messages", "0", kNlpPage),
  Box(Option::BrenholtSync, 53, "CheckBox35", "Brenholt™ Synchronization", "0", kMainPage, true),
  {Option::LocalInputHistory, 54, "TForm2.CheckBox2", "Use Local Input History", OptionKind::AdditionalBox, "1"},
  Box(Option::InterfaceCorrection, 55, "CheckBox36", "Allow Interface Data Correction", "0", kNlpPage),
  Box(Option::AutoJoinOnInvite, 56, "CheckBox37", "Allow Auto Join On Invite", "0", kSecurityPage),
  Box(Option::RejoinAfterKick, 57, "CheckBox38", "Allow Rejoin After Kick", "1", kSecurityPage),
  Box(Option::QuietProcessing, 58, "CheckBox39", "Quiet Processing Mode In IRC", "0", kNlpPage),
  Box(Option::KeepLinkedContext, 59, "CheckBox40", "Keep Linked Contextual Data", "0", kNlpPage),
  Value(Option::OptionsPage, 60, "panell", "active page of the options panel", OptionKind::Page, "0"),
  Box(Option::GuardFlood, 61, "CheckBox43", "Protect From Message Flood", "0", kSecurityPage),
  Text(Option::FloodIntervalMs, 62, "FloodMs", "FL.MS.", "1000", kSecurityPage),
  Text(Option::FloodLinesAllowed, 63, "FloodLines", "FL.MC.", "5", kSecurityPage),
  Text(Option::FloodKicks, 64, "FloodKicks", "FL.KK.", "2", kSecurityPage),
  Box(Option::SelfDefense, 65, "CheckBox45", "Allow Self-Defense Actions", "0", kSecurityPage, true),
  Text(Option::SpamIntervalMs, 66, "AntispamMs", "AS.MS.", "2000", kSecurityPage),
  Box(Option::GuardSpam, 67, "CheckBox46", "Protect From Spam", "0", kSecurityPage),
  Text(Option::SpamAllowed, 68, "SpamAllowed", "AS.SA.", "3", kSecurityPage),
  Text(Option::SpamKicks, 69, "SpamKicks", "AS.KK.", "2", kSecurityPage),
  Text(Option::SpamRepetitionsAllowed, 70, "SpamRepeatings", "RP.AL.", "3", kSecurityPage),
  Text(Option::SpamMaxLength, 71, "SpamMaxLength", "LM.LN.", "400", kSecurityPage),
  Text(Option::SpamLongMessagesAllowed, 72, "SpamLens", "LM.AL.", "3", kSecurityPage),
  Text(Option::SpamMaxWordLength, 73, "SpamMaxSymbls", "MX.WS.", "40", kSecurityPage),
  Text(Option::SpamMaxLongWords, 74, "SpamMaxLongwords", "MX.LW.", "3", kSecurityPage),
  Text(Option::SpamLongWordMessagesAllowed, 75, "SpamWLens", "MX.LM.", "3", kSecurityPage),
  Text(Option::SpamCapsPercent, 76, "SpamCapsPercent", "CA.PR.", "70", kSecurityPage),
  Text(Option::SpamCapsFrom, 77, "SpamCapsFrom", "CA.FS.", "10", kSecurityPage),
  Text(Option::SpamCapsMessagesAllowed, 78, "SpamMaxCaps", "CA.AL.", "3", kSecurityPage),
  Text(Option::JoinFloodIntervalMs, 79, "JoinFloodMs", "JF.MS.", "5000", kSecurityPage),
  Text(Option::JoinFloodAllowed, 80, "JoinFloodAllowed", "JF.AL.", "3", kSecurityPage),
  Text(Option::JoinFloodKicks, 81, "JoinFloodKicks", "JF.KK.", "2", kSecurityPage),
  Box(Option::GuardJoinFlood, 82, "CheckBox44", "Protect From Join Flood", "0", kSecurityPage),
  Text(Option::BadContentAllowed, 83, "BcAllowed", "BC.AL.", "2", kSecurityPage),
  Text(Option::BadContentKicks, 84, "BcKicks", "BC.KK.", "2", kSecurityPage),
  Text(Option::BadNickKicks, 85, "BnKicks", "BN.KK.", "2", kSecurityPage),
  Box(Option::GuardBadContent, 86, "CheckBox42", "Protect From Bad Content", "0", kSecurityPage),
  Box(Option::GuardBadNicks, 87, "CheckBox41", "Protect From Bad Nicknames", "0", kSecurityPage),
  Box(Option::RestrictTeachingNicks, 88, "CheckBox47", "Restrict Nicks In Teaching Data", "1", kNlpPage),
  Box(Option::LatvianEvents, 89, "CheckBox48", "Latvian Event System", "0", kNlpPage),
  Box(Option::IgnoreAdminRepetitions, 90, "CheckBox49", "Ignore Admin Text Repetitions", "0", kNlpPage),
  Box(Option::AdminIncognito, 91, "CheckBox50", "Temporary Incognito For Admins", "0", kSecurityPage),
  Box(Option::ContextKeywordCorrection, 92, "CheckBox51", "Allow Context Keyword Correction", "0", kNlpPage),
  Box(Option::IntelligentPublic, 93, "CheckBox52", "Answer On P.M. (Intelligent Mode)", "1", kNlpPage),
  Text(Option::PublicTickSeconds, 94, "PubTickSec", "PPM.IM.", "60", kNlpPage),
  Text(Option::PublicTickTimeout, 95, "PubTickTimeout", "TPM.IM.", "300", kNlpPage),
  Text(Option::LonelyMinDialogues, 96, "LTT_MinDgCnt", "LTT.MS.", "5", kNlpPage),
  Value(Option::TestModeNotice, 97, "TestModeNotice", "the Test Mode online notice", OptionKind::Flag, "TMON DISABLED",
        &kTestModeNotice),
  Text(Option::RepetitionIgnoreMinutes, 98, "HistoryRepeatings", "RP.IT.", "5", kNlpPage),
  Text(Option::HistoryTimeoutMinutes, 99, "HistoryTimeout", "DH.DT.", "30", kNlpPage),
  Value(Option::HistRepeatingIgnored, 100, "HistRepeatingIgnored", "history repetitions of admins also ignored",
        OptionKind::Flag, "HISTREPEATING DISABLED", &kHistRepeating),
};
// clang-format on

constexpr bool InFileOrder() {
  for (int i = 0; i < kOptionsFileLines; ++i) {
    if (kLayout[i].line != i + 1 || static_cast<int>(kLayout[i].option) != i) return false;
  }
  return true;
}
static_assert(InFileOrder(), "the layout lists the lines 1 to 100 in order, each with its option");

}  // namespace OptionsTable

constexpr const OptionLine& OptionRow(Option option) {
  return OptionsTable::kLayout[static_cast<int>(option)];
}
// The option's key, for what names it by text: its control on the form, the Changed signal.
constexpr const char* OptionKey(Option option) { return OptionRow(option).name; }

std::span<const OptionLine> OptionsFileLayout();
const OptionLine* FindOptionLine(const QString& name);

bool HasControl(const OptionLine& row);
bool OnAdditionalConsole(const OptionLine& row);
// The control's object name on its own form ("CheckBox1" for "TForm2.CheckBox1").
QString ControlName(const OptionLine& row);

// Options that only make sense while another is ticked (or not).
enum class InterlockRule {
  FollowMaster,     // dependents usable only while the master is ticked; unticked with it
  LockWhileTicked,  // dependents disabled while the master is ticked; their tick is kept
};

struct Interlock {
  const char* master;
  std::array<const char*, 2> dependents;  // a second entry may be nullptr
  InterlockRule rule;
};

// In the order they are applied after loading.
std::span<const Interlock> OptionInterlocks();
