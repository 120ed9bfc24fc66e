#pragma once
// The consoles' memos: black, with bold Arial text in the colour and size the console sets. They
// are kept in the memo's own style sheet, which wins over whatever a skin says about memos.

#include <QColor>

class QPlainTextEdit;

void SetMemoLook(QPlainTextEdit* memo, const QColor& text, int pointSize);
void SetMemoColour(QPlainTextEdit* memo, const QColor& text);
void SetMemoFontSize(QPlainTextEdit* memo, int pointSize);
