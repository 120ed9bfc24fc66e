#pragma once
// TForm1, the main console.

#include <QMainWindow>

#include "console/option_reactions.h"

namespace Ui { class TForm1; }
class Settings;
struct ConsoleSeams;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // Binds the options panel to `settings`. The console answers `seams.isMainConsoleActive` itself.
  TForm1(Settings& settings, ConsoleSeams& seams, QWidget* parent = nullptr);
  ~TForm1() override;

  OptionReactions& Reactions() { return reactions_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void CheckBox6Click();
  void CheckBox5Click();
  void CheckBox9Click();
  void CheckBox25Click();
  void CheckBox10Click();
  void CheckBox33Click();
  void CheckBox49Click();
  void CheckBox19Click();

 private:
  void FormClose();

  Ui::TForm1* ui;
  Settings& settings_;
  ConsoleSeams& seams_;
  OptionReactions reactions_;
};
