#pragma once
// Input as the desktop delivers it: through the window to whatever widget has the focus or lies
// under the mouse, with every event filter on the way, rather than sent to one widget directly.

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace WindowInput {

// The control a point of the window belongs to: the first widget under it, or above it, that has a
// designer name (Qt's own parts, unnamed or "qt_", belong to their control).
inline QString ControlAt(QWidget* window, const QPoint& at) {
  for (QWidget* w = window->childAt(at); w && w != window; w = w->parentWidget()) {
    const QString name = w->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) return name;
  }
  return {};
}

// A point of the window over the control itself (not over a control inside it), if any.
inline std::optional<QPoint> PointOver(QWidget* window, QWidget* control) {
  const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
  for (int y = area.top() + 1; y < area.bottom(); y += 2)
    for (int x = area.left() + 1; x < area.right(); x += 2)
      if (ControlAt(window, {x, y}) == control->objectName()) return QPoint(x, y);
  return std::nullopt;
}

inline void MoveMouse(QWidget* window, const QPoint& at) { QTest::mouseMove(window->windowHandle(), at); }

inline void Key(QWidget* window, Qt::Key key) { QTest::keyClick(window->windowHandle(), key, Qt::NoModifier); }

inline void Type(QWidget* window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}

}  // namespace WindowInput
