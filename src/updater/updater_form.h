#pragma once
// The update installer's window (TForm1): a small window without border or buttons, always on top, that
// shows the step under way. Three one-shot timers of 5 s each carry the steps: eraser checks that
// the console asked for the update and waits until the old program has ended, renamer puts the new
// program and then its Update.dat in their places, launcher starts it. The window closes itself, and
// the program ends with status 0 only when the new program was started; an update not installed is
// taken back, flag and all.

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
  void eraserTimer();
  void WaitForOldProgram();
  void renamerTimer();
  void launcherTimer();
  void SetStatus(const QString& text);
  // Takes the update back, tells why it was not installed and ends the program with status 1.
  void NotInstalled(QString text);
  // Closes the window, which ends the program with the status.
  void Finish(int status);

  Ui::TForm1* ui;
  QTimer eraser;
  QTimer renamer;
  QTimer launcher;
  QTimer waiting;
  qint64 waitedMs_ = 0;
  bool finishing_ = false;
};
