#pragma once
// The consoles' memos: black, with bold Arial text in the colour and size the console sets, whatever
// a skin says about memos: the black is the memo's own style sheet, the colour its palette, kept
// through every skin change.

#include <QColor>

class QPlainTextEdit;

void SetMemoLook(QPlainTextEdit* memo, const QColor& text, int pointSize);
void SetMemoColour(QPlainTextEdit* memo, const QColor& text);
void SetMemoFontSize(QPlainTextEdit* memo, int pointSize);
