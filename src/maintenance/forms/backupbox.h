#pragma once
// TForm4, the backup file box: the quick backups in MySQL/Backups to restore from, rename or erase.
// While it is open the consoles stay hidden; closing it gives them back through Timer1, unless a
// restore was started, which gives them back itself.

#include <QWidget>

namespace Ui { class TForm4; }
class JobWindows;
class QMenu;
class QTimer;
struct Core;

class TForm4 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
  ~TForm4() override;

  // The engine the box works with: the restore's questions and DB_Restore, and the windows that
  // come back when it closes.
  void Attach(Core& core, JobWindows& windows);

  // The backup files read again.
  void RefreshList();
  // The name selected in the list; empty when none is.
  QString SelectedFile() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void Timer1Timer();
  void SXSkinButton2Click();
  void RestoreBackupFromSelectedBackupFile1Click();
  void FileListBox1DblClick();
  void RenameSelectedBackupFile1Click();
  void EraseSelectedBackupFile1Click();
  void SXSkinButton1Click();

 private:
  void StartRestore(const char* handler);

  Ui::TForm4* ui;
  QTimer* Timer1;
  QMenu* popup_;
  Core* core_ = nullptr;
  JobWindows* windows_ = nullptr;
  bool placed_ = false;
};
