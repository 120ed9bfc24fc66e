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

struct OptionLine {
  int line;
  const char* name;     // the control or value; the additional console's boxes as "TForm2.CheckBox1"
  const char* caption;  // the box's caption or the field's label; for a value, what it means
  OptionKind kind;
  const char* defaultText;  // the line as a fresh program folder holds it
  int page = kNoPage;       // the options panel page of a main-console control
  bool disabled = false;    // a control that stays disabled
  const FlagTexts* flag = nullptr;
  const char* emptyReadsAs = nullptr;  // what an empty line reads as, when not empty
};

inline constexpr int kOptionsFileLines = 100;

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
