#pragma once
// A one-line strip whose text scrolls from right to left without end, as the help lines show it.
// It scrolls only while it is visible, and not at all where the program has no display
// (SetNoDisplay): there nobody sees it, and each step would paint the strip again.

#include <QTimer>
#include <QWidget>

class RunningText : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)
 public:
  explicit RunningText(QWidget* parent = nullptr);

  QString text() const { return text_; }
  // A new text starts at the left edge; the same text again changes nothing.
  void setText(const QString& text);
  // Stops the scrolling and starts it again from the text's start.
  void RestartScrolling();
  bool IsScrolling() const { return step_.isActive(); }
  static void SetNoDisplay(bool none);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Step();
  void StartStepping();

  QString text_;
  int x_ = 0;  // where the text's left end is drawn
  QTimer step_;
};
