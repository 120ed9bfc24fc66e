#include "console/forms/memo_look.h"

#include <QFont>
#include <QPlainTextEdit>

namespace {
const char* const kColourProperty = "memoColour";
const char* const kSizeProperty = "memoPointSize";
}  // namespace

void SetMemoLook(QPlainTextEdit* memo, const QColor& text, int pointSize) {
  // The font is the memo's own, not its sheet's, and set only when its size changes: a new font (a
  // sheet that names one gives a new one each time it is set) has the memo lay out all its text
  // again, and the log changes colour twice in every pass.
  if (memo->property(kSizeProperty) != QVariant(pointSize))
    memo->setFont(QFont(QStringLiteral("Arial"), pointSize, QFont::Bold));
  memo->setProperty(kColourProperty, text);
  memo->setProperty(kSizeProperty, pointSize);
  memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: black; color: %1; }").arg(text.name()));
}

void SetMemoColour(QPlainTextEdit* memo, const QColor& text) {
  SetMemoLook(memo, text, memo->property(kSizeProperty).toInt());
}

void SetMemoFontSize(QPlainTextEdit* memo, int pointSize) {
  SetMemoLook(memo, memo->property(kColourProperty).value<QColor>(), pointSize);
}
