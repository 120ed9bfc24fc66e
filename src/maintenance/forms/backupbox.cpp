/*
 * Shows the backup files in a frameless window and starts a restore, rename or erase of the
 * selected one. Showing the box hides the console through the attached windows and reads the list
 * again; closing it starts Timer1, whose timeout brings the console back. The three ways to ask
 * for a restore meet in StartRestore, which cancels that timer and starts DB_Restore instead.
 * Until Attach has been called, the console steps and the restore do nothing.
 */
#include "maintenance/forms/backupbox.h"

#include "core/core.h"
#include "maintenance/backup_files.h"
#include "maintenance/job_windows.h"
#include "maintenance/maintenance_jobs.h"
#include "platform/error_guard.h"
#include "platform/time_source.h"
#include "ui_backupbox.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

TForm4::TForm4(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui(new Ui::TForm4), Timer1(new QTimer(this)),
      popup_(new QMenu(this)) {
  ui->setupUi(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  const std::pair<const char*, void (TForm4::*)()> items[] = {
      {"Restore From Selected Backup File", &TForm4::RestoreBackupFromSelectedBackupFile1Click},
      {"Rename Selected Backup File", &TForm4::RenameSelectedBackupFile1Click},
      {"Erase Selected Backup File", &TForm4::EraseSelectedBackupFile1Click},
  };
  const char* names[] = {"RestoreBackupFromSelectedBackupFile1", "RenameSelectedBackupFile1",
                         "EraseSelectedBackupFile1"};
  // names runs parallel to items: the name at position i becomes the object name of the action
  // made from the entry at i, so both arrays must keep the same order and length.
  for (int i = 0; i < 3; ++i)
    popup_->addAction(QString::fromUtf8(items[i].first), this, items[i].second)->setObjectName(names[i]);
  connect(ui->FileListBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(ui->FileListBox1->viewport()->mapToGlobal(at)); });
  connect(ui->FileListBox1, &QListWidget::itemDoubleClicked, this, &TForm4::FileListBox1DblClick);
  connect(ui->SXSkinButton2, &QPushButton::clicked, this, &TForm4::SXSkinButton2Click);
  connect(ui->SXSkinButton1, &QPushButton::clicked, this, &TForm4::SXSkinButton1Click);

  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(TimeSource::Ms(1200));
  connect(Timer1, &QTimer::timeout, this, &TForm4::Timer1Timer);
  Timer1->start();
  RefreshList();
}

TForm4::~TForm4() { delete ui; }

void TForm4::Attach(Core& core, JobWindows& windows) {
  core_ = &core;
  windows_ = &windows;
}

void TForm4::RefreshList() {
  // The name is taken before clear(), which drops the selection. A file that is gone from the new
  // list leaves nothing selected.
  const QString selected = SelectedFile();
  ui->FileListBox1->clear();
  ui->FileListBox1->addItems(BackupFileNames());
  const QList<QListWidgetItem*> again = ui->FileListBox1->findItems(selected, Qt::MatchExactly);
  if (!again.isEmpty()) ui->FileListBox1->setCurrentItem(again.first());
}

QString TForm4::SelectedFile() const {
  // A list can have a current item that is not selected, so both are checked before a name is
  // given out.
  const QListWidgetItem* item = ui->FileListBox1->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void TForm4::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centres the box on its first showing alone; later it opens wherever the user left it.
  if (!placed_) {
    placed_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  if (windows_) windows_->HideConsole();
  RefreshList();
}

void TForm4::closeEvent(QCloseEvent* event) {
  Timer1->start();
  QWidget::closeEvent(event);
}

void TForm4::Timer1Timer() {
  Timer1->stop();
  if (windows_) windows_->RestoreConsole();
}

void TForm4::StartRestore(const char* handler) {
  Platform::Guarded(handler, [this] {
    // An unattached box or a restore that is not confirmed ends here, with the box still open and
    // Timer1 untouched.
    if (!core_ || !ConfirmRestore(*core_, SelectedFile())) return;
    // close() runs closeEvent before it returns, and closeEvent starts Timer1. The stop has to
    // come after it; in the other order the timer would fire and show the console during the
    // restore.
    close();
    // The consoles stay hidden: the restore gives them back.
    Timer1->stop();
    core_->timers.DB_Restore.start();
  });
}

void TForm4::SXSkinButton2Click() { StartRestore("SXSkinButton2Click"); }
void TForm4::RestoreBackupFromSelectedBackupFile1Click() { StartRestore("RestoreBackupFromSelectedBackupFile1Click"); }
void TForm4::FileListBox1DblClick() { StartRestore("FileListBox1DblClick"); }

void TForm4::RenameSelectedBackupFile1Click() {
  // The list is refreshed through a callback handed to RenameBackupFile, not straight after the
  // call, so the moment of the refresh is left to that function.
  Platform::Guarded("RenameSelectedBackupFile1Click",
                    [this] { RenameBackupFile(SelectedFile(), [this] { RefreshList(); }); });
}

void TForm4::EraseSelectedBackupFile1Click() {
  Platform::Guarded("EraseSelectedBackupFile1Click",
                    [this] { EraseBackupFile(SelectedFile(), [this] { RefreshList(); }); });
}

void TForm4::SXSkinButton1Click() { close(); }
