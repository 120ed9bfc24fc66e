#include "console/forms/log_memo_feed.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>

#include <utility>

namespace {

bool noDisplay = false;

}  // namespace

LogMemoFeed::LogMemoFeed(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {}

LogMemoFeed* LogMemoFeed::Of(QPlainTextEdit* memo) {
  auto* feed = memo->findChild<LogMemoFeed*>(QString(), Qt::FindDirectChildrenOnly);
  return feed ? feed : new LogMemoFeed(memo);
}

void LogMemoFeed::SetNoDisplay(bool none) { noDisplay = none; }

void LogMemoFeed::Append(const QString& line) {
  if (noDisplay) return;
  if (showTimer_ == 0) showTimer_ = startTimer(0);
  // A memo that shows its end when a line comes follows its end, as it would line by line.
  const QScrollBar* bar = memo_->verticalScrollBar();
  followEnd_ = followEnd_ || (memo_->isVisible() && bar->value() == bar->maximum());
  QTextDocument* document = memo_->document();
  // The memo's layout hears of the new block when the batch is shown, not now: told at once, it
  // lays the block out, and the memo lays out and scrolls to the last lines after every line.
  const QSignalBlocker quiet(document->documentLayout());
  QTextCursor end(document);
  end.beginEditBlock();
  end.movePosition(QTextCursor::End);
  if (!document->isEmpty()) end.insertBlock();
  end.insertText(line);
  end.endEditBlock();
}

void LogMemoFeed::Clear() {
  if (!noDisplay) memo_->clear();
}

void LogMemoFeed::timerEvent(QTimerEvent* event) {
  if (event->timerId() != showTimer_) return QObject::timerEvent(event);
  killTimer(showTimer_);
  showTimer_ = 0;
  Show();
}

// What the memo would have done for each line, once for the batch: its scroll range follows the
// text, it scrolls to its end when it was there, and it is painted again.
void LogMemoFeed::Show() {
  QAbstractTextDocumentLayout* layout = memo_->document()->documentLayout();
  emit layout->documentSizeChanged(layout->documentSize());
  QScrollBar* bar = memo_->verticalScrollBar();
  if (std::exchange(followEnd_, false) && memo_->isVisible()) bar->setValue(bar->maximum());
  memo_->viewport()->update();
}
