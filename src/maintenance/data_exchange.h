#pragma once
// The export/import manager's engine: owners trade parts of their bots' brains as data files
// (MySQL/Exchange/<name>.xpt). An export dumps the ticked items' tables with the server's dump
// tool, filters the dump and packs it with a description; an import reads the rows back with our
// own parser and puts them in as bound statements, or refuses the whole file. The manager also
// shows, re-describes, renames, erases and takes in data files.
//
// The manager window (TForm5) is a thin view; the export and import run as the main console's
// one-shot timers DB_Export and DB_Import, under the please-wait window.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BatchRunner;
class ConsoleLog;
class JobWindows;
class MySQL;
struct Core;

// One export item: its box's caption, the tables it dumps, the words of the default description.
struct ExportItem {
  QString caption;
  QStringList tables;
  QString words;
};
inline constexpr int kExportItemCount = 10;
// The items in the order of their boxes on the manager window and of the lines of Main/Iemanager.ini.
const QList<ExportItem>& ExportItems();
// The designer name of the item's box: the boxes are numbered from 1 in the items' order.
QString ExportItemBox(int item);

// The data file name rule for a typed name; empty when it leaves no name.
QString ApplyDataFileNameRule(const QString& typed);

// The ticked items' tables in item order.
QStringList ExportTableList(const QList<bool>& ticked);
// The ticked items' words, each followed by ",", separated by blanks: "question responses, positives,".
QString ExportDescriptionList(const QList<bool>& ticked);
// Contains: "question responses, positives".
QString DefaultExportDescription(const QList<bool>& ticked);

// One line of the dump as the data file keeps it: without the `index` column and its value;
// nothing when the line holds the marker and is left out.
std::optional<QString> FilterExportLine(const QString& line);
// The dump filtered line by line into the data file's SQL. Raises std::runtime_error when a file
// cannot be read or written.
void FilterExportDump(const QString& dumpFile, const QString& sqlFile);

// Main/Iemanager.ini: ten lines of "1" (ticked) or "0". Reading gives each box's state, or nothing
// for a line that says neither (the box keeps its state); a missing file leaves every box alone.
QList<std::optional<bool>> ReadExchangeSelection();
bool SaveExchangeSelection(const QList<bool>& ticked);

// What became of an import's rows.
struct ImportResult {
  enum class Kind { Imported, Rejected, Failed };
  Kind kind = Kind::Imported;
  int inserted = 0;
  int present = 0;   // already in the brain: not put in again
  int skipped = 0;   // patterns the server cannot use
  QString message;   // why a file was rejected or the import failed
};

// Puts the data file's rows into the brain. Every line is read before anything is written: a file
// with any line that is no row of the exported tables is rejected and nothing changes. Rows the
// brain already holds are left out; a row whose pattern the server cannot compile is skipped with a
// console line. Should a statement fail, the rows put in so far are taken out again.
ImportResult ImportDataRows(MySQL& db, ConsoleLog& log, const QString& sqlFile, const QString& dataFileName,
                            const std::function<void(int percent)>& progress = {});

// What the engine needs of the manager window, filled in by the window (as the backup box's view
// is): the engine calls the window only through these.
struct ExchangeView {
  // The items' boxes, ticked or not, in the items' order.
  std::function<QList<bool>()> tickedItems;
  std::function<void(int item, bool ticked)> setTicked;
  // The selected item of FileListBox1 (a file name with its extension); empty when none is.
  std::function<QString()> selectedDataFile;
  // The description memo's lines.
  std::function<QStringList()> descriptionLines;
  std::function<void(const QStringList& lines)> setDescription;
  std::function<void()> refreshFileList;
  std::function<void()> showManager;
  // Closes the manager as "X" does (its close event saves the selection and starts Timer1).
  std::function<void()> closeManager;
  std::function<void(bool on)> setTimer1;
  // ProgressBar1, 0 to 100.
  std::function<void(int percent)> showProgress;
};

// What the manager's handlers and jobs work with besides the Core.
struct ExchangeContext {
  BatchRunner& runner;
  JobWindows& windows;
  ExchangeView& view;
};

// TForm1.SXSkinButton24Click: the consoles hidden, 1200 ms, the manager shown.
void OpenExchangeManager(ExchangeContext& context);
// The manager's creation: the boxes from Main/Iemanager.ini, the description empty, the list read.
void ExchangeManagerCreate(ExchangeView& view);
// Showing: loose entries in MySQL/Exchange removed, the list read, the consoles hidden.
void ExchangeManagerShow(ExchangeContext& context);
// Closing: the selection saved (Timer1 is the window's own).
void ExchangeManagerClose(ExchangeView& view);
// Timer1: the console given back.
void ExchangeManagerTimer1(ExchangeContext& context);

// FileListBox1Click.
void ShowDataFileDescription(ExchangeView& view);
// SXSkinButton2Click and the export job.
void StartExport(Core& core, ExchangeContext& context);
void DB_ExportTimer(Core& core, ExchangeContext& context);
// SXSkinButton3Click, ImportData1Click, FileListBox1DblClick and the import job.
void StartImport(Core& core, ExchangeContext& context);
void DB_ImportTimer(Core& core, ExchangeContext& context);
// SXSkinButton4Click, ModifyDescription1Click.
void ModifyDataFileDescription(ExchangeView& view);
// RenameDataFile1Click.
void RenameDataFile(ExchangeView& view);
// EraseDataFile1Click.
void EraseDataFile(ExchangeView& view);
// AcceptFiles: the dropped files' paths in the order given.
void AcceptDroppedFiles(ExchangeView& view, const QStringList& paths);

// Connects DB_Export and DB_Import, each behind the handler error guard.
void InstallExchangeHandlers(Core& core, ExchangeContext& context);
