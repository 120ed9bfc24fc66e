#pragma once
// A log memo fed line by line the way a screen needs it. Each line goes into the memo's text at
// once, but is laid out, scrolled to and painted only when control returns to the event loop: a
// dialogue pass writes some thirty lines on the GUI thread, and nothing of them can be seen before
// it returns. A hidden memo lays out nothing until it is shown. A program without a display
// (SetNoDisplay) has nobody to show a memo to: its memos take no lines at all, and standard output
// carries them.

#include <QObject>
#include <QString>

class QPlainTextEdit;

class LogMemoFeed : public QObject {
  Q_OBJECT
 public:
  // The memo's feed, made the first time it is asked for; it lives as long as the memo.
  static LogMemoFeed* Of(QPlainTextEdit* memo);

  void Append(const QString& line);
  void Clear();

  // For the whole program: no display shows the memos. Set before the windows are made.
  static void SetNoDisplay(bool none);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  explicit LogMemoFeed(QPlainTextEdit* memo);
  void Show();

  QPlainTextEdit* memo_;
  int showTimer_ = 0;
  bool followEnd_ = false;
};
