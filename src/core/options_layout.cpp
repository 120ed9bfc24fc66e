#include "core/options_layout.h"

namespace {

constexpr OptionLine Box(int line, const char* name, const char* caption, const char* value,
                         int page, bool disabled = false) {
  return {line, name, caption, OptionKind::Box, value, page, disabled};
}
constexpr OptionLine Text(int line, const char* name, const char* caption, const char* value,
                          int page, bool disabled = false) {
  return {line, name, caption, OptionKind::Text, value, page, disabled};
}
constexpr OptionLine Choice(int line, const char* name, const char* caption, const char* value,
                            int page) {
  return {line, name, caption, OptionKind::Choice, value, page};
}
constexpr OptionLine Value(int line, const char* name, const char* meaning, OptionKind kind,
                           const char* value, const FlagTexts* flag = nullptr) {
  return {line, name, meaning, kind, value, kNoPage, false, flag};
}

constexpr FlagTexts kUpdateFlag{"1", "0"};
constexpr FlagTexts kTestModeNotice{"TMON ENABLED", "TMON DISABLED", "CheckBox33",
                                    "online notice is enabled", "online notice is disabled"};
constexpr FlagTexts kHistRepeating{"HISTREPEATING ENABLED", "HISTREPEATING DISABLED", "CheckBox49",
                                   "dialogue history repeating also will be ignored",
                                   "dialogue history repeating will not be ignored"};

// clang-format off
constexpr OptionLine kLayout[kOptionsFileLines] = {
  Text(1, "iserver", "IRC Server", "localhost", kMainPage),
  {2, "inickname", "Nickname", OptionKind::Choice, "MeridaneBOT", kMainPage, false, nullptr,
   "MeridaneBOT"},
  Text(3, "ichannel", "Default Channel", "", kMainPage),
  Text(4, "iport", "Port", "6667", kMainPage),
  Text(5, "ownersnick", "Owner's Nick", "", kMainPage),
  {6, "nsidentify", "NickServ Password", OptionKind::Password, "", kMainPage},
  Box(7, "CheckBox3", "Show IRC Received Log Texts", "0", kMainPage),
  Box(8, "CheckBox1", "Clear Log Texts Before Each NLP", "0", kMainPage),
  Box(9, "CheckBox2", "Allow Data Teaching", "1", kNlpPage),
  Box(10, "CheckBox4", "Allow Data Erasing", "1", kNlpPage),
  Box(11, "CheckBox6", "Process Public Messages", "1", kNlpPage),
  Box(12, "CheckBox5", "Answer On Public Messages", "1", kNlpPage),
  Box(13, "CheckBox7", "Restrict Advanced Teaching", "1", kNlpPage),
  Box(14, "CheckBox9", "Latvian Language Mode", "0", kNlpPage),
  Box(15, "CheckBox10", "Allow Lonely Talking", "0", kNlpPage),
  Value(16, "ConnectTimeout", "IRC connect time-out in milliseconds", OptionKind::Number, "10000"),
  Text(17, "serverlink", "Brenholt™ Address", "", kMainPage, true),
  Choice(18, "Skinbox", "Console Skin", "Default", kMainPage),
  Box(19, "CheckBox12", "Remove User Nicks From Msg.", "1", kNlpPage),
  Value(20, "SavedMonth", "month of the last save", OptionKind::Month, "01"),
  Box(21, "CheckBox13", "Show T.E.L.V™ Notifications", "1", kMainPage),
  Box(22, "CheckBox14", "Automatic T.E.L.V™ Updates", "0", kMainPage),
  Box(23, "CheckBox17", "Enable Console Sounds", "1", kMainPage),
  Value(24, "UpdateInstalled", "an update is being installed or was just installed",
        OptionKind::Flag, "0", &kUpdateFlag),
  Box(25, "CheckBox18", "Show Detailed Console Log Texts", "0", kMainPage),
  Box(26, "CheckBox19", "Automatic T.E.L.V™ Startup", "0", kMainPage),
  Box(27, "CheckBox8", "Enable Mixed Word Recognition", "1", kNlpPage),
  Box(28, "CheckBox21", "Typing Simulation", "0", kNlpPage),
  Choice(29, "ComboBox2", "Select day", "__", kMaintenancePage),
  Choice(30, "ComboBox3", "Select month", "__", kMaintenancePage),
  Choice(31, "ComboBox1", "Select year", "____", kMaintenancePage),
  Choice(32, "ComboBox4", "Select hour", "__", kMaintenancePage),
  Choice(33, "ComboBox5", "Select minute", "__", kMaintenancePage),
  Box(34, "CheckBox15", "Clear Without Security Key", "0", kMaintenancePage),
  Box(35, "CheckBox16", "Clear By Date And Time", "0", kMaintenancePage),
  Box(36, "CheckBox20", "Clear By Teacher's Nick", "0", kMaintenancePage),
  Text(37, "Edit2", "Teacher's Nick", "", kMaintenancePage),
  Box(38, "CheckBox11", "Cover Teacher Nicknames", "1", kNlpPage),
  Box(39, "CheckBox22", "Allow Training Mode", "0", kNlpPage),
  Box(40, "CheckBox23", "Use Dialog Intro For New Users", "1", kNlpPage),
  Box(41, "CheckBox24", "Allow Use Of IRC \"!Commands\"", "1", kSecurityPage),
  Box(42, "CheckBox25", "Protect Contextual Data", "1", kNlpPage),
  Box(43, "CheckBox26", "Allow Event Message Correction", "0", kNlpPage),
  Box(44, "CheckBox27", "Protect Taught Responses", "1", kNlpPage),
  Box(45, "CheckBox28", "Remove T.E.L.V™ Nick From Msg.", "1", kNlpPage),
  Box(46, "CheckBox29", "Replace Synonyms In Output", "0", kNlpPage),
  Box(47, "CheckBox30", "Enable Advanced Data Matching", "1", kNlpPage),
  Box(48, "CheckBox31", "Enable Autohide On Autostart", "0", kMainPage),
  Box(49, "CheckBox32", "Latvian Symbol Conversion", "0", kNlpPage),
  Box(50, "CheckBox33", "Test Mode (tmp. admin privileges)", "0", kNlpPage),
  {51, "TForm2.CheckBox1", "Show Only Local Chat", OptionKind::AdditionalBox, "0"},
  Box(52, "CheckBox34", "Allow A.D.M. On Public Messages", "0", kNlpPage),
  Box(53, "CheckBox35", "Brenholt™ Synchronization", "0", kMainPage, true),
  {54, "TForm2.CheckBox2", "Use Local Input History", OptionKind::AdditionalBox, "1"},
  Box(55, "CheckBox36", "Allow Interface Data Correction", "0", kNlpPage),
  Box(56, "CheckBox37", "Allow Auto Join On Invite", "0", kSecurityPage),
  Box(57, "CheckBox38", "Allow Rejoin After Kick", "1", kSecurityPage),
  Box(58, "CheckBox39", "Quiet Processing Mode In IRC", "0", kNlpPage),
  Box(59, "CheckBox40", "Keep Linked Contextual Data", "0", kNlpPage),
  Value(60, "panell", "active page of the options panel", OptionKind::Page, "0"),
  Box(61, "CheckBox43", "Protect From Message Flood", "0", kSecurityPage),
  Text(62, "FloodMs", "FL.MS.", "1000", kSecurityPage),
  Text(63, "FloodLines", "FL.MC.", "5", kSecurityPage),
  Text(64, "FloodKicks", "FL.KK.", "2", kSecurityPage),
  Box(65, "CheckBox45", "Allow Self-Defense Actions", "0", kSecurityPage, true),
  Text(66, "AntispamMs", "AS.MS.", "2000", kSecurityPage),
  Box(67, "CheckBox46", "Protect From Spam", "0", kSecurityPage),
  Text(68, "SpamAllowed", "AS.SA.", "3", kSecurityPage),
  Text(69, "SpamKicks", "AS.KK.", "2", kSecurityPage),
  Text(70, "SpamRepeatings", "RP.AL.", "3", kSecurityPage),
  Text(71, "SpamMaxLength", "LM.LN.", "400", kSecurityPage),
  Text(72, "SpamLens", "LM.AL.", "3", kSecurityPage),
  Text(73, "SpamMaxSymbls", "MX.WS.", "40", kSecurityPage),
  Text(74, "SpamMaxLongwords", "MX.LW.", "3", kSecurityPage),
  Text(75, "SpamWLens", "MX.LM.", "3", kSecurityPage),
  Text(76, "SpamCapsPercent", "CA.PR.", "70", kSecurityPage),
  Text(77, "SpamCapsFrom", "CA.FS.", "10", kSecurityPage),
  Text(78, "SpamMaxCaps", "CA.AL.", "3", kSecurityPage),
  Text(79, "JoinFloodMs", "JF.MS.", "5000", kSecurityPage),
  Text(80, "JoinFloodAllowed", "JF.AL.", "3", kSecurityPage),
  Text(81, "JoinFloodKicks", "JF.KK.", "2", kSecurityPage),
  Box(82, "CheckBox44", "Protect From Join Flood", "0", kSecurityPage),
  Text(83, "BcAllowed", "BC.AL.", "2", kSecurityPage),
  Text(84, "BcKicks", "BC.KK.", "2", kSecurityPage),
  Text(85, "BnKicks", "BN.KK.", "2", kSecurityPage),
  Box(86, "CheckBox42", "Protect From Bad Content", "0", kSecurityPage),
  Box(87, "CheckBox41", "Protect From Bad Nicknames", "0", kSecurityPage),
  Box(88, "CheckBox47", "Restrict Nicks In Teaching Data", "1", kNlpPage),
  Box(89, "CheckBox48", "Latvian Event System", "0", kNlpPage),
  Box(90, "CheckBox49", "Ignore Admin Text Repetitions", "0", kNlpPage),
  Box(91, "CheckBox50", "Temporary Incognito For Admins", "0", kSecurityPage),
  Box(92, "CheckBox51", "Allow Context Keyword Correction", "0", kNlpPage),
  Box(93, "CheckBox52", "Answer On P.M. (Intelligent Mode)", "1", kNlpPage),
  Text(94, "PubTickSec", "PPM.IM.", "60", kNlpPage),
  Text(95, "PubTickTimeout", "TPM.IM.", "300", kNlpPage),
  Text(96, "LTT_MinDgCnt", "LTT.MS.", "5", kNlpPage),
  Value(97, "TestModeNotice", "the Test Mode online notice", OptionKind::Flag, "TMON DISABLED",
        &kTestModeNotice),
  Text(98, "HistoryRepeatings", "RP.IT.", "5", kNlpPage),
  Text(99, "HistoryTimeout", "DH.DT.", "30", kNlpPage),
  Value(100, "HistRepeatingIgnored", "history repetitions of admins also ignored",
        OptionKind::Flag, "HISTREPEATING DISABLED", &kHistRepeating),
};
// clang-format on

constexpr bool LinesInOrder() {
  for (int i = 0; i < kOptionsFileLines; ++i) {
    if (kLayout[i].line != i + 1) return false;
  }
  return true;
}
static_assert(LinesInOrder(), "the layout lists the lines 1 to 100 in order");

constexpr Interlock kInterlocks[] = {
    {"CheckBox25", {"CheckBox40", nullptr}, InterlockRule::LockWhileTicked},
    {"CheckBox9", {"CheckBox32", "CheckBox48"}, InterlockRule::FollowMaster},
    {"CheckBox6", {"CheckBox5", "CheckBox52"}, InterlockRule::FollowMaster},
    {"CheckBox5", {"CheckBox52", nullptr}, InterlockRule::FollowMaster},
};

constexpr const char* kPageTitles[kOptionPageCount] = {
    "Main Configuration", "IRC Security Configuration", "NLP Configuration",
    "Event System Message Editor", "Maintenance"};

const QString kAdditionalPrefix = QStringLiteral("TForm2.");

}  // namespace

const char* OptionPageTitle(int page) {
  return page >= 0 && page < kOptionPageCount ? kPageTitles[page] : "";
}

std::span<const OptionLine> OptionsFileLayout() { return kLayout; }

const OptionLine* FindOptionLine(const QString& name) {
  for (const OptionLine& row : kLayout) {
    if (name == QLatin1String(row.name)) return &row;
  }
  return nullptr;
}

bool HasControl(const OptionLine& row) {
  switch (row.kind) {
    case OptionKind::Number:
    case OptionKind::Month:
    case OptionKind::Flag:
      return false;
    default:
      return true;
  }
}

bool OnAdditionalConsole(const OptionLine& row) { return row.kind == OptionKind::AdditionalBox; }

QString ControlName(const OptionLine& row) {
  QString name = QString::fromUtf8(row.name);
  if (name.startsWith(kAdditionalPrefix)) name.remove(0, kAdditionalPrefix.size());
  return name;
}

std::span<const Interlock> OptionInterlocks() { return kInterlocks; }
