#include "platform/ui/running_text.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int kStepMs = 30;
constexpr int kStepPixels = 2;
constexpr int kGapPixels = 40;  // between the end of the text and its next start
bool noDisplay = false;

}  // namespace

void RunningText::SetNoDisplay(bool none) { noDisplay = none; }

RunningText::RunningText(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  QFont strip(QStringLiteral("Verdana"));
  strip.setBold(true);
  strip.setPixelSize(13);
  setFont(strip);
  step_.setInterval(kStepMs);
  connect(&step_, &QTimer::timeout, this, &RunningText::Step);
}

// A text starts where it can be read at once, at the left edge, and scrolls out to the left; from
// then on it comes in again from the right.
void RunningText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  x_ = 0;
  update();
}

void RunningText::RestartScrolling() {
  step_.stop();
  x_ = 0;
  if (isVisible()) StartStepping();
  update();
}

QSize RunningText::sizeHint() const { return {200, fontMetrics().height() + 6}; }

void RunningText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  painter.setPen(palette().color(QPalette::WindowText));
  const int textWidth = fontMetrics().horizontalAdvance(text_);
  painter.drawText(QRect(x_, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

void RunningText::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  StartStepping();
}

void RunningText::StartStepping() {
  if (!noDisplay) step_.start();
}

void RunningText::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  step_.stop();
}

void RunningText::Step() {
  x_ -= kStepPixels;
  if (x_ < -fontMetrics().horizontalAdvance(text_) - kGapPixels) x_ = width();
  update();
}
