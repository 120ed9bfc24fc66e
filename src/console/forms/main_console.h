#pragma once
// TForm1, the main console: the log view, the bot's Start, Pause and Stop, the options panel and the
// tray icon. Its handlers pass the work to the engine; what the engine decides is shown here.

#include <QMainWindow>

#include "console/option_reactions.h"

namespace Ui { class TForm1; }
struct BatchTexts;
class ConsoleTray;
struct Core;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // Binds the options panel to the core's settings, becomes the core's output log view, and runs
  // the main console's creation (settings, confirmation key, SoftTerminator on). The console answers
  // `seams.isMainConsoleActive` and `seams.showSecurityKey` itself.
  TForm1(Core& core, BatchTexts& batchTexts, QWidget* parent = nullptr);
  ~TForm1() override;

  OptionReactions& Reactions() { return reactions_; }
  ConsoleTray& Tray() { return *tray_; }

  // The engine's decisions on this window.
  void ShowReadyControls();
  void ShowLogView(bool shown);
  void ShowPauseState(bool paused);
  void SetRunningControls(bool running);
  void ShowSecurityKey(const QString& caption);

 signals:
  // "A" or the tray item: the additional console is wanted.
  void AdditionalConsoleRequested();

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
  void BitBtn1Click();
  void Button2Click();
  void Button3Click();
  void Button1Click();

 private:
  void FormCreate(BatchTexts& texts);
  void ShowCreationView();
  void FormClose();
  void SetLogColour(const QColor& colour);

  Ui::TForm1* ui;
  Core& core_;
  OptionReactions reactions_;
  ConsoleTray* tray_ = nullptr;
};
