/*
 * Answers lookups over the constant options table and the box interlocks; returned pointers and
 * spans refer to static data, so they stay valid and are never freed.
 */
#include "core/options_layout.h"

namespace {

// IntelligentPublic has two masters; applied in this order, the AnswerPublic row has the last say
// on it.
constexpr Interlock kInterlocks[] = {
    {OptionKey(Option::ProtectContextualData), {OptionKey(Option::KeepLinkedContext), nullptr},
     InterlockRule::LockWhileTicked},
    {OptionKey(Option::LatvianMode), {OptionKey(Option::LatvianSymbolConversion), OptionKey(Option::LatvianEvents)},
     InterlockRule::FollowMaster},
    {OptionKey(Option::ProcessPublic), {OptionKey(Option::AnswerPublic), OptionKey(Option::IntelligentPublic)},
     InterlockRule::FollowMaster},
    {OptionKey(Option::AnswerPublic), {OptionKey(Option::IntelligentPublic), nullptr}, InterlockRule::FollowMaster},
};

constexpr const char* kPageTitles[kOptionPageCount] = {
    "Main Configuration", "IRC Security Configuration", "NLP Configuration",
    "Event System Message Editor", "Maintenance"};

const QString kAdditionalPrefix = QStringLiteral("TForm2.");

}  // namespace

const char* OptionPageTitle(int page) {
  // kNoPage (-1) and other indexes outside 0 to 4 give an empty text, not a null pointer.
  return page >= 0 && page < kOptionPageCount ? kPageTitles[page] : "";
}

std::span<const OptionLine> OptionsFileLayout() { return OptionsTable::kLayout; }

const OptionLine* FindOptionLine(const QString& name) {
  for (const OptionLine& row : OptionsTable::kLayout) {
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
    // A kind added to the enum counts as having a control unless it is listed above.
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
