#pragma once
// TForm6, the language selection shown on the first run: English or Latvian language mode. It acts
// only through the main console (its language boxes and Timer5), by the handler the program gives it.
// Unattended (MERIDANE_UNATTENDED=1) it takes its default choice as soon as it is shown and closes.

#include <QWidget>

#include <functional>

namespace Ui { class TForm6; }

class TForm6 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);
  ~TForm6() override;

  // What "OK" does with the choice before the window closes.
  void SetChoiceHandler(std::function<void(bool latvian)> handler) { choose_ = std::move(handler); }

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void SXSkinButton1Click();

 private:
  void FormCreate();
  void TakeDefaultChoice();

  Ui::TForm6* ui;
  std::function<void(bool latvian)> choose_;
};
