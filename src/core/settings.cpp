/*
 * Keeps the console's options in one table keyed by name and moves them between that table, its
 * listeners and the settings files. OptionsFileLayout drives both directions: ReadLine turns a
 * line of text into a value by the row's kind, and WriteLine turns the value back into text.
 * Loading uses the same setters as the forms, so nick filtering and the Changed signal apply to
 * loaded values too. The constructor has to fill the table first, because the setters refuse a
 * name that is not in it. ApplyLoadInterlocks belongs after the loaders, since it works on the
 * boxes as the file left them.
 */
#include "core/settings.h"

#include <QDir>
#include <QtGlobal>

#include <utility>

#include "core/nick_text.h"
#include "core/options_layout.h"
#include "platform/dialogs.h"
#include "platform/line_file.h"
#include "platform/program_folder.h"
#include "platform/secret_store.h"
#include "platform/time_source.h"

namespace {

// Main/Additional.ini: user name, real name, the product's web address.
constexpr int kAdditionalIniLines = 3;
// These two stand until LoadAdditionalIni finds its lines; the product link has no such default
// and stays empty.
const QString kDefaultUsername = QStringLiteral("meridane");
const QString kDefaultRealName = QStringLiteral("Zodozade Meridane");

// A file's name as the owner knows it, relative to the program folder.
QString Shown(const QString& path) { return QDir(Paths::ProgramFolder()).relativeFilePath(path); }

// A value holding a line break would push every later line of the file out of its place.
QString OneLine(QString text) {
  // The pair goes first so that it becomes one space: "a\r\nb" gives "a b", where replacing the
  // single characters first would leave two spaces.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace('\r', ' ');
  text.replace('\n', ' ');
  return text;
}

// The owner's nick and the bot's nick never hold a character that a nick cannot carry, whether
// typed or read from the file.
bool IsNickField(const QString& name) {
  return name == OptionKey(Option::OwnersNick) || name == OptionKey(Option::Nickname);
}

// A null QString equals an empty one, so this drops every empty line; a line of spaces stays.
QStringList WithoutEmptyLines(QStringList lines) {
  lines.removeAll(QString());
  return lines;
}

}  // namespace

// Two passes over the layout: a flag read in the second pass also sets the hint of another option,
// which must be in the table by then.
Settings::Settings(QObject* parent) : QObject(parent) {
  for (const OptionLine& row : OptionsFileLayout()) {
    Value value;
    value.enabled = !row.disabled;
    options_.insert(QString::fromLatin1(row.name), value);
  }
  // The shipped defaults are read as the file would give them; they hold no bad line.
  const Log quiet = [](const QString&) {};
  log_ = quiet;
  for (const OptionLine& row : OptionsFileLayout()) ReadLine(row, QString::fromUtf8(row.defaultText));
  // An empty log sends later reports to qWarning until SetLog is called.
  log_ = nullptr;
  savedNickname_ = Text(Option::Nickname);
  username_ = kDefaultUsername;
  realName_ = kDefaultRealName;
}

void Settings::SetLog(Log log) { log_ = std::move(log); }

void Settings::Report(const QString& text) const {
  if (log_) {
    log_(text);
  } else {
    qWarning().noquote() << text;
  }
}

const Settings::Value* Settings::Find(const QString& name) const {
  auto it = options_.constFind(name);
  if (it != options_.constEnd()) return &*it;
  qWarning().noquote() << "Settings: no option named" << name;
  return nullptr;
}

// The cast is sound because this object is not const. The pointer stays good because entries are
// inserted only in the constructor.
Settings::Value* Settings::Find(const QString& name) {
  return const_cast<Value*>(std::as_const(*this).Find(name));
}

template <typename T>
T Settings::Get(const QString& name, T Value::*field) const {
  const Value* option = Find(name);
  return option ? option->*field : T();
}

template <typename T>
void Settings::Assign(const QString& name, T Value::*field, const T& value) {
  Value* option = Find(name);
  // An unchanged value raises no signal, so a control that writes back what Changed has just given
  // it does not start a loop.
  if (!option || option->*field == value) return;
  option->*field = value;
  emit Changed(name);
}

bool Settings::Box(const QString& name) const { return Get(name, &Value::checked); }
void Settings::SetBox(const QString& name, bool checked) { Assign(name, &Value::checked, checked); }

QString Settings::Text(const QString& name) const { return Get(name, &Value::text); }

// Does not use Assign, because the text given and the text stored can differ. If "Bob" is stored
// and the field holds "Bob" plus a character the filter drops, nothing changes here, yet Changed
// must be raised so that the field shows "Bob" again.
void Settings::SetText(const QString& name, const QString& given) {
  const QString text = IsNickField(name) ? FilterNickCharacters(given) : given;
  Value* option = Find(name);
  if (!option) return;
  if (option->text == text) {
    // A dropped character still has to leave the field that shows it.
    if (text != given) emit Changed(name);
    return;
  }
  option->text = text;
  emit Changed(name);
}

int Settings::Number(const QString& name) const { return Get(name, &Value::number); }
void Settings::SetNumber(const QString& name, int value) { Assign(name, &Value::number, value); }

bool Settings::Enabled(const QString& name) const { return Get(name, &Value::enabled); }
void Settings::SetEnabled(const QString& name, bool enabled) { Assign(name, &Value::enabled, enabled); }

QString Settings::Hint(const QString& name) const { return Get(name, &Value::hint); }
void Settings::SetHint(const QString& name, const QString& hint) { Assign(name, &Value::hint, hint); }

void Settings::SetFlag(const QString& name, bool on) {
  const OptionLine* row = FindOptionLine(name);
  if (!row || !row->flag) {
    qWarning().noquote() << "Settings: no flag named" << name;
    return;
  }
  // The flag's state lives in the option's checked field. The hint is set even when the state
  // stays the same: a flag that is off by default already matches a new Value, and its box still
  // needs the off hint.
  SetBox(name, on);
  const FlagTexts& flag = *row->flag;
  if (flag.hintBox) SetHint(QString::fromLatin1(flag.hintBox), QString::fromUtf8(on ? flag.onHint : flag.offHint));
}

namespace {
QString Key(Option option) { return QString::fromLatin1(OptionKey(option)); }
}  // namespace

bool Settings::Box(Option option) const { return Box(Key(option)); }
void Settings::SetBox(Option option, bool checked) { SetBox(Key(option), checked); }
QString Settings::Text(Option option) const { return Text(Key(option)); }
void Settings::SetText(Option option, const QString& text) { SetText(Key(option), text); }
int Settings::Number(Option option) const { return Number(Key(option)); }
void Settings::SetNumber(Option option, int value) { SetNumber(Key(option), value); }
bool Settings::Enabled(Option option) const { return Enabled(Key(option)); }
void Settings::SetEnabled(Option option, bool enabled) { SetEnabled(Key(option), enabled); }
QString Settings::Hint(Option option) const { return Hint(Key(option)); }
void Settings::SetHint(Option option, const QString& hint) { SetHint(Key(option), hint); }
void Settings::SetFlag(Option option, bool on) { SetFlag(Key(option), on); }

// The signal carries the control's name, not an option key: the history is a list of its own
// outside options_.
void Settings::SetLocalInputHistory(const QStringList& entries) {
  if (localInputHistory_ == entries) return;
  localInputHistory_ = entries;
  emit ListChanged(QStringLiteral("TForm2.ComboBox1"));
}

// One line of Main/Options.ini into its option, as its kind reads it.
void Settings::ReadLine(const OptionLine& row, const QString& line) {
  const QString name = QString::fromLatin1(row.name);
  const auto bad = [&](const char* why) {
    // The report gives the place and the reason but not the line's content. The last two texts are
    // filled in by one arg call, so a percent sign in the name cannot be taken for a place marker.
    Report(QStringLiteral("%1 line %2 (%3) %4; the option keeps its value.")
               .arg(Shown(Paths::OptionsIni()))
               .arg(row.line)
               .arg(name, QLatin1String(why)));
  };
  bool isNumber = false;
  // Text that is empty, not decimal or too large for an int leaves isNumber false; "3000000000" is
  // therefore reported and not wrapped.
  const int number = line.toInt(&isNumber);

  switch (row.kind) {
    case OptionKind::Box:
    case OptionKind::AdditionalBox:
      if (line == QLatin1String("1") || line == QLatin1String("0")) {
        SetBox(name, line == QLatin1String("1"));
      } else {
        bad("is not \"1\" or \"0\"");
      }
      break;
    case OptionKind::Text:
    case OptionKind::Choice:
    case OptionKind::Month:
      SetText(name, line.isEmpty() && row.emptyReadsAs ? QString::fromUtf8(row.emptyReadsAs) : line);
      break;
    case OptionKind::Password:
      // A password written in clear by an older file is taken as it is and sealed at the next save.
      SetText(name, SecretStore::IsProtected(line) ? SecretStore::Unprotect(line) : line);
      break;
    case OptionKind::Number:
      // An empty line is a valid 0 here, while the Page case below reports it as bad.
      if (line.isEmpty()) {
        SetNumber(name, 0);
      } else if (isNumber) {
        SetNumber(name, number);
      } else {
        bad("is not a whole number");
      }
      break;
    case OptionKind::Page:
      if (!isNumber) {
        bad("is not a whole number");
      } else if (number >= 0 && number < kOptionPageCount) {
        SetNumber(name, number);
      } else {
        // The range is spelled out in this text, so a change of kOptionPageCount needs a change
        // here too.
        bad("is not a page from 0 to 4");
      }
      break;
    case OptionKind::Flag: {
      const FlagTexts& flag = *row.flag;
      // The comparison is exact, letter case included; with neither text matched, both the flag
      // and its hint stay as they were.
      const bool on = line == QLatin1String(flag.on);
      if (!on && line != QLatin1String(flag.off)) {
        bad("is not one of its two texts");
        break;
      }
      SetFlag(name, on);
      break;
    }
  }
}

QString Settings::WriteLine(const OptionLine& row) const {
  const QString name = QString::fromLatin1(row.name);
  switch (row.kind) {
    case OptionKind::Box:
    case OptionKind::AdditionalBox:
      return Box(name) ? QStringLiteral("1") : QStringLiteral("0");
    case OptionKind::Text:
    case OptionKind::Choice:
      return OneLine(Text(name));
    case OptionKind::Password: {
      const QString clear = OneLine(Text(name));
      const QString sealed = SecretStore::Protect(clear);
      // An empty result for a password that is not empty means that sealing failed. The line is
      // then written empty, never in clear, and the lines after it keep their places.
      if (!clear.isEmpty() && sealed.isEmpty()) {
        Report(QStringLiteral("%1 line %2: the NickServ password could not be sealed, so it is not saved.")
                   .arg(Shown(Paths::OptionsIni()))
                   .arg(row.line));
      }
      return sealed;
    }
    case OptionKind::Number:
    case OptionKind::Page:
      return QString::number(Number(name));
    case OptionKind::Month:
      // Writes the month of the save, such as "03", and not the stored text; SavedMonth keeps
      // giving the month that was read.
      return TimeSource::Now().toString(QStringLiteral("MM"));
    case OptionKind::Flag:
      return QString::fromLatin1(Box(name) ? row.flag->on : row.flag->off);
  }
  return {};
}

// A short file is reported but still returned, so callers check the size before they take a line.
// An expectedLines of 0 turns that report off, for lists of any length.
std::optional<QStringList> Settings::ReadFile(const QString& path, int expectedLines,
                                              const QString& what) {
  QString error;
  std::optional<QStringList> lines = LineFile::Read(path, &error);
  if (!lines) {
    Report(QStringLiteral("%1 cannot be read (%2); defaults are used for %3.").arg(Shown(path), error, what));
  } else if (lines->size() < expectedLines) {
    Report(QStringLiteral("%1 holds %2 of its %3 lines; the lines after line %2 keep their defaults.")
               .arg(Shown(path))
               .arg(lines->size())
               .arg(expectedLines));
  }
  return lines;
}

std::optional<QStringList> Settings::ReadOptionsLines() {
  return ReadFile(Paths::OptionsIni(), kOptionsFileLines, QStringLiteral("the options"));
}

bool Settings::LoadOptionsFile() {
  const std::optional<QStringList> lines = ReadOptionsLines();
  if (lines) {
    for (const OptionLine& row : OptionsFileLayout()) {
      if (OnAdditionalConsole(row) || row.line > lines->size()) continue;
      ReadLine(row, lines->at(row.line - 1));
    }
  }
  // Taken even when the file could not be read. Later edits of the nick do not move it; only
  // SetSavedNickname or another load does.
  savedNickname_ = Text(Option::Nickname);
  return lines.has_value();
}

bool Settings::LoadAdditionalConsoleOptions() {
  const std::optional<QStringList> lines = ReadOptionsLines();
  if (!lines) return false;
  for (const OptionLine& row : OptionsFileLayout()) {
    if (OnAdditionalConsole(row) && row.line <= lines->size()) ReadLine(row, lines->at(row.line - 1));
  }
  return true;
}

// Lines count by position: a file of two lines sets the user name and real name and leaves the
// link alone. No signal is raised for these texts.
bool Settings::LoadAdditionalIni() {
  const std::optional<QStringList> lines =
      ReadFile(Paths::AdditionalIni(), kAdditionalIniLines, QStringLiteral("the IRC identity texts"));
  if (!lines) return false;
  if (lines->size() > 0) username_ = lines->at(0);
  if (lines->size() > 1) realName_ = lines->at(1);
  if (lines->size() > 2) productLink_ = lines->at(2);
  return true;
}

void Settings::ApplyLoadInterlocks() {
  for (const Interlock& lock : OptionInterlocks()) {
    // Read when the lock's turn comes, so a box cleared by an earlier lock counts as unticked if
    // it is the master of a later one.
    const bool ticked = Box(QString::fromLatin1(lock.master));
    for (const char* dependent : lock.dependents) {
      if (!dependent) continue;
      const QString name = QString::fromLatin1(dependent);
      if (lock.rule == InterlockRule::LockWhileTicked) {
        SetEnabled(name, !ticked);
        continue;
      }
      // The tick itself is lost, not just hidden, so the next save writes the box as unticked.
      // LockWhileTicked above only disables and leaves the tick alone.
      if (!ticked) SetBox(name, false);
      SetEnabled(name, ticked);
    }
  }
}

// The results are ignored on purpose of order only: the interlocks must run last, and they must
// run on the defaults too when a file cannot be read.
void Settings::LoadMainConsoleSettings() {
  LoadOptionsFile();
  LoadAdditionalIni();
  ApplyLoadInterlocks();
}

bool Settings::LoadSkinContent() {
  const std::optional<QStringList> lines =
      ReadFile(Paths::SkinContentDat(), 0, QStringLiteral("the skin names"));
  if (!lines) return false;
  skinNames_ = WithoutEmptyLines(*lines);
  emit ListChanged(OptionKey(Option::ConsoleSkin));
  return true;
}

bool Settings::LoadLocalInputHistory() {
  const std::optional<QStringList> lines =
      ReadFile(Paths::LihDat(), 0, QStringLiteral("the local input history"));
  if (!lines) return false;
  SetLocalInputHistory(WithoutEmptyLines(*lines));
  return true;
}

// A row's place in the layout decides its line in the file, while reading goes by row.line, so the
// layout must stay in line order without gaps. The additional console's rows are written as well:
// unless LoadAdditionalConsoleOptions or a setter has run, their defaults go out.
QStringList Settings::OptionsFileLines() const {
  QStringList lines;
  lines.reserve(kOptionsFileLines);
  for (const OptionLine& row : OptionsFileLayout()) lines += WriteLine(row);
  return lines;
}

bool Settings::WriteFile(const QString& path, const QStringList& lines) const {
  QString error;
  if (LineFile::Write(path, lines, &error)) return true;
  const QString text =
      QStringLiteral("%1 could not be saved (%2); the previous file is kept.").arg(Shown(path), error);
  Report(text);
  Dialogs::Message(text, Dialogs::Icon::Error);
  return false;
}

bool Settings::SaveOptionsFile() const { return WriteFile(Paths::OptionsIni(), OptionsFileLines()); }

bool Settings::SaveLocalInputHistory() const {
  QStringList entries;
  // An entry with a line break would come back as two entries at the next load; the list in memory
  // keeps its breaks.
  for (const QString& entry : localInputHistory_) entries += OneLine(entry);
  return WriteFile(Paths::LihDat(), entries);
}
