#pragma once
// The console's options: every value of Main/Options.ini by its Option, or by its key (the name
// of its control or value) where the forms loop over OptionsFileLayout; with the enabled state and
// hint of each control, and the console's other settings files (Main/Additional.ini, Main/Lih.dat,
// Main/SkinContent.dat). The forms bind their controls to this object and the engine reads it.
//
// Reading never stops at a bad file: a missing or short file, or a line that does not hold what its
// option needs, leaves the option at its value (the shipped default until something else was set)
// and says so through the log.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/options_layout.h"


class Settings : public QObject {
  Q_OBJECT

 public:
  using Log = std::function<void(const QString& line)>;

  // Every option at its default (the lines a fresh program folder holds).
  explicit Settings(QObject* parent = nullptr);

  // Where reading and writing report trouble; qWarning until set. Never given a secret.
  void SetLog(Log log);

  // Options by name, read and set by their kind: boxes and flags as Box, edit fields, combo boxes,
  // the password and the saved month as Text, the connect time-out and the page as Number.
  bool Box(const QString& name) const;
  void SetBox(const QString& name, bool checked);
  QString Text(const QString& name) const;
  void SetText(const QString& name, const QString& text);
  int Number(const QString& name) const;
  void SetNumber(const QString& name, int value);
  bool Enabled(const QString& name) const;
  void SetEnabled(const QString& name, bool enabled);
  QString Hint(const QString& name) const;
  void SetHint(const QString& name, const QString& hint);

  // Sets a flag line's value (TestModeNotice, HistRepeatingIgnored ...) and the hint it gives its box.
  void SetFlag(const QString& name, bool on);

  // The same, for an option the code names.
  bool Box(Option option) const;
  void SetBox(Option option, bool checked);
  QString Text(Option option) const;
  void SetText(Option option, const QString& text);
  int Number(Option option) const;
  void SetNumber(Option option, int value);
  bool Enabled(Option option) const;
  void SetEnabled(Option option, bool enabled);
  QString Hint(Option option) const;
  void SetHint(Option option, const QString& hint);
  void SetFlag(Option option, bool on);

  // The values the rest of the program names.
  QString SavedNickname() const { return savedNickname_; }
  void SetSavedNickname(const QString& nick) { savedNickname_ = nick; }
  int ConnectTimeout() const { return Number(Option::ConnectTimeout); }
  QString SavedMonth() const { return Text(Option::SavedMonth); }
  bool UpdateInstalled() const { return Box(Option::UpdateInstalled); }
  void SetUpdateInstalled(bool on) { SetBox(Option::UpdateInstalled, on); }
  bool TestModeNotice() const { return Box(Option::TestModeNotice); }
  bool HistRepeatingIgnored() const { return Box(Option::HistRepeatingIgnored); }

  // Main/Additional.ini.
  QString Username() const { return username_; }
  QString RealName() const { return realName_; }
  QString ProductLink() const { return productLink_; }

  // The skin names offered in `Skinbox` (Main/SkinContent.dat).
  QStringList SkinNames() const { return skinNames_; }
  // The entries of the additional console's input line (Main/Lih.dat).
  QStringList LocalInputHistory() const { return localInputHistory_; }
  void SetLocalInputHistory(const QStringList& entries);

  // Main/Options.ini: every line but the additional console's (51 and 54), in order.
  bool LoadOptionsFile();
  // Main/Options.ini lines 51 and 54, for the additional console.
  bool LoadAdditionalConsoleOptions();
  bool LoadAdditionalIni();
  // Applied once after the main console's files are read, in the order of OptionInterlocks().
  void ApplyLoadInterlocks();
  // What the main console reads while it is created: Options.ini, Additional.ini, the interlocks.
  void LoadMainConsoleSettings();
  bool LoadSkinContent();
  bool LoadLocalInputHistory();

  // The 100 lines as SaveOptionsFile writes them (line 6 sealed, line 20 the current month).
  QStringList OptionsFileLines() const;
  // Replaces Main/Options.ini whole; on failure the previous file stays and the failure is logged
  // and shown.
  bool SaveOptionsFile() const;
  bool SaveLocalInputHistory() const;

 signals:
  // The value, enabled state or hint of one option changed.
  void Changed(const QString& name);
  // The item list of "Skinbox" or of the additional console's input line ("TForm2.ComboBox1").
  void ListChanged(const QString& name);

 private:
  struct Value {
    bool checked = false;
    QString text;
    int number = 0;
    bool enabled = true;
    QString hint;
  };

  Value* Find(const QString& name);
  const Value* Find(const QString& name) const;
  // One field of the named option, and the field set with Changed raised when its value changes;
  // an unknown name reads as the field's empty value and sets nothing.
  template <typename T>
  T Get(const QString& name, T Value::*field) const;
  template <typename T>
  void Assign(const QString& name, T Value::*field, const T& value);
  void ReadLine(const OptionLine& row, const QString& line);
  QString WriteLine(const OptionLine& row) const;
  std::optional<QStringList> ReadOptionsLines();
  std::optional<QStringList> ReadFile(const QString& path, int expectedLines, const QString& what);
  // Replaces the file whole; on failure the previous file stays and the failure is logged and shown.
  bool WriteFile(const QString& path, const QStringList& lines) const;
  void Report(const QString& text) const;

  QHash<QString, Value> options_;
  QString savedNickname_;
  QString username_;
  QString realName_;
  QString productLink_;
  QStringList skinNames_;
  QStringList localInputHistory_;
  Log log_;
};
