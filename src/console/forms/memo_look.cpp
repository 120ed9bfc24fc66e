#include "console/forms/memo_look.h"

#include <QPlainTextEdit>

namespace {
const char* const kColourProperty = "memoColour";
const char* const kSizeProperty = "memoPointSize";
}  // namespace

void SetMemoLook(QPlainTextEdit* memo, const QColor& text, int pointSize) {
  memo->setProperty(kColourProperty, text);
  memo->setProperty(kSizeProperty, pointSize);
  memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: black; color: %1; "
                                     "font-family: Arial; font-weight: bold; font-size: %2pt; }")
                          .arg(text.name())
                          .arg(pointSize));
}

void SetMemoColour(QPlainTextEdit* memo, const QColor& text) {
  SetMemoLook(memo, text, memo->property(kSizeProperty).toInt());
}

void SetMemoFontSize(QPlainTextEdit* memo, int pointSize) {
  SetMemoLook(memo, memo->property(kColourProperty).value<QColor>(), pointSize);
}
