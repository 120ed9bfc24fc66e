#pragma once
// TForm2, the additional console: for now its two option boxes and the local input line, whose
// entries are the local input history.

#include <QWidget>

namespace Ui { class TForm2; }
class Settings;

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  // Reads its two options and the local input history, and binds them.
  explicit TForm2(Settings& settings, QWidget* parent = nullptr);
  ~TForm2() override;

 private:
  void ShowHistory();
  void TakeHistory();

  Ui::TForm2* ui;
  Settings& settings_;
  bool showingHistory_ = false;
};
