#pragma once
// TForm5, the export/import manager of the brain's data files, with its help line strip and the
// strip's 20-second timer. A thin view: the work is the exchange engine's
// (maintenance/data_exchange.h); the hints come from the console, which binds the strip to the
// window when it creates the program's windows (console/forms/help_line_binding.h).

#include <QTimer>
#include <QWidget>

#include <memory>

#include "maintenance/data_exchange.h"

namespace Ui { class TForm5; }
class BatchRunner;
class JobWindows;
class QAbstractButton;
class QMenu;
class RunningText;
struct Core;

class TForm5 : public QWidget {
  Q_OBJECT
 public:
  // FormCreate: takes dropped files, reads the data file list and Main/Iemanager.ini.
  explicit TForm5(QWidget* parent = nullptr);
  ~TForm5() override;

  // Gives the manager its engine: the jobs on the console's DB_Export and DB_Import, and the main
  // console's "Export / Import Manager" button (when given) opening it.
  void Attach(Core& core, BatchRunner& runner, JobWindows& windows, QAbstractButton* openButton);

  // The window's part of the exchange; the engine reaches these through the window's ExchangeView.
  QList<bool> Ticked() const;
  void SetTicked(int item, bool ticked);
  QString SelectedDataFile() const;
  QStringList Description() const;
  void SetDescription(const QStringList& lines);
  void RefreshFileList();
  void ShowManager();
  void CloseManager();
  void SetTimer1(bool on);
  void ShowProgress(int percent);

  QTimer& Timer1() { return *timer1_; }
  // The help line strip and its timer `scroolhelp`, which brings the default text back.
  RunningText& HelpStrip();
  QTimer& HelpTimer() { return *scroolhelp_; }
  QMenu& FileMenu() { return *filemenu_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  void SXSkinButton2Click();
  void SXSkinButton3Click();
  void SXSkinButton4Click();
  void FileListBox1Click();
  void RenameDataFile1Click();
  void EraseDataFile1Click();
  void Timer1Timer();

 private:
  // Runs a handler behind the error guard; the engine's handlers that need the Core wait for Attach.
  template <class F>
  void Handle(const char* name, F&& body);
  void FitToContents();

  Ui::TForm5* ui;
  QTimer* scroolhelp_;  // 20 s: the help line's own text comes back
  QTimer* timer1_;      // Timer1, 1200 ms, one-shot: the console comes back after the manager closed
  QMenu* filemenu_ = nullptr;
  bool keyMoveAwaited_ = false;  // a key pressed on the file list, its move not yet looked at
  bool fitted_ = false;  // the window has its controls and its first size
  ExchangeView view_;  // filled in with the operations above
  Core* core_ = nullptr;
  std::unique_ptr<ExchangeContext> context_;
};
