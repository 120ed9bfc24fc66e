#pragma once
// TForm1, the main console: the log and idle views, the bot's Start, Pause and Stop, the options
// panel with the bot's nickname list, the help line, the skin of every skinned window and the tray
// icon. Its handlers pass the work to the engine; what the engine decides is shown here.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "console/console_view.h"
#include "console/online_update.h"
#include "console/option_reactions.h"
#include "console/skins.h"

namespace Ui { class TForm1; }
struct BatchTexts;
class ConsoleTray;
struct Core;
class QMenu;
enum class LogColour;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // Binds the options panel to the core's settings, becomes the core's output log view, and runs
  // the main console's creation (settings, skin, confirmation key, SoftTerminator on). The console
  // answers `seams.isMainConsoleActive`, `seams.showSecurityKey` and `seams.showCounters` itself.
  TForm1(Core& core, BatchTexts& batchTexts, QWidget* parent = nullptr);
  ~TForm1() override;

  OptionReactions& Reactions() { return reactions_; }
  ConsoleTray& Tray() { return *tray_; }
  OnlineUpdate& Update() { return update_; }
  const SkinLibrary& Skin() const { return skin_; }
  // The other windows that wear the console's skin, in the order a skin change reaches them.
  void SetSkinnedWindows(std::vector<QWidget*> windows) { skinned_.assign(windows.begin(), windows.end()); }

  // The engine's decisions on this window.
  void ShowReadyControls();
  void ShowLogView(bool shown);
  void ShowPauseState(bool paused);
  void SetRunningControls(bool running);
  void ShowSecurityKey(const QString& caption);
  // The console back from the tray: restored, in front, focus on "A"; the tray sound when it still
  // is not the active window.
  void ShowFromTray();

 signals:
  // "A" or the tray item: the additional console is wanted.
  void AdditionalConsoleRequested();
  // A skin was chosen and worn by every skinned window.
  void SkinChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  void Button4Click();
  void Button5Click();
  void SXSkinButton1Click();
  void panellChange();
  void SkinboxSelect();
  void AddEntry1Click();
  void RemoveEntry1Click();
  void inicknameDblClick();
  void inicknameClick();
  void StopArtificialIntelect1Click();
  void SXSkinButton19Click();

 private:
  void FormCreate(BatchTexts& texts);
  void ShowCreationView();
  void LoadSkin();
  void FormClose();
  void SetLogColour(LogColour colour);
  void FocusA();
  void outputDblClick();
  void ShowNicknames();
  void ShowTrayHint();

  Ui::TForm1* ui;
  Core& core_;
  OptionReactions reactions_;
  OnlineUpdate update_;
  ConsoleTray* tray_ = nullptr;
  QMenu* nickPopup_ = nullptr;
  SkinLibrary skin_;
  std::vector<QPointer<QWidget>> skinned_;
  OnlineClock clock_;
  QStringList nicknames_;
  bool placed_ = false;  // centred on the screen when first shown
};
