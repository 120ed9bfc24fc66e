#pragma once
// TForm2, the additional console: the owner's local chat with the bot (the chat window and the input
// line with its history) and the log memo of supervision events. The work is the engine's
// (console/local_input.h); the handlers here only pass it on and switch the views.

#include <QWidget>

namespace Ui { class TForm2; }
class QPlainTextEdit;
struct Core;

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  // Reads its two options and the local input history and binds them; becomes the core's chat
  // window and additional log view.
  explicit TForm2(Core& core, QWidget* parent = nullptr);
  ~TForm2() override;

  // The memos' colour for the pause state: blue while paused, green while running.
  void ShowPauseState(bool paused);
  // The window shown with its chat memo (a local answer arrived).
  void ShowLocalChat();
  // After a skin change: window state normal, full-screen view off, memo fonts 7, "VIEW FULLSCREEN".
  void ShowNormalView();

  // View flags, 0 or 1.
  int AdditionalOutputScroll = 0;
  int AdditionalChatScroll = 0;
  int AdditionalInputDropDown = 0;
  int AdditionalFullScreen = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private slots:
  void SXSkinButton1Click();
  void SXSkinButton2Click();
  void SXSkinButton3Click();
  void SXSkinButton4Click();
  void CheckBox1Click();
  void CheckBox2Click();

 private:
  void ComboBox1KeyPress();
  void ComboBox1DblClick();
  void outputDblClick();
  void chat_windowDblClick();

  void ShowHistory();
  void TakeHistory();
  void ShowChat(bool chat);
  void ToggleScrollBar(QPlainTextEdit* memo, int& flag);
  void ShowFullScreenView(bool full);
  void FocusInput();

  Ui::TForm2* ui;
  Core& core_;
  bool showingHistory_ = false;
  bool placed_ = false;  // centred on the screen when first shown
};
