/*
 * Decides what a window's help line says while the mouse moves over its controls. Hints gives the
 * rows of a window, the main console's from a fixed table and the manager's from one put together
 * on first use, and MouseMove looks the control up in them. A control without a row may still be
 * in RestartControls, which is answered with a restart and no text. InitialText and DefaultText
 * hand out the window's standing texts, which MouseMove does not use. Nothing is remembered
 * between calls but the manager's finished table, so the caller passes the state of the options
 * panel each time.
 */
#include "console/help_line.h"

#include <QByteArray>

#include <algorithm>
#include <deque>
#include <iterator>
#include <vector>

#include "core/options_layout.h"
#include "maintenance/data_exchange.h"

namespace HelpLine {
namespace {

// The main console's hints, in the order of the controls on the window.
constexpr HintRow kMainConsoleHints[] = {
    {"Label9", "NLP COUNT: 0, PROCESSES REMAINING: 0/0",
     "This counter shows total number of finished NLP, remaining NLP and MMAS processes."},
    {"Label12", "TIME SPENT ONLINE: 0:00:00",
     "This timer is working when T.E.L.V™ is online and active."},
    {"Button3", "Pause Artificial Intelect",
     "Pause or resume T.E.L.V™"},
    {"BitBtn1", "Start Artificial Intelect",
     "Launch T.E.L.V™ online."},
    {"Button1", "->", nullptr},
    {"Button5", "Tr",
     "Hide main console in system tray."},
    {"Button4", "X",
     "Close main console."},
    {"Button2", "Stop Artificial Intelect",
     "Disconnect T.E.L.V™ from IRC server."},
    {"SXSkinButton1", "A",
     "Open additional console. You can also press \"ENTER\" to open additional console at any time."},
    {"output", "",
     "This is information output area. Doubleclick it to enable or disable vertical scrollbar."},
    {"RunningText1", "Welcome to the T.E.L.V™ Zodozade Meridane™ - Main Console. If you want to chat with the program locally, press \"ENTER\" now. To get help for any object in the form move cursor over it.",
     "This information field provide help for any object in form and some useful tips."},
    {OptionKey(Option::OptionsPage), "",
     "You can switch configuration tabs by clicking on them."},
    {OptionKey(Option::IrcServer), "",
     "IRC server adress (example: irc.example.net)."},
    {OptionKey(Option::Port), "",
     "IRC port number (example: 6667)."},
    {OptionKey(Option::OwnersNick), "",
     "T.E.L.V™ owner's nickname. Necessary for special T.E.L.V™ control operations (example: BotOwner)."},
    {OptionKey(Option::DefaultChannel), "",
     "Default join channel name for T.E.L.V™ (example: #telv)."},
    {OptionKey(Option::NickServPassword), "",
     "Nickserv's identity password. Necessary to identify T.E.L.V™ nickname on IRC server."},
    {OptionKey(Option::ShowNotifications), "Show T.E.L.V™ Notifications",
     "Check this option if you want to see alerts, notifications and other informative messages from T.E.L.V™."},
    {OptionKey(Option::ClearLogBeforeNlp), "Clear Log Texts Before Each NLP",
     "Check this option if you want program to clear main console log texts before each NLP."},
    {OptionKey(Option::ShowIrcReceived), "Show IRC Received Log Texts",
     "Check this option if you want to see IRC received log texts in main console."},
    {OptionKey(Option::ConsoleSounds), "Enable Console Sounds",
     "Check this option to enable console sounds."},
    {OptionKey(Option::DetailedLog), "Show Detailed Console Log Texts",
     "Check this option if you want to see detailed main console process log texts."},
    {OptionKey(Option::AutohideOnAutostart), "Enable Autohide On Autostart",
     "Check this option to enable main console autohide to tray on automatic T.E.L.V™. startup."},
    {OptionKey(Option::AutomaticStartup), "Automatic T.E.L.V™ Startup",
     "Check this option to enable automatic T.E.L.V™ startup in online mode after main console is launched. You can also choose to launch main console automatically when Windows starts."},
    {OptionKey(Option::AutomaticUpdates), "Automatic T.E.L.V™ Updates",
     "Check this option to enable automatic T.E.L.V™ updates."},
    {OptionKey(Option::BrenholtSync), "Brenholt™ Synchronization",
     "Check this option to enable data synchronization with T.E.L.V™ Brenholt™."},
    {OptionKey(Option::BrenholtAddress), "",
     "T.E.L.V™ Brenholt™ adress. Necessary for T.E.L.V™ updates and data synchronization (example: brenholt.example.net)."},
    {OptionKey(Option::AutoJoinOnInvite), "Allow Auto Join On Invite",
     "Check this option to allow T.E.L.V™ automatically join a channel on invite."},
    {OptionKey(Option::RejoinAfterKick), "Allow Rejoin After Kick",
     "Check this option to allow T.E.L.V™ rejoin a channel after being kicked."},
    {OptionKey(Option::AllowChatCommands), "Allow Use Of IRC \"!Commands\"",
     "Check this option if you want to allow users to use IRC \"!Commands\" (example: !Help)."},
    {OptionKey(Option::GuardFlood), "Protect From Message Flood",
     "Check this option, if you want to allow the program to protect IRC channel from message flood."},
    {OptionKey(Option::SelfDefense), "Allow Self-Defense Actions",
     "Check this option, if you want to allow the program automatic self-defense actions."},
    {OptionKey(Option::GuardJoinFlood), "Protect From Join Flood",
     "Check this option, if you want to allow the program to protect IRC channel from join flood."},
    {OptionKey(Option::GuardBadContent), "Protect From Bad Content",
     "Check this option, if you want to allow the program to protect IRC channel from bad content."},
    {OptionKey(Option::GuardBadNicks), "Protect From Bad Nicknames",
     "Check this option, if you want to allow the program to protect IRC channel from bad nicks."},
    {OptionKey(Option::GuardSpam), "Protect From Spam",
     "Check this option, if you want to allow the program to protect IRC channel from different types of spam."},
    {OptionKey(Option::AdminIncognito), "Temporary Incognito For Admins",
     "If checked, T.E.L.V™ will grant temporary incognito status for owner and co-owners."},
    {OptionKey(Option::FloodIntervalMs), "",
     "Minimal time interval allowed between messages in milliseconds for Anti-Flood function."},
    {OptionKey(Option::FloodLinesAllowed), "",
     "Maximum  messages allowed in a consecutive order (kick after)."},
    {OptionKey(Option::FloodKicks), "",
     "Maximum kicks for message flooding (ban after)."},
    {OptionKey(Option::SpamIntervalMs), "",
     "Minimal time interval allowed between messages in milliseconds for Anti-Spam function."},
    {OptionKey(Option::SpamKicks), "",
     "Maximum kicks for spamming (ban after)."},
    {OptionKey(Option::SpamAllowed), "",
     "Spams allowed (kick after)."},
    {OptionKey(Option::SpamRepetitionsAllowed), "",
     "Maximum similar message repetitions allowed (kick after)."},
    {OptionKey(Option::SpamMaxLength), "",
     "Maximum length of a message (in symbols)."},
    {OptionKey(Option::SpamLongMessagesAllowed), "",
     "Maximum messages containing long text allowed (kick after)."},
    {OptionKey(Option::SpamMaxWordLength), "",
     "Maximum symbols (characters) in a word allowed."},
    {OptionKey(Option::SpamMaxLongWords), "",
     "Maximum long words allowed in a message."},
    {OptionKey(Option::SpamLongWordMessagesAllowed), "",
     "Maximum messages containing long words allowed (kick after)."},
    {OptionKey(Option::SpamCapsPercent), "",
     "Maximum CapsLock percentage allowed in a message."},
    {OptionKey(Option::SpamCapsFrom), "",
     "Anti-CapsLock function starts from \"X\" length of message (in symbols)."},
    {OptionKey(Option::SpamCapsMessagesAllowed), "",
     "Maximum CapsLock containing messages allowed (kick after)."},
    {OptionKey(Option::JoinFloodIntervalMs), "",
     "Minimum time interval allowed in milliseconds between joins."},
    {OptionKey(Option::JoinFloodAllowed), "",
     "Maximum join floods allowed (kick after)."},
    {OptionKey(Option::JoinFloodKicks), "",
     "Maximum kicks for join flooding allowed (ban after)."},
    {OptionKey(Option::BadContentKicks), "",
     "Maximum kicks for messages containing bad content allowed (ban after)."},
    {OptionKey(Option::BadContentAllowed), "",
     " Maximum messages with bad content allowed (kick after)."},
    {OptionKey(Option::BadNickKicks), "",
     "Maximum kicks for a bad nickname allowed (ban after)."},
    {OptionKey(Option::PublicTickSeconds), "",
     "Time interval (in seconds) between the last highlight on T.E.L.V™ and following public messages (without highlight) while T.E.L.V™ should react to these public messages. This is variable of the option \"Answer On P.M. (Intelligent Mode)."},
    {OptionKey(Option::PublicTickTimeout), "",
     "Time interval (in seconds) after the last (any) public message after which T.E.L.V™ should react to (any) public messages again. This is variable of the option \"Answer On P.M. (Intelligent Mode)."},
    {OptionKey(Option::LonelyMinDialogues), "",
     "Minimum of sentences the user should tell to the program, after which the \"Lonely Talking\" algorithm activates."},
    {OptionKey(Option::RepetitionIgnoreMinutes), "",
     "Time interval (in minutes) during which T.E.L.V™ ignores a user because of similar message repetitions."},
    {OptionKey(Option::HistoryTimeoutMinutes), "",
     "Dialogue history default timeout (in minutes) after which T.E.L.V™ ignores similar message repetitions. Default timeout sometimes can be automatically overrided by other A.I. operations."},
    {OptionKey(Option::AnswerPublic), "Answer On Public Messages",
     "If checked, T.E.L.V™ will answer to public (channel) messages."},
    {OptionKey(Option::ProcessPublic), "Process Public Messages",
     "If checked, T.E.L.V™ will process public (channel) messages."},
    {OptionKey(Option::TypingSimulation), "Typing Simulation",
     "If checked, T.E.L.V™ will simulate human writing."},
    {OptionKey(Option::RemoveBotNick), "Remove T.E.L.V™ Nick From Msg.",
     "Check this option to remove T.E.L.V™ nickname from input messages."},
    {OptionKey(Option::RemoveUserNicks), "Remove User Nicks From Msg.",
     "Check this option to remove user nicknames from input messages."},
    {OptionKey(Option::LatvianSymbolConversion), "Latvian Symbol Conversion",
     "Check this option to enable symbol conversion for the Latvian language. Used to transform special symbol combinations into symbols with diacritic marks in T.E.L.V™ output."},
    {OptionKey(Option::LatvianMode), "Latvian Language Mode",
     "Check this option only, if you want T.E.L.V™ to operate in the Latvian language mode."},
    {OptionKey(Option::QuietProcessing), "Quiet Processing Mode In IRC",
     "If checked, T.E.L.V™ will listen to commands and will be able to process user input both from IRC server and local chat console, but will not be able to respond in IRC server."},
    {OptionKey(Option::IntelligentPublic), "Answer On P.M. (Intelligent Mode)",
     "If checked, T.E.L.V™ will answer to public (channel) messages using Intelligent Mode algorithm."},
    {OptionKey(Option::LatvianEvents), "Latvian Event System",
     "If checked, T.E.L.V™ will use Event System in the Latvian language mode, otherwise in English mode."},
    {OptionKey(Option::MixedWordRecognition), "Enable Mixed Word Recognition",
     "Check this option to enable MWR (Mixed Word Recognition)."},
    {OptionKey(Option::ProtectContextualData), "Protect Contextual Data",
     "If checked, T.E.L.V™ will protect linked contextual interface data when erasing phrases and context keyword(s)."},
    {OptionKey(Option::AllowEventCorrection), "Allow Event Message Correction",
     "If checked, all existing T.E.L.V™ event system messages will be corrected automatically when a new correction definition is taught."},
    {OptionKey(Option::ProtectTaughtResponses), "Protect Taught Responses",
     "Check this option to protect the taught responses from erasing. Only the response teacher and T.E.L.V™ owner can erase the taught responses."},
    {OptionKey(Option::SynonymsInOutput), "Replace Synonyms In Output",
     "Check this option to enable interactive option that modifies T.E.L.V™ output sometimes replacing words with their synonyms."},
    {OptionKey(Option::AdvancedDataMatching), "Enable Advanced Data Matching",
     "Check this option to enable ADM (Advanced Data Matching) in case if the answer is not found in normal data matching method."},
    {OptionKey(Option::AdmOnPublic), "Allow A.D.M. On Public Messages",
     "If checked, T.E.L.V™ will use ADM (Advanced Data Matching) also when processing public (channel) messages."},
    {OptionKey(Option::InterfaceCorrection), "Allow Interface Data Correction",
     "If checked, all existing interface data will be corrected automatically when a new correction definition is taught."},
    {OptionKey(Option::KeepLinkedContext), "Keep Linked Contextual Data",
     "If checked, T.E.L.V™ will keep linked contextual interface data when erasing phrases or context keyword(s) even if the \"Protect Contextual Data\" option is disabled."},
    {OptionKey(Option::ContextKeywordCorrection), "Allow Context Keyword Correction",
     "If checked, all existing T.E.L.V™ context keywords will be corrected automatically when a new correction definition is taught."},
    {OptionKey(Option::CoverTeacherNicks), "Cover Teacher Nicknames",
     "Check this option to cover teacher nicknames from all users except T.E.L.V™ owner."},
    {OptionKey(Option::AllowTrainingMode), "Allow Training Mode",
     "Check this option to enable training mode for T.E.L.V™ trainers. During this mode T.E.L.V™ will provide additional information about every reaction to the trainer's input and also will ignore trainer's text repetitions."},
    {OptionKey(Option::DialogIntro), "Use Dialog Intro For New Users",
     "Check this option to enable dialogue intro for new users. If this option is enabled, T.E.L.V™ will introduce itself for every new user."},
    {OptionKey(Option::TestMode), "Test Mode (tmp. admin privileges)",
     "Check this option to enable T.E.L.V™ test mode. During this mode program will grant temporary basic moderator privileges automatically to every user who will make a conversation with the program. (recommended only for T.E.L.V™ public testing)."},
    {OptionKey(Option::AllowLonelyTalking), "Allow Lonely Talking",
     "If checked, T.E.L.V™ will use \"Lonely Talking\" algorithm. It means that if user is quiet for a long time program can pick up some phrase from T.E.L.V™ event system to start talking again."},
    {OptionKey(Option::AllowTeaching), "Allow Data Teaching",
     "If checked, T.E.L.V™ will be able to learn any data from the user who will teach him."},
    {OptionKey(Option::AllowErasing), "Allow Data Erasing",
     "If checked, T.E.L.V™ will be able to forget known (learned) data in case if user asks for this."},
    {OptionKey(Option::RestrictTeachingNicks), "Restrict Nicks In Teaching Data",
     "If checked, T.E.L.V™ will restrict teaching of responses that contain T.E.L.V™ or user nicknames."},
    {OptionKey(Option::IgnoreAdminRepetitions), "Ignore Admin Text Repetitions",
     "If checked, T.E.L.V™ will ignore owner and co-owners' text repetitions."},
    {OptionKey(Option::RestrictAdvancedTeaching), "Restrict Advanced Teaching",
     "If checked, T.E.L.V™ will allow teaching with multiple responses and extending existing responses only by owners, co-owners and super moderators."},
    {"Edit3", "",
     "Use this field to describe your event message."},
    {"SXSkinButton10", "Add Message",
     "Push this button to add a new message and description to selected event."},
    {"SXSkinButton11", "Remove Message",
     "Push this button to remove existing message and description from selected event."},
    {"Memo1", "",
     "Use this field to write a new one or edit selected event messages. Click on the right mouse button to PopUp menu with special commands which you can put in message. Just click on desired command to add it to message text field."},
    {"SXSkinButton26", "Modify Description",
     "Push this button to replace the event message description with a new one."},
    {"SXSkinButton2", "Question Responses",
     "If you push this button, all or a part of question responses will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton3", "Standard Responses",
     "If you push this button, all or a part of standard responses will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton4", "Context Keywords",
     "If you push this button, all or a part of defined context keywords will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton5", "Word Synonyms",
     "If you push this button, all or a part of defined word synonyms will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton6", "User Training Stats",
     "If you push this button, all or a part of user training stat's entries will be cleared. Caution! This is an important part for user personal settings!"},
    {"SXSkinButton7", "Last Context Info",
     "If you push this button, all or a part of dialogue context entries will be cleared. Caution! This is an important part for dialogue context with users!"},
    {"SXSkinButton8", "Users Personalities",
     "If you push this button, all or a part of information entries on users personalities will be cleared. Caution! This is an important part for dialogue context with users!"},
    {"SXSkinButton9", "Positives",
     "If you push this button, all or a part of defined positive words or sentences will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton12", "Event System Msg.",
     "If you push this button, all custom event system messages will be cleared. Caution! This is an important part of main T.E.L.V™ system!"},
    {"SXSkinButton13", "Negatives",
     "If you push this button, all or a part of defined negative words or sentences will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton14", "User / Moder. Settings",
     "If you push this button, all or a part of user / moderator personal settings entries will be cleared. Caution! This is an important part for user personal settings!"},
    {"SXSkinButton15", "Case Sensitive Words",
     "If you push this button, all or a part of defined case sensitive words will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton16", "Word Corrections",
     "If you push this button, all or a part of defined word corrections will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton18", "Unsolved data",
     "If you push this button, all or a part of unsolved data entries will be cleared. Caution! This is an important part for T.E.L.V™ automatic learning!"},
    {"SXSkinButton22", "Command Synonyms",
     "If you push this button, all or a part of defined command synonyms will be cleared. Caution! This is an important part of main T.E.L.V™ interface!"},
    {"SXSkinButton23", "Dialog History",
     "If you push this button, all or a part of dialogue history entries will be cleared. Caution! This is an important part for dialogue context with users!"},
    {"SXSkinButton27", "Bad Content Words",
     "If you push this button, all or a part of defined bad content words will be cleared. Caution! This is an important part of T.E.L.V™ IRC channel protection system!"},
    {"SXSkinButton28", "Misc Temporary Data",
     "If you push this button, all misc temporary data will be cleared. Caution! This can be an important part of main T.E.L.V™ system!"},
    {"Label10", "Security Key: XXAXXBXXC",
     "This is automatically generated security key. Use this key to grant acess for database cleanup."},
    {"Edit1", "",
     "Enter security key there to grant access for database cleanup."},
    {OptionKey(Option::ClearWithoutKey), "Clear Without Security Key",
     "Enabling this option you grant acess for database cleanup without security key. It is not recommended to enable this option!"},
    {OptionKey(Option::CleanupTeacher), "",
     "Enter nickname of information teacher there to add more detailed cleanup match."},
    {OptionKey(Option::ClearByDate), "Clear By Date And Time",
     "Check this option to add more detailed cleanup match by date and time."},
    {OptionKey(Option::ClearByTeacher), "Clear By Teacher's Nick",
     "Check this option to add more detailed cleanup match by nickname of information teacher."},
    {"SXSkinButton17", "Repair Database",
     "Use this function to check and repair T.E.L.V™ database."},
    {"SXSkinButton19", "Check For Program Updates",
     "Use this function to check for the program updates."},
    {"SXSkinButton20", "Quick Backup Database",
     "Use this function to make a quick backup of the entire T.E.L.V™ database."},
    {"SXSkinButton21", "Quick Restore Database",
     "Use this function to restore the entire T.E.L.V™ database from one of the quick-stored backup files."},
    {"SXSkinButton24", "Export / Import Manager",
     "Use \"Export / Import Manager\" to export or import separate data out or into T.E.L.V™ database."},
    {"SXSkinButton25", "Rebuild Database",
     "Use this function to rebuild indexes of the entire T.E.L.V™ database."},
};

// Main console controls that MouseMove answers with Move::Restart. The list is read only after the
// hint rows gave no match, so giving one of these names a hint row ends its restarting. Only
// membership counts, not the order. A control that is neither here nor among the hints gets an
// empty Reaction, so a new group box has to be added here if it is to restart the line as the
// others do.
constexpr const char* kMainConsoleRestart[] = {
    "Panel1",     "Image1",     "GroupBox1", "GroupBox2", "GroupBox9", "GroupBox10", "GroupBox12",
    "GroupBox3",  "GroupBox4",  "GroupBox8", "GroupBox7", "GroupBox5", "GroupBox6",
};

// The manager's hints around its export boxes, which come from the exchange's item table.
constexpr HintRow kManagerStripHint{
    "RunningText1", "Use manager to export or import separate data out or into T.E.L.V™ database. To get help for any object in the form move cursor over it.",
    "Use manager to export or import separate data out or into T.E.L.V™ database. To get help for any object in the form move cursor over it."};

// These rows stand apart from the strip's row because the export boxes go between them in the
// finished table. The control names hold for the manager alone: SXSkinButton1 closes the manager
// here but opens the additional console in the main console's table, and RunningText1 is in both
// tables too. A lookup therefore needs the window as well as the name.
constexpr HintRow kManagerFileHints[] = {
    {"FileListBox1", "",
     "Use this file list to select a data file. There you can drag in data files also from other locations."},
    {"description", "",
     "Use this field to modify the existing data file description or write a new description for export data file before exporting."},
    {"SXSkinButton1", "X",
     "Close manager."},
    {"SXSkinButton2", "Export Data",
     "Use this function to export the selected items from T.E.L.V™ database as a data file combined with its description."},
    {"SXSkinButton3", "Import Data",
     "Use this function to import data into T.E.L.V™ database from the selected data file."},
    {"SXSkinButton4", "Modify Description",
     "Use this function to modify the selected data file description."},
};

// The manager's table: the strip, each export box (its hint names the item's words), the rest.
std::span<const HintRow> ManagerHints() {
  // A HintRow holds bare character pointers and owns nothing. The fixed rows point to string
  // literals, which last as long as the program, but the box rows are composed at run time and
  // need an owner for their bytes. The two members belong together for that reason: changing or
  // removing an entry of texts would leave a row pointing at freed memory.
  struct Table {
    std::deque<QByteArray> texts;  // the box rows' texts, where their pointers point
    std::vector<HintRow> rows;
  };
  // Built once, at the first call for the manager, and constant from then on. The language makes
  // the initialisation of a local static safe against two threads arriving together: the second
  // waits until the table is complete. Later calls only hand out the finished rows, so a change in
  // the item table after the first call would not show.
  static const Table table = [] {
    Table built;
    // Stores the UTF-8 bytes in the table and returns a pointer to them. The result of toUtf8 is a
    // temporary, so a pointer taken from it directly would dangle at the end of the statement. A
    // deque does not move its existing elements when one is added at the end, so the pointers
    // handed out earlier stay good while the loop goes on.
    const auto kept = [&built](const QString& text) { return built.texts.emplace_back(text.toUtf8()).constData(); };
    built.rows.push_back(kManagerStripHint);
    // The same index picks the item and the name of its box, so the two must agree for every
    // number from 0 to kExportItemCount - 1; otherwise a box would show the hint of another item.
    // The finished table has one row for the strip, one for each item and six for the file
    // controls.
    for (int i = 0; i < kExportItemCount; ++i) {
      const ExportItem& item = ExportItems()[i];
      // Each item adds three texts and one row. Braces evaluate their parts from left to right, so
      // the name, the caption and the hint are stored in that order: the item with index 1 fills
      // texts 3, 4 and 5 and becomes row 2, after the strip and the item with index 0. An item
      // whose words were "word synonyms" would get the hint "Select this item to add word synonyms
      // to export data file."
      built.rows.push_back({kept(ExportItemBox(i)), kept(item.caption),
                            kept("Select this item to add " + item.words + " to export data file.")});
    }
    built.rows.insert(built.rows.end(), std::begin(kManagerFileHints), std::end(kManagerFileHints));
    // The row pointers survive the return. Either the table is built in its final place, or it is
    // moved, and moving the deque hands over its storage with the elements where they were.
    return built;
  }();
  // The span looks into the static table, so callers may keep it after the call, but it owns
  // nothing and must not be used once static objects are being destroyed at the program's end.
  return table.rows;
}

// The manager's counterpart of the main console's restart list. Both names are in that list too,
// which does no harm, since RestartControls picks one list by window and never joins the two.
constexpr const char* kManagerRestart[] = {"GroupBox1", "GroupBox2"};

// The same wording stands as the second text of the RunningText1 row in the main console's hints.
// They are separate literals, so a new wording has to be put in both places to keep them alike.
// The compiler joins the two lines below as they are, which is why the first ends with a space:
// without it the text would read "programlocally".
const char* const kMainConsoleWelcome =
    "Welcome to the T.E.L.V™ Zodozade Meridane™ - Main Console. If you want to chat with the program "
    "locally, press \"ENTER\" now. To get help for any object in the form move cursor over it.";
// This is also the hint of the RunningText1 row, again as a separate literal: hovering over the
// strip itself shows that row's copy, while DefaultText returns this one. Change them together.
const char* const kMainConsoleDefault =
    "This information field provide help for any object in form and some useful tips.";
// Serves the manager as both its initial and its default text, so a change here alters both at
// once. The strip's own row, kManagerStripHint, carries the wording twice more and does not follow
// by itself.
const char* const kManagerText =
    "Use manager to export or import separate data out or into T.E.L.V™ database. To get help for any "
    "object in the form move cursor over it.";

// The "->" button tells what a click will do with the options panel.
QString OptionsButtonHint(int optionsPanelOpen) {
  // Any number but 0 counts as open: 0 gives "Open console configuration." and 1 gives "Close
  // console configuration." The text names what the next click does, so the caller must pass the
  // panel's state at the moment of the mouse move, not one remembered from before a click.
  return optionsPanelOpen ? QStringLiteral("Close console configuration.")
                          : QStringLiteral("Open console configuration.");
}

}  // namespace

// The window's rows in table order. The main console's rows are compile-time constants, while the
// first call for the manager builds its table. A null hint marks a row whose text depends on the
// options panel, as Button1's does, so whoever reads the rows directly has to check for null
// before making a string of it. The names and texts are UTF-8.
std::span<const HintRow> Hints(Window window) {
  if (window == Window::MainConsole) return kMainConsoleHints;
  // Whatever is not the main console is taken for the manager. A further window added to the
  // enumeration would get the manager's rows here, and its restart list and texts in the functions
  // below, until each of them is given a case of its own.
  return ManagerHints();
}

// The names without hints that restart the line in this window. The two lists differ in length,
// thirteen names against two, and each is returned as an array so that the span takes its length
// from the type; a plain pointer would have lost it.
std::span<const char* const> RestartControls(Window window) {
  if (window == Window::MainConsole) return kMainConsoleRestart;
  return kManagerRestart;
}

QString InitialText(Window window) {
  // The texts hold "™", which takes three bytes in UTF-8, so they must be read as UTF-8. Read as
  // Latin-1, the sign would come out as three wrong characters.
  return QString::fromUtf8(window == Window::MainConsole ? kMainConsoleWelcome : kManagerText);
}

// Differs from InitialText only for the main console, which has a welcome and a shorter general
// text. For the manager both functions return the same words, so a caller can treat the two
// windows alike.
QString DefaultText(Window window) {
  return QString::fromUtf8(window == Window::MainConsole ? kMainConsoleDefault : kManagerText);
}

// Hint rows come first, then the restart names, and the first match ends the search. The result
// carries a text only with Move::ShowHint. The options panel's state matters for one control
// alone, the main console's Button1, as no other row has a null hint; for the manager the number
// is ignored. The function changes nothing, so the same arguments give the same answer however
// often the mouse event repeats.
Reaction MouseMove(Window window, const QString& control, int optionsPanelOpen) {
  for (const HintRow& row : Hints(window)) {
    // The whole name has to match, in the same case: "Label1" does not find the row of "Label10".
    // Should two rows carry one name, the earlier one wins and the later is never reached.
    // Comparing as Latin-1 spares a conversion for each row and suits control names in plain
    // ASCII.
    if (control != QLatin1String(row.control)) continue;
    // Only a null hint asks for the button's changing text. An empty hint is not null and would be
    // shown as an empty line, so a row that is to say nothing cannot be told apart by leaving its
    // text blank.
    return {Move::ShowHint, row.hint ? QString::fromUtf8(row.hint) : OptionsButtonHint(optionsPanelOpen)};
  }
  const auto restart = RestartControls(window);
  // A restart name is compared in the same exact way as a hint name. The empty text beside
  // Move::Restart is deliberate in the result's form: the caller has to go by the move, not by
  // whether there is a text.
  if (std::any_of(restart.begin(), restart.end(), [&control](const char* name) { return control == QLatin1String(name); }))
    return {Move::Restart, {}};
  // Reached by a control that neither list knows, and by one with an empty object name. The
  // Reaction is left at its initial values, with no hint and no restart asked for here.
  return {};
}

}  // namespace HelpLine
