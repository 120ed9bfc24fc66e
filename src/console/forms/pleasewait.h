#pragma once
// TForm3, the please-wait window the database jobs show while a script runs: no border, always on
// top, centred on the screen, not skinned.

#include <QWidget>

#include <functional>

namespace Ui { class TForm3; }
struct BatchTexts;

class TForm3 : public QWidget {
  Q_OBJECT
 public:
  // The status line comes from texts.StatusText whenever the window is shown.
  explicit TForm3(const BatchTexts& texts, QWidget* parent = nullptr);
  ~TForm3() override;

  // What showing the window does to the consoles: hide them and disable the tray icon.
  void SetConsoleHider(std::function<void()> hideConsole) { hideConsole_ = std::move(hideConsole); }
  // Label3, shown at once.
  void SetStatus(const QString& text);
  QString Status() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FormShow();
  void FormActivate();
  void FormClose();

  Ui::TForm3* ui;
  const BatchTexts& texts_;
  std::function<void()> hideConsole_;
};
