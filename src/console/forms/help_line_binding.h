#pragma once
// Puts a window's help line to work: every control of the window's hint table and every restart
// control reacts when the mouse moves over it (not only when it enters), the way the owner moves
// across the window; the window's `scroolhelp` timer brings the default text back.

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

#include "console/help_line.h"

class QTimer;
class QWidget;
class RunningText;
class TForm5;

class HelpLineBinding : public QObject {
  Q_OBJECT
 public:
  // The strip starts on the window's initial text. `optionsPanelOpen` is read at each move.
  HelpLineBinding(QWidget& window, HelpLine::Window which, RunningText& line, QTimer& scroolhelp,
                  std::function<int()> optionsPanelOpen = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scroolhelpTimer();

  HelpLine::Window which_;
  RunningText& line_;
  QTimer& scroolhelp_;
  std::function<int()> optionsPanelOpen_;
  // Each watched widget and the control it belongs to (a memo's viewport belongs to the memo).
  QHash<QObject*, QString> controlOf_;
};

// The export/import manager's help line: the manager shows the strip, the console's hint table
// fills it. Bound once, when the program's windows are created.
void BindExportImportHelpLine(TForm5& manager);
