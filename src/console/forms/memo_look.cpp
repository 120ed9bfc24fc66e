#include "console/forms/memo_look.h"

#include <QEvent>
#include <QFont>
#include <QPlainTextEdit>

namespace {

const QString kLookName = QStringLiteral("memoLook");
const QString kMemoSheet = QStringLiteral("QPlainTextEdit { background-color: black; }");

// The memo's colour and size. The text colour is the memo's palette: a new colour is painted
// without polishing the memo again (a sheet set for each colour, twice in every pass, had it
// matched against every rule anew). A skin's sheet that names a colour for memos sets the palette
// whenever the memo is polished; the memo's own colour is put back at once.
class MemoLook : public QObject {
 public:
  explicit MemoLook(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {
    setObjectName(kLookName);
    memo->installEventFilter(this);
  }
  // Found by name: the look has no meta-object of its own to be told apart by.
  static MemoLook* Of(QPlainTextEdit* memo) {
    auto* look = static_cast<MemoLook*>(memo->findChild<QObject*>(kLookName, Qt::FindDirectChildrenOnly));
    return look ? look : new MemoLook(memo);
  }

  void Set(const QColor& colour, int pointSize) {
    // The font is the memo's own, not its sheet's, and set only when its size changes: a new font
    // has the memo lay out all its text again.
    if (pointSize != pointSize_) memo_->setFont(QFont(QStringLiteral("Arial"), pointSize, QFont::Bold));
    pointSize_ = pointSize;
    colour_ = colour;
    if (memo_->styleSheet() != kMemoSheet) memo_->setStyleSheet(kMemoSheet);
    Apply();
  }
  QColor Colour() const { return colour_; }
  int PointSize() const { return pointSize_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == memo_ && event->type() == QEvent::PaletteChange) Apply();
    return false;
  }

 private:
  void Apply() {
    if (!colour_.isValid() || memo_->palette().color(QPalette::Text) == colour_) return;
    QPalette palette = memo_->palette();
    palette.setColor(QPalette::Text, colour_);
    memo_->setPalette(palette);
  }

  QPlainTextEdit* memo_;
  QColor colour_;
  int pointSize_ = -1;
};

}  // namespace

void SetMemoLook(QPlainTextEdit* memo, const QColor& text, int pointSize) { MemoLook::Of(memo)->Set(text, pointSize); }

void SetMemoColour(QPlainTextEdit* memo, const QColor& text) {
  MemoLook* look = MemoLook::Of(memo);
  look->Set(text, look->PointSize());
}

void SetMemoFontSize(QPlainTextEdit* memo, int pointSize) {
  MemoLook* look = MemoLook::Of(memo);
  look->Set(look->Colour(), pointSize);
}
