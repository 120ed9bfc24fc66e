#include "console/forms/memo_look.h"

#include <QEvent>
#include <QFont>
#include <QPlainTextEdit>

namespace {

const char* const kColourProperty = "memoColour";
const char* const kSizeProperty = "memoPointSize";
const QString kKeeperName = QStringLiteral("memoColourKeeper");
const QString kMemoSheet = QStringLiteral("QPlainTextEdit { background-color: black; }");

// The text colour is the memo's palette: a new colour is painted without polishing the memo again
// (a sheet set for each colour, twice in every pass, had it matched against every rule anew). A
// skin's sheet that names a colour for memos sets the palette whenever the memo is polished; the
// memo's own colour is put back at once.
class ColourKeeper : public QObject {
 public:
  explicit ColourKeeper(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {
    setObjectName(kKeeperName);
    memo->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == memo_ && event->type() == QEvent::PaletteChange) Apply();
    return false;
  }
  void Apply() {
    const QColor wanted = memo_->property(kColourProperty).value<QColor>();
    if (!wanted.isValid() || memo_->palette().color(QPalette::Text) == wanted) return;
    QPalette palette = memo_->palette();
    palette.setColor(QPalette::Text, wanted);
    memo_->setPalette(palette);
  }

 private:
  QPlainTextEdit* memo_;
};

}  // namespace

void SetMemoLook(QPlainTextEdit* memo, const QColor& text, int pointSize) {
  // The font is the memo's own, not its sheet's, and set only when its size changes: a new font has
  // the memo lay out all its text again.
  if (memo->property(kSizeProperty) != QVariant(pointSize))
    memo->setFont(QFont(QStringLiteral("Arial"), pointSize, QFont::Bold));
  memo->setProperty(kSizeProperty, pointSize);
  memo->setProperty(kColourProperty, text);
  if (memo->styleSheet() != kMemoSheet) memo->setStyleSheet(kMemoSheet);
  // Found by name: the keeper has no meta-object of its own to be told apart by.
  auto* keeper = static_cast<ColourKeeper*>(memo->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly));
  if (!keeper) keeper = new ColourKeeper(memo);
  keeper->Apply();
}

void SetMemoColour(QPlainTextEdit* memo, const QColor& text) {
  SetMemoLook(memo, text, memo->property(kSizeProperty).toInt());
}

void SetMemoFontSize(QPlainTextEdit* memo, int pointSize) {
  SetMemoLook(memo, memo->property(kColourProperty).value<QColor>(), pointSize);
}
