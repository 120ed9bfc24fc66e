/*
 * Lets the user export, import, describe, rename and erase data files from one window, leaving the
 * work itself to the exchange engine's functions. Clicks, dropped files and Timer1 go through
 * Handle, which runs the matching engine function behind the error guard; the engine reads and
 * changes the window through the callbacks in view_. Export, import, FormShow and Timer1 need the
 * context made by Attach and do nothing before it, while the description, rename, erase and drop
 * handlers work with view_ alone. FitToContents keeps the window at a fixed size that follows its
 * contents.
 */
#include "maintenance/forms/import_and_export.h"

#include "maintenance/data_files.h"
#include "platform/error_guard.h"
#include "platform/time_source.h"
#include "platform/ui/running_text.h"
#include "ui_import_and_export.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TForm5::TForm5(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(new Ui::TForm5), scroolhelp_(new QTimer(this)), timer1_(new QTimer(this)) {
  ui->setupUi(this);
  // Black with white writing, small print and tight rows, the size of its contents; a skin's sheet
  // may dress it otherwise.
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::WindowText, Qt::white);
  setPalette(black);
  setAutoFillBackground(true);
  ui->RunningText1->setPalette(black);
  QFont small = font();
  small.setPointSize(7);
  setFont(small);
  for (QLayout* layout : findChildren<QLayout*>()) {
    layout->setSpacing(2);
    layout->setContentsMargins(3, 2, 3, 2);
  }
  ui->GroupBox1Layout->setVerticalSpacing(0);
  FitToContents();
  // event() ignores layout requests until this is set, so FitToContents cannot be run from there
  // while the controls are still being built.
  fitted_ = true;
  scroolhelp_->setObjectName(QStringLiteral("scroolhelp"));
  scroolhelp_->setInterval(TimeSource::Ms(20000));
  scroolhelp_->start();

  filemenu_ = new QMenu(this);
  filemenu_->setObjectName("filemenu");
  // Adds one entry to the file menu. The slot parameter is auto because it takes a member function
  // pointer, and the entries for import and description share their slots with the buttons.
  const auto item = [this](const char* name, const QString& text, auto slot) {
    QAction* action = filemenu_->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
  };
  item("ImportData1", "Import Data From Selected Data File", &TForm5::SXSkinButton3Click);
  item("ModifyDescription1", "Modify Description For Selected Data File", &TForm5::SXSkinButton4Click);
  item("EraseDataFile1", "Erase Selected Data File", &TForm5::EraseDataFile1Click);
  item("RenameDataFile1", "Rename Selected Data File", &TForm5::RenameDataFile1Click);
  ui->FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui->FileListBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { filemenu_->popup(ui->FileListBox1->viewport()->mapToGlobal(at)); });

  connect(ui->SXSkinButton1, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->SXSkinButton2, &QPushButton::clicked, this, &TForm5::SXSkinButton2Click);
  connect(ui->SXSkinButton3, &QPushButton::clicked, this, &TForm5::SXSkinButton3Click);
  connect(ui->SXSkinButton4, &QPushButton::clicked, this, &TForm5::SXSkinButton4Click);
  connect(ui->FileListBox1, &QListWidget::itemClicked, this, &TForm5::FileListBox1Click);
  connect(ui->FileListBox1, &QListWidget::itemDoubleClicked, this, &TForm5::SXSkinButton3Click);
  ui->FileListBox1->installEventFilter(this);
  // clicked comes from the user's click and not from setChecked, so a tick set by the engine
  // through SetTicked leaves the description standing, while a tick by hand clears it.
  for (int i = 0; i < kExportItemCount; ++i) {
    auto* box = findChild<QCheckBox*>(ExportItemBox(i));
    connect(box, &QCheckBox::clicked, this, [this] { ui->description->clear(); });
  }

  // These callbacks are the engine's way to the window. They must be filled in before
  // ExchangeManagerCreate receives view_ at the end of the constructor. They capture this, so they
  // may be used only while the window lives.
  view_.tickedItems = [this] { return Ticked(); };
  view_.setTicked = [this](int item, bool ticked) { SetTicked(item, ticked); };
  view_.selectedDataFile = [this] { return SelectedDataFile(); };
  view_.descriptionLines = [this] { return Description(); };
  view_.setDescription = [this](const QStringList& lines) { SetDescription(lines); };
  view_.refreshFileList = [this] { RefreshFileList(); };
  view_.showManager = [this] { ShowManager(); };
  view_.closeManager = [this] { CloseManager(); };
  view_.setTimer1 = [this](bool on) { SetTimer1(on); };
  view_.showProgress = [this](int percent) { ShowProgress(percent); };

  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(TimeSource::Ms(1200));
  timer1_->setSingleShot(true);
  connect(timer1_, &QTimer::timeout, this, &TForm5::Timer1Timer);
  // Enabled with the window, so it also gives the console back once after the program starts.
  timer1_->start();

  setAcceptDrops(true);
  Handle("FormCreate", [this] { ExchangeManagerCreate(view_); });
}

TForm5::~TForm5() { delete ui; }

RunningText& TForm5::HelpStrip() { return *ui->RunningText1; }

void TForm5::Attach(Core& core, BatchRunner& runner, JobWindows& windows, QAbstractButton* openButton) {
  core_ = &core;
  // The context must exist before the two steps below: InstallExchangeHandlers is given a
  // reference to it, and the open button's handler dereferences it at the click. It is owned by
  // the window, and its presence is what the handlers test to know that Attach has run.
  context_ = std::make_unique<ExchangeContext>(ExchangeContext{runner, windows, view_});
  InstallExchangeHandlers(core, *context_);
  if (openButton) {
    openButton->setEnabled(true);
    connect(openButton, &QAbstractButton::clicked, this,
            [this] { Handle("SXSkinButton24Click", [this] { OpenExchangeManager(*context_); }); });
  }
}

template <class F>
void TForm5::Handle(const char* name, F&& body) {
  Platform::Guarded(name, std::forward<F>(body));
}

// --- the view ---------------------------------------------------------------------------------

QList<bool> TForm5::Ticked() const {
  // The position in the list is the export item's number, the same number that SetTicked takes.
  QList<bool> ticked;
  for (int i = 0; i < kExportItemCount; ++i) ticked << findChild<QCheckBox*>(ExportItemBox(i))->isChecked();
  return ticked;
}

void TForm5::SetTicked(int item, bool ticked) { findChild<QCheckBox*>(ExportItemBox(item))->setChecked(ticked); }

QString TForm5::SelectedDataFile() const {
  // Goes by the selection, not by the current row, which can exist without being selected. Empty
  // when nothing is selected.
  const QList<QListWidgetItem*> selected = ui->FileListBox1->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

QStringList TForm5::Description() const {
  const QString text = ui->description->toPlainText();
  // Splitting an empty text would give one empty line, so no text is turned into no lines. "a", a
  // line break and "b" give two entries.
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void TForm5::SetDescription(const QStringList& lines) { ui->description->setPlainText(lines.join('\n')); }

void TForm5::RefreshFileList() {
  // Remembered before clear() drops the selection. When the file is no longer listed, nothing is
  // selected afterwards.
  const QString selected = SelectedDataFile();
  ui->FileListBox1->clear();
  ui->FileListBox1->addItems(DataFiles::List());
  // The selection stays on its file while that is listed.
  const QList<QListWidgetItem*> same = ui->FileListBox1->findItems(selected, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (!selected.isEmpty() && !same.isEmpty()) ui->FileListBox1->setCurrentItem(same.first());
}

void TForm5::ShowManager() {
  show();
  raise();
  activateWindow();
}

void TForm5::CloseManager() { close(); }

void TForm5::SetTimer1(bool on) {
  if (on) {
    timer1_->start();
  } else {
    timer1_->stop();
  }
}

void TForm5::ShowProgress(int percent) {
  ui->ProgressBar1->setValue(percent);
  // repaint() draws at once instead of waiting for the event loop, so the bar moves even if the
  // caller does not return to the loop between two steps.
  ui->ProgressBar1->repaint();
}

// The window was drawn 434 x 247 for smaller print than ours: it keeps that shape, grown until its
// lists show six data files (or description lines) and their scroll bars whole, in whatever print
// and frames the look gives them.
void TForm5::FitToContents() {
  constexpr int kRows = 6;
  constexpr int kWidth = 434;
  constexpr double kShape = kWidth / 247.0;
  QListWidget* files = ui->FileListBox1;
  QPlainTextEdit* memo = ui->description;
  files->ensurePolished();
  memo->ensurePolished();
  int row = files->sizeHintForRow(0);
  // The lent row is measured like a real one. takeItem() hands the item back to the caller, hence
  // the delete.
  if (files->count() == 0) {
    // An empty list has no row to measure: one is lent to it for the measure.
    files->addItem(QStringLiteral("row.xpt"));
    row = files->sizeHintForRow(0);
    delete files->takeItem(0);
  }
  const int bar = memo->verticalScrollBar()->sizeHint().height();
  // Six lines of the memo's own print, plus the document margin above and below them. Both lists
  // are then given at least the height of a scroll bar, with their frame added on both sides.
  const int lines = kRows * memo->fontMetrics().lineSpacing() + 2 * int(memo->document()->documentMargin());
  files->setMinimumHeight(std::max(kRows * row, bar) + 2 * files->frameWidth());
  memo->setMinimumHeight(std::max(lines, bar) + 2 * memo->frameWidth());
  const QSize least = layout()->totalMinimumSize();
  // The width covers the drawn width, what the layout needs, and what the needed height asks for
  // in the window's shape; the height is then worked out from that width. A least size of 400 x
  // 300 gives 300 * 434 / 247 = 527.1, so 528 wide, and 528 * 247 / 434 = 300.5, so 301 high.
  const int width = std::max({kWidth, least.width(), int(std::ceil(least.height() * kShape))});
  const QSize shape(width, std::max(least.height(), int(std::ceil(width / kShape))));
  // Runs again on later layout requests, so a size that is already fixed at this shape is left
  // alone instead of being set anew.
  if (shape != size() || minimumSize() != shape || maximumSize() != shape) setFixedSize(shape);
}

// --- events -----------------------------------------------------------------------------------

bool TForm5::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A skin's sheet brings other print and frames; the window grows or shrinks with what they ask.
  if (fitted_ && event->type() == QEvent::LayoutRequest) FitToContents();
  return handled;
}

void TForm5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Done at each showing, after the size is known. In a free screen area of 1920 x 1040 from the
    // corner, a window of 528 x 301 goes to 959 - 263 = 696 and 519 - 150 = 369.
    move(screen->availableGeometry().center() - rect().center());
  }
  // closeEvent and hideEvent switch drops off, so they have to be switched on again at each
  // showing.
  setAcceptDrops(true);
  if (context_) Handle("FormShow", [this] { ExchangeManagerShow(*context_); });
}

void TForm5::hideEvent(QHideEvent* event) {
  setAcceptDrops(false);
  QWidget::hideEvent(event);
}

void TForm5::closeEvent(QCloseEvent* event) {
  setAcceptDrops(false);
  Handle("FormClose", [this] { ExchangeManagerClose(view_); });
  // Started after the engine's close handler, so the timer runs even if that handler switched it
  // off through setTimer1. Code that closes the window and does not want the timeout must stop the
  // timer after the close, not before it.
  timer1_->start();
  QWidget::closeEvent(event);
}

// A key that moves the list to another file shows that file's description, as a click on it does.
// The move is looked at once the keys that came together are handled, so one move reads one file.
bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the key before the list does, so currentRow() is still the old row here. The
  // zero timer looks again once the list has moved. With Down pressed twice from row 2 before it
  // fires, the second key is not scheduled, and one comparison of 2 with 4 reads one description.
  // The key itself is passed on.
  if (watched == ui->FileListBox1 && event->type() == QEvent::KeyPress && !keyMoveAwaited_) {
    keyMoveAwaited_ = true;
    const int before = ui->FileListBox1->currentRow();
    QTimer::singleShot(0, this, [this, before] {
      keyMoveAwaited_ = false;
      if (ui->FileListBox1->currentRow() != before) FileListBox1Click();
    });
  }
  return QWidget::eventFilter(watched, event);
}

void TForm5::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts a drag as soon as it carries URLs; dropEvent sorts out those that are local files. A
  // drop of web links alone therefore reaches AcceptDroppedFiles with an empty list.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm5::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  Handle("AcceptFiles", [this, &paths] { AcceptDroppedFiles(view_, paths); });
}

// --- handlers ---------------------------------------------------------------------------------

void TForm5::SXSkinButton2Click() {
  // Attach sets core_ before context_, so testing context_ covers both pointers.
  if (context_) Handle("SXSkinButton2Click", [this] { StartExport(*core_, *context_); });
}

void TForm5::SXSkinButton3Click() {
  if (context_) Handle("SXSkinButton3Click", [this] { StartImport(*core_, *context_); });
}

void TForm5::SXSkinButton4Click() {
  Handle("SXSkinButton4Click", [this] { ModifyDataFileDescription(view_); });
}

void TForm5::FileListBox1Click() {
  Handle("FileListBox1Click", [this] { ShowDataFileDescription(view_); });
}

void TForm5::RenameDataFile1Click() {
  Handle("RenameDataFile1Click", [this] { RenameDataFile(view_); });
}

void TForm5::EraseDataFile1Click() {
  Handle("EraseDataFile1Click", [this] { EraseDataFile(view_); });
}

void TForm5::Timer1Timer() {
  timer1_->stop();
  // The constructor starts the timer too. If it fires before Attach, nothing happens; the next
  // close starts it again.
  if (context_) Handle("Timer1Timer", [this] { ExchangeManagerTimer1(*context_); });
}
