#pragma once
// The service remover's window (TForm1): a window without border or buttons, centred, saying what runs.
// Timer1 (1 s after the start) runs the uninstall script and closes the window, which ends the
// program: status 0 when the service was stopped, else 1 after the failure message.

#include <QTimer>
#include <QWidget>

namespace Ui { class TForm1; }

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void Timer1Timer();
  // Runs the file hidden in the folder, waits for it, reports as the switches say; the result
  // is the program's exit status.
  int RunAndWaitThenClose(const QString& file, const QStringList& parameters, const QString& folder);

  Ui::TForm1* ui;
  QTimer Timer1;
  QString failureText_;
  bool showFailure_ = false;
  QString successText_;
  bool showSuccess_ = false;
  bool finishing_ = false;
};
