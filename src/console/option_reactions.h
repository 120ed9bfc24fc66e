#pragma once
// What the option boxes of the main console do when the owner clicks them: the dependent boxes
// follow their master, and three boxes ask a question first. A reaction runs after the box's new
// value is in the settings.

#include <QString>

class Settings;
struct ConsoleSeams;

class OptionReactions {
 public:
  OptionReactions(Settings& settings, const ConsoleSeams& seams);

  void CheckBox6Click();   // "Process Public Messages"
  void CheckBox5Click();   // "Answer On Public Messages"
  void CheckBox9Click();   // "Latvian Language Mode"
  void CheckBox25Click();  // "Protect Contextual Data"
  void CheckBox10Click();  // "Allow Lonely Talking"
  void CheckBox33Click();  // "Test Mode (tmp. admin privileges)"
  void CheckBox49Click();  // "Ignore Admin Text Repetitions"
  void CheckBox19Click();  // "Automatic T.E.L.V™ Startup"

  // Sets a box the way a click does: when its value changes, its own reaction follows.
  void SetBoxAsClick(const QString& name, bool checked);
  // The reaction of a box whose value has just changed.
  void BoxClicked(const QString& name);

 private:
  void FollowInterlock(const QString& master);
  void AskForFlag(const QString& box, const QString& flag, const QString& question);

  Settings& settings_;
  const ConsoleSeams& seams_;
};
