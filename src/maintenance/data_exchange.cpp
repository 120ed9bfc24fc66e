/*
 * Exports chosen tables into a data file and imports such a file back, and lets the owner
 * describe, rename, erase and drop in data files. StartExport and StartImport only ask and arm a
 * timer; the timer handlers then do the work, so the manager can close first. An export checks the
 * tables, dumps them, strips the row keys and packs the SQL with a description. An import reads
 * the whole file once before it writes, then inserts row by row and takes its rows out again on
 * failure. ManagerComesBack shows the manager after either job.
 */
#include "maintenance/data_exchange.h"

#include "brain/limited_pattern.h"
#include "brain/pattern_check.h"
#include "core/console_log.h"
#include "core/core.h"
#include "maintenance/batch_runner.h"
#include "maintenance/data_files.h"
#include "maintenance/db_repair.h"
#include "maintenance/exchange_sql.h"
#include "maintenance/exchange_store.h"
#include "maintenance/job_windows.h"
#include "maintenance/maintenance_jobs.h"
#include "maintenance/table_check.h"
#include "platform/codepage1257.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/line_file.h"
#include "platform/program_folder.h"
#include "platform/query_component.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>

#include <exception>
#include <stdexcept>

namespace {

const QString kInputCaption = QStringLiteral("T.E.L.V™");
const QString kFileExists = QStringLiteral("File already exists!");

// Carries the text as UTF-8. TellingBrainFailures catches DbError alone, so an error raised here
// is meant to travel on to the caller's guard.
[[noreturn]] void Fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Asked before a job touches the brain while the bot is connected; true to go on.
bool MayDisconnect(Core& core) {
  // Without a connection nothing is asked and the job may go on.
  return !Seam::Ask(core.seams.ircConnected) || AskJobQuestion(kDisconnectQuestion);
}

void StopBotForJob(Core& core) {
  // Asked again at this point, because the job runs from a timer and the connection may have ended
  // since the owner answered.
  if (Seam::Ask(core.seams.ircConnected)) Seam::Call(core.seams.stopAI);
}

// The manager's view of progress, as a percentage.
DataFiles::Progress ProgressOf(ExchangeView& view) {
  // Holds a reference to the view, so the function must not be kept longer than the view lives.
  return [&view](int percent) { view.showProgress(percent); };
}

// The end of a job: the manager is shown again however the job ends. A job that raised also has
// its please-wait window closed, so the owner is never left without a window.
class ManagerComesBack {
 public:
  // Remembers how many exceptions are in flight at the start; a higher count in the destructor
  // means that this job is being left by an exception.
  ManagerComesBack(ExchangeContext& context, bool hideConsoleFirst)
      : context_(context), hideConsoleFirst_(hideConsoleFirst), exceptions_(std::uncaught_exceptions()) {}
  ~ManagerComesBack() {
    // An exception that left this destructor would end the program, so whatever the windows throw
    // stops here.
    try {
      if (std::uncaught_exceptions() > exceptions_) context_.windows.ClosePleaseWait();
      if (hideConsoleFirst_) context_.windows.HideConsole();
      TimeSource::Hold(1200);
      context_.view.refreshFileList();
      context_.view.showManager();
    } catch (...) {
      // Nothing more can be done for the owner here; the job's own error is what is reported.
    }
  }
  // A copy would run the ending a second time.
  ManagerComesBack(const ManagerComesBack&) = delete;
  ManagerComesBack& operator=(const ManagerComesBack&) = delete;

 private:
  ExchangeContext& context_;
  // True for the import, whose steps leave the console alone; the export hides it within its own
  // steps.
  bool hideConsoleFirst_;
  int exceptions_;
};

// A job's steps, with a failed brain statement told in a box like every other failure of the job:
// the handler guard keeps such a failure quiet when the server has gone, and the owner would be
// left with a job that did nothing and said nothing. The manager comes back as after any failure.
template <class Steps>
void TellingBrainFailures(Core& core, ExchangeContext& context, const QString& failureText, Steps&& steps) {
  // Other errors pass through to ManagerComesBack and the handler guard.
  try {
    steps();
  } catch (const DbError& error) {
    const QString why = QString::fromUtf8(error.what());
    core.log.Add("A.I. > " + failureText + " " + why);
    // Needed here although ManagerComesBack can close the window too: the error has been caught by
    // then, so its destructor sees a job that ended normally.
    context.windows.ClosePleaseWait();
    TimeSource::Hold(1200);
    Dialogs::Message(failureText + "\n" + why);
  }
}

// The file's description lines as text from outside: kept to the system's repertoire.
QStringList ReadDescription(const QString& path) {
  QString error;
  // An unreadable file raises an error, while an empty one gives an empty list.
  const std::optional<QStringList> lines = LineFile::Read(path, &error);
  if (!lines) Fail("Cannot read file \"" + path + "\". " + error);
  QStringList folded;
  for (const QString& line : *lines) folded << FoldToRepertoire(line);
  return folded;
}

void WriteDescription(const QString& path, const QStringList& lines) {
  QString error;
  if (!LineFile::Write(path, lines, &error)) Fail("Cannot write file \"" + path + "\". " + error);
}

// The selected data file's name and the two entries' names.
struct SelectedFile {
  // The entries inside a data file carry the file's own base name: "brain.xpt" holds "brain.sql"
  // and "brain.txt". RenameDataFile has to keep this true, or the entries can no longer be asked
  // for by name.
  QString file;  // "<name>.xpt" as listed
  QString name;
  QString Sql() const { return name + ".sql"; }
  QString Txt() const { return name + ".txt"; }
};

std::optional<SelectedFile> Selected(ExchangeView& view) {
  const QString file = view.selectedDataFile();
  // No selection is no error at this level: the click handlers simply return, while ImportSteps,
  // which needs one, raises.
  if (file.isEmpty()) return std::nullopt;
  return SelectedFile{file, DataFiles::BaseName(file)};
}

// The dump tool's options for the exported rows: no table definitions, every column named.
const QStringList kExportDumpOptions{"--default-character-set=utf8mb3",
                                     "--skip-opt",
                                     "--no-create-info",
                                     "--add-locks",
                                     "--disable-keys",
                                     "--lock-tables",
                                     "--quick",
                                     "--set-charset",
                                     "--skip-comments",
                                     "--skip-triggers",
                                     "--complete-insert"};

// The dump of the tables into the file, through the batch runner's tool run; false when it failed
// (it has then said so).
bool RunExportDump(BatchRunner& runner, const QStringList& tables, const QString& outputFile) {
  // FilterExportLine depends on two of these options. --complete-insert writes the column names it
  // looks for, and --skip-opt turns off multi-row inserts, so each line holds one row and one key
  // to remove.
  ToolRun run = ClientToolRun(QStringLiteral("mariadb-dump"), kExportDumpOptions, tables);
  run.outputFile = outputFile;
  return runner.RunToolAndWait(run).Succeeded();
}

}  // namespace

// --- export items, names and the dump filter --------------------------------------------------

const QList<ExportItem>& ExportItems() {
  // The order is fixed by what is stored and shown elsewhere: the position gives the check box
  // number and the line in the selection file. Inserting an item in the middle would shift both.
  static const QList<ExportItem> items{
      {"Question Responses", {"interface_q"}, "question responses"},
      {"Standard Responses", {"interface_s"}, "standard responses"},
      {"Context Keywords", {"words_context"}, "context keywords"},
      {"Word Synonyms", {"words_relationship"}, "word synonyms"},
      {"Word Corrections", {"words_correction"}, "word corrections"},
      {"Command Synonyms", {"words_cmd_syn"}, "command synonyms"},
      {"Positives", {"words_positive"}, "positives"},
      {"Negatives", {"words_negative"}, "negatives"},
      {"Case Sensitive Words", {"words_cs", "words_css"}, "case sensitive words"},
      {"Event System Msg.", {"system_messages"}, "event system messages"},
  };
  return items;
}

// Items count from 0 and boxes from 1, so item 0 is "CheckBox1".
QString ExportItemBox(int item) { return QStringLiteral("CheckBox%1").arg(item + 1); }

// Turns typed text into a base name, or an empty string when it cannot be one. "my  data:1" first
// becomes "my data:1", then "my data 1", then "my_data_1". Signs are replaced after runs of blanks
// were shortened, so "a: b" ends as "a__b". More than 25 characters are refused, not cut.
QString ApplyDataFileNameRule(const QString& typed) {
  QString name = ReplaceAll(ReplaceAll(typed, "   ", " "), "  ", " ");
  for (const QChar sign : {QChar('|'), QChar('/'), QChar('\\'), QChar(':'), QChar('*'), QChar('"')})
    name.replace(sign, ' ');
  // Text that comes down to one blank, such as "*", counts as no name; otherwise it would become
  // "_".
  if (name == " ") return {};
  name.replace(' ', '_');
  if (name.isEmpty() || name.size() > 25) return {};
  return name;
}

QStringList ExportTableList(const QList<bool>& ticked) {
  QStringList tables;
  for (int i = 0; i < ExportItems().size(); ++i) {
    // A list shorter than the items counts as not ticked for the rest. One item can add two
    // tables, as the case sensitive words do.
    if (ticked.value(i)) tables += ExportItems()[i].tables;
  }
  return tables;
}

QString ExportDescriptionList(const QList<bool>& ticked) {
  QStringList words;
  for (int i = 0; i < ExportItems().size(); ++i) {
    // Each entry keeps its comma: positives and negatives give "positives, negatives,".
    // DefaultExportDescription relies on the last one being there.
    if (ticked.value(i)) words << ExportItems()[i].words + ",";
  }
  return words.join(' ');
}

QString DefaultExportDescription(const QList<bool>& ticked) {
  QString list = ExportDescriptionList(ticked);
  // Takes off the final comma, so the example above reads: Contains: "positives, negatives". With
  // nothing ticked the list is empty and stays so.
  list.chop(1);
  return "Contains: \"" + list + "\".";
}

// Removes the row key from one line of the dump, so that imported rows get new keys instead of
// clashing with those present. "INSERT INTO `t` (`index`, `a`) VALUES (7,'x');" becomes "INSERT
// INTO `t` (`a`) VALUES ('x');". No value means the line is to be dropped, which happens to lines
// with the exchange marker. Lines without a values part go through this step unchanged.
std::optional<QString> FilterExportLine(const QString& line) {
  if (line.contains(kExchangeMarker, Qt::CaseInsensitive)) return std::nullopt;
  QString out = ReplaceAll(line, "INSERT  IGNORE", "INSERT IGNORE", Qt::CaseInsensitive);
  out = ReplaceAll(out, "` (`index`, ", "` (");
  static const QString valuesMark = QStringLiteral("`) VALUES (");
  const int at = out.indexOf(valuesMark, 0, Qt::CaseInsensitive);
  if (at >= 0) {
    const int kept = at + int(valuesMark.size());
    // The key is a plain number and stands first, so the first comma after the bracket ends it.
    // This works only for tables whose first column is `index`.
    const int comma = out.indexOf(',', kept);
    if (comma >= 0) out.remove(kept, comma + 1 - kept);
  }
  return out;
}

void FilterExportDump(const QString& dumpFile, const QString& sqlFile) {
  QFile in(dumpFile);
  if (!in.open(QIODevice::ReadOnly)) Fail("Cannot read file \"" + dumpFile + "\". " + in.errorString());
  QFile out(sqlFile);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    Fail("Cannot write file \"" + sqlFile + "\". " + out.errorString());
  // Works line by line, so the dump is not held in memory as a whole.
  while (!in.atEnd()) {
    QByteArray bytes = in.readLine();
    // An empty line still brings its line break, so no bytes at all before the end points to a
    // read error.
    if (bytes.isEmpty() && in.error() != QFileDevice::NoError) Fail("Cannot read file \"" + dumpFile + "\". " + in.errorString());
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    const std::optional<QString> kept = FilterExportLine(QString::fromUtf8(bytes));
    if (!kept) continue;
    // Line endings of either kind were cut off above, and each kept line is written with a single
    // "\n".
    const QByteArray line = kept->toUtf8() + '\n';
    if (out.write(line) != line.size()) Fail("Cannot write file \"" + sqlFile + "\". " + out.errorString());
  }
  // Writes are buffered, so a full disk may show up only here; closing the file unchecked would
  // lose that error and leave a short file to be packed.
  if (!out.flush()) Fail("Cannot write file \"" + sqlFile + "\". " + out.errorString());
}

// --- the selection file -----------------------------------------------------------------------

QList<std::optional<bool>> ReadExchangeSelection() {
  // Starts with no value for each item. Items stay so when the file cannot be read, is too short
  // or has a line other than "1" or "0", and the manager then leaves that box as it is.
  QList<std::optional<bool>> selection(kExportItemCount);
  const std::optional<QStringList> lines = LineFile::Read(Paths::IemanagerIni());
  if (!lines) return selection;
  for (int i = 0; i < kExportItemCount && i < lines->size(); ++i) {
    if (lines->at(i) == "1") selection[i] = true;
    if (lines->at(i) == "0") selection[i] = false;
  }
  return selection;
}

bool SaveExchangeSelection(const QList<bool>& ticked) {
  QStringList lines;
  // Writes a fixed number of lines, so each item keeps its line even when the list passed in is
  // shorter.
  for (int i = 0; i < kExportItemCount; ++i) lines << (ticked.value(i) ? "1" : "0");
  return LineFile::Write(Paths::IemanagerIni(), lines);
}

// --- the import -------------------------------------------------------------------------------

namespace {

// Room a row's statement takes besides its values: the statement's own text and the packet's.
constexpr qint64 kRowStatementRoom = 4096;

// Estimates a row's statement in bytes, because the server's limit is in bytes and not characters:
// the values "abc" and "ā" count 3 and 2, which makes 4101 with the fixed room.
qint64 RowBytes(const ExchangeSql::Row& row) {
  qint64 bytes = kRowStatementRoom;
  for (const QString& value : row.values) bytes += value.toUtf8().size();
  return bytes;
}

// Takes out what a failed import put in, on a connection of its own: the one the import used may be
// the very thing that failed. When that fails too and the brain's link explains it (its server had
// gone and is back), it is tried once more.
void UndoImport(MySQL& used, const QHash<const ExchangeTable*, qint64>& highest) {
  const QString name = QStringLiteral("exchange_undo");
  const auto undo = [&] {
    // Local to the function, so its handle on the connection is gone before the connection is
    // removed or cloned again; Qt expects a connection to be out of use when it is removed.
    MySQL fresh;
    fresh.SetDatabase(QSqlDatabase::cloneDatabase(used.Database(), name));
    // Keys grow, so a highest key of 120 before the import means that rows from 121 up are taken
    // out. Rows another writer added meanwhile would go too, which is one reason ImportSteps stops
    // the bot first.
    for (auto it = highest.begin(); it != highest.end(); ++it) RemoveExchangeRowsAbove(fresh, *it.key(), it.value());
  };
  // Declared after the function and outside it, so the connection's name is given back once,
  // whether the first try, the second or neither worked.
  struct Removal {
    QString name;
    ~Removal() { QSqlDatabase::removeDatabase(name); }
  } removal{name};
  try {
    undo();
  } catch (const DbError&) {
    if (!Platform::BrainLinkExplainsFailure()) throw;
    undo();
  }
}

}  // namespace

// Reads the file twice with the same reader: the first pass checks and counts, the second writes.
// Failures from the writing pass come back in the result, while a database error before it, such
// as from reading the packet limit, is thrown. On success the result's kind is left as it began,
// and the counts tell inserted, present and skipped rows apart.
ImportResult ImportDataRows(MySQL& db, ConsoleLog& log, const QString& sqlFile, const QString& dataFileName,
                            const std::function<void(int)>& progress) {
  ImportResult result;
  // First every line is read and nothing is written: a file is taken whole or not at all. A line, or
  // a row, longer than the server takes would fail half way: the file is refused at once.
  const qint64 packet = ServerPacketLimit(db);
  QHash<const ExchangeTable*, qint64> highest;
  qint64 total = 0;
  int tooLongRow = 0;
  auto refusal = ExchangeSql::ReadRows(
      sqlFile,
      [&](const ExchangeSql::Row& row) {
        // Only notes that the table occurs in the file; the 0 is replaced by the real highest key
        // once the whole file has been accepted.
        highest.insert(row.table, 0);
        ++total;
        // Keeps the first such line, and reading goes on so that a refusal by the reader itself
        // can still be found.
        if (tooLongRow == 0 && RowBytes(row) > packet) tooLongRow = row.line;
      },
      packet);
  // The reader's own refusal takes precedence over a row that is too long.
  if (!refusal && tooLongRow > 0) refusal = ExchangeSql::Refusal{tooLongRow, {}, true};
  if (refusal) {
    result.kind = ImportResult::Kind::Rejected;
    if (refusal->line == 0) {
      result.message = QStringLiteral("Data file \"%1\" rejected, because it cannot be read: %2. Nothing was imported.")
                           .arg(dataFileName, refusal->reason);
    } else if (refusal->tooLong) {
      result.message = QStringLiteral("Data file \"%1\" rejected, because line %2 is longer than the database "
                                      "server takes (%3 bytes). Nothing was imported.")
                           .arg(dataFileName)
                           .arg(refusal->line)
                           .arg(packet);
    } else {
      result.message = QStringLiteral("Data file \"%1\" rejected, because line %2 is not a row of the exported "
                                      "tables: %3. Nothing was imported.")
                           .arg(dataFileName)
                           .arg(refusal->line)
                           .arg(refusal->reason);
    }
    return result;
  }
  // The rows the brain held before: the ones a row may repeat, and the ones a failure keeps.
  for (auto it = highest.begin(); it != highest.end(); ++it) it.value() = HighestExchangeIndex(db, *it.key());

  QSqlDatabase connection = db.Database();
  connection.transaction();
  qint64 done = 0;
  // Starts below any percentage, so that 0 is reported too.
  int shown = -1;
  try {
    const auto again = ExchangeSql::ReadRows(
        sqlFile,
        [&](const ExchangeSql::Row& row) {
          // The view is told only when the whole percentage changes: of 300 rows, the first two
          // give 0 and the third gives 1. The product is formed in 64 bits before it is narrowed.
          const int percent = int(++done * 100 / total);
          if (progress && percent != shown) progress(shown = percent);
          for (int i = 0; i < row.columns.size(); ++i) {
            // Other columns may hold any text; only those the engine matches as patterns are
            // tested.
            if (!row.table->patternColumns.contains(row.columns[i])) continue;
            const QString& pattern = row.values[i];
            QString why;
            // The server's verdict comes first; the cost is looked at only for a pattern the
            // server accepts. When both tests pass, the last branch goes on to the next column, so
            // the lines below are reached only with a reason to skip.
            if (!IsServerPattern(db, pattern))
              why = QStringLiteral("is not a valid pattern");
            else if (!IsAffordablePattern(pattern))
              why = QStringLiteral("takes too long to match");
            else
              continue;
            log.Add(QStringLiteral("A.I. > Data import skipped a row of %1 (line %2): \"%3\" %4.")
                        .arg(row.table->name)
                        .arg(row.line)
                        .arg(pattern, why));
            ++result.skipped;
            // One bad pattern drops the whole row but not the import. The return leaves the row
            // function, and reading continues with the next row.
            return;
          }
          // The bound is the highest key from before the import, so rows put in by this run are
          // not what a later row is compared with.
          if (ExchangeRowExists(db, *row.table, row.columns, row.values, highest.value(row.table))) {
            ++result.present;
            return;
          }
          InsertExchangeRow(db, *row.table, row.columns, row.values);
          ++result.inserted;
        },
        packet);
    // The first pass accepted the file, so a refusal now means its content is different. Throwing
    // sends this, like a failed commit, through the removal of the rows already inserted.
    if (again) throw DbError(QStringLiteral("%1 changed while it was imported").arg(sqlFile).toStdString());
    if (!connection.commit()) throw DbError(connection.lastError().text().toStdString());
  } catch (const std::exception& error) {
    // The brain's tables do not roll back: the rows put in are taken out by their keys.
    connection.rollback();
    result.kind = ImportResult::Kind::Failed;
    result.message = QString::fromUtf8(error.what());
    // A failing removal is added to the message instead of being thrown, so the first error is
    // still the one reported.
    try {
      UndoImport(db, highest);
    } catch (const std::exception& undo) {
      result.message += "; the rows put in so far could not be taken out: " + QString::fromUtf8(undo.what());
    }
  }
  return result;
}

// --- the manager ------------------------------------------------------------------------------

void OpenExchangeManager(ExchangeContext& context) {
  context.windows.HideConsole();
  // Time for the console to disappear before the manager is shown.
  TimeSource::Hold(1200);
  context.view.showManager();
}

void ExchangeManagerCreate(ExchangeView& view) {
  view.setDescription({});
  view.refreshFileList();
  const QList<std::optional<bool>> selection = ReadExchangeSelection();
  for (int i = 0; i < selection.size(); ++i) {
    // Only boxes with a stored value are set; the others keep the state they were created with.
    if (selection[i]) view.setTicked(i, *selection[i]);
  }
}

void ExchangeManagerShow(ExchangeContext& context) {
  // Clears loose entries an interrupted job may have left. The data files themselves end in ".xpt"
  // and stay, but nothing lasting may be kept in this folder under these two endings.
  DataFiles::DeleteFilesByMask(Paths::ExchangeDir(), "*.sql");
  DataFiles::DeleteFilesByMask(Paths::ExchangeDir(), "*.txt");
  context.view.refreshFileList();
  context.windows.HideConsole();
}

void ExchangeManagerClose(ExchangeView& view) {
  // Raises when the selection cannot be saved, so the caller has to expect an exception while
  // closing.
  if (!SaveExchangeSelection(view.tickedItems())) Fail("Cannot write file \"" + Paths::IemanagerIni() + "\".");
}

// Brings the console back after the manager was closed by hand; both jobs switch this timer off,
// because the console is to stay away while they run.
void ExchangeManagerTimer1(ExchangeContext& context) { context.windows.RestoreConsole(); }

void ShowDataFileDescription(ExchangeView& view) {
  const std::optional<SelectedFile> selected = Selected(view);
  if (!selected) return;
  // A file that cannot be read shows no description, not the one clicked before.
  view.setDescription({});
  DataFiles::WorkFolder work;
  // Extract returns the paths in the order asked for, so index 0 is the SQL entry and index 1 the
  // description.
  const QStringList loose = DataFiles::Extract(DataFiles::PathOf(selected->file), {selected->Sql(), selected->Txt()},
                                               work.Path(), ProgressOf(view));
  view.setDescription(ReadDescription(loose[1]));
  DataFiles::DeleteLooseFile(loose[0]);
  DataFiles::DeleteLooseFile(loose[1]);
}

void StartExport(Core& core, ExchangeContext& context) {
  // The questions come before any change: each return up to closeManager leaves the manager open
  // and the bot connected.
  if (!context.view.tickedItems().contains(true)) {
    Dialogs::Message(QStringLiteral("Please, select at least one item to export!"));
    return;
  }
  if (!AskJobQuestion(QStringLiteral("Do you want to export selected items from the T.E.L.V™ database now? "
                                       "It can take some time to complete!")))
    return;
  if (!MayDisconnect(core)) return;
  context.view.closeManager();
  context.view.setTimer1(false);
  // The job starts from the timer after this click has been handled, which lets the manager's
  // window close first.
  core.timers.DB_Export.start();
}

namespace {

void ExportSteps(Core& core, ExchangeContext& context) {
  QString typed;
  // A cancelled box is treated as an empty name. An empty, refused or already used name all meet
  // at the cancel message below, before any window is hidden or the bot stopped.
  if (!Dialogs::Input(kInputCaption, QStringLiteral("Enter new data filename:"), typed)) typed.clear();
  QString name = ApplyDataFileNameRule(typed);
  if (!name.isEmpty() && QFileInfo::exists(DataFiles::PathOf(name + ".xpt"))) {
    Dialogs::Message(kFileExists);
    name.clear();
  }
  if (name.isEmpty()) {
    Dialogs::Message(QStringLiteral("Data export canceled."));
    return;
  }

  const QList<bool> ticked = context.view.tickedItems();
  // The owner's own text is kept; the list of ticked items is filled in only when the box is
  // empty.
  if (context.view.descriptionLines().isEmpty())
    context.view.setDescription({DefaultExportDescription(ticked)});

  BatchTexts& texts = context.runner.Texts();
  texts.StatusText = QStringLiteral("checking database..");
  context.windows.HideConsole();
  TimeSource::Hold(1100);
  context.windows.ShowPleaseWait();
  StopBotForJob(core);

  // A check that failed has said so and closed the please-wait window; the export ends there.
  if (!CheckAndRepairDatabase(context.runner, core.db, core.log)) return;
  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("exporting database.."));

  texts.FailureText = QStringLiteral("Export error!");
  texts.SuccessText = QStringLiteral("Data export success.");
  // The runner then leaves the please-wait window open after a good dump, because filtering and
  // packing are still to come. A failed dump is still told at once.
  texts.ShowSuccess = 0;
  texts.ShowFailure = 1;
  DataFiles::WorkFolder work;
  // Differs from the final "<name>.sql", as the filter reads the one while it writes the other.
  const QString dump = work.File(name + "_TMP.sql");
  // A dump that failed has said "Export error!": no data file is made of it.
  if (!RunExportDump(context.runner, ExportTableList(ticked), dump)) return;

  const QString sql = work.File(name + ".sql");
  const QString txt = work.File(name + ".txt");
  FilterExportDump(dump, sql);
  QFile::remove(dump);
  WriteDescription(txt, context.view.descriptionLines());
  // The false asks for a new file, not a replacement: the name was found to be free above. The two
  // entries take the data file's base name, which SelectedFile later counts on.
  DataFiles::Pack(DataFiles::PathOf(name + ".xpt"), {sql, txt}, false, ProgressOf(context.view));
  TimeSource::Hold(1000);
  DataFiles::DeleteLooseFile(sql);
  DataFiles::DeleteLooseFile(txt);
  TimeSource::Hold(1000);
  context.windows.ClosePleaseWait();
  TimeSource::Hold(1200);
  Dialogs::Message(QStringLiteral("Data export complete."));
}

}  // namespace

void DB_ExportTimer(Core& core, ExchangeContext& context) {
  core.timers.DB_Export.stop();
  // Created before the steps, so its destructor runs after them, and also after the error box of
  // TellingBrainFailures.
  ManagerComesBack back(context, false);
  TellingBrainFailures(core, context, QStringLiteral("Export error!"), [&] { ExportSteps(core, context); });
}

void StartImport(Core& core, ExchangeContext& context) {
  const std::optional<SelectedFile> selected = Selected(context.view);
  if (!selected) return;
  if (!AskJobQuestion("Do you want to import data into T.E.L.V™ database from the selected data file \"" +
                        selected->name + "\" now? Sometimes it can take a long time to complete!"))
    return;
  if (!MayDisconnect(core)) return;
  context.view.closeManager();
  context.view.setTimer1(false);
  // Set before the timer starts, because ImportSteps opens the please-wait window as its first
  // step and sets no text of its own.
  context.runner.Texts().StatusText = QStringLiteral("importing data..");
  core.timers.DB_Import.start();
}

namespace {

void ImportSteps(Core& core, ExchangeContext& context) {
  context.windows.ShowPleaseWait();
  // Read again instead of being handed over from StartImport. A selection lost in between is an
  // error here, since the owner has already agreed to the import.
  const std::optional<SelectedFile> selected = Selected(context.view);
  if (!selected) Fail(QStringLiteral("No data file is selected."));

  DataFiles::WorkFolder work;
  // Unpacked before the bot is stopped, so a data file that fails at this step does not cost the
  // connection. The description entry is not needed and stays packed.
  const QString sql =
      DataFiles::Extract(DataFiles::PathOf(selected->file), {selected->Sql()}, work.Path(), ProgressOf(context.view))
          .first();
  StopBotForJob(core);

  BatchTexts& texts = context.runner.Texts();
  texts.FailureText = QStringLiteral("Import error!");
  texts.SuccessText = QStringLiteral("Data import success.");
  // Keeps the please-wait window open through the repair further down; the closing message comes
  // from this function.
  texts.ShowSuccess = 0;
  texts.ShowFailure = 1;
  const ImportResult result = ImportDataRows(core.db, core.log, sql, selected->file, ProgressOf(context.view));
  if (result.kind != ImportResult::Kind::Imported) {
    if (result.kind == ImportResult::Kind::Failed) core.log.Add("A.I. > Data import failed: " + result.message);
    context.windows.ClosePleaseWait();
    TimeSource::Hold(1200);
    // A rejected file is explained in full, because the owner can act on the named line. For a
    // failure the box shows the short text and the reason goes to the log.
    Dialogs::Message(result.kind == ImportResult::Kind::Rejected ? result.message : texts.FailureText);
    return;
  }

  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("removing duplicates.."));
  // Goes through all exchange tables, not just those in this file.
  for (const ExchangeTable& table : ExchangeTables()) {
    DeleteExchangeMarkerRows(core.db, table);
    TimeSource::Hold(300);
  }
  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("removing temporary files.."));
  DataFiles::DeleteLooseFile(sql);
  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("checking database.."));
  // Comes after the inserts and the deletions, so the check covers the tables as the import leaves
  // them.
  RepairDatabase(context.runner);
  RepairTables(core.db, core.log);
  context.windows.ClosePleaseWait();
  TimeSource::Hold(1200);
  Dialogs::Message(QStringLiteral("Data import complete."));
}

}  // namespace

void DB_ImportTimer(Core& core, ExchangeContext& context) {
  core.timers.DB_Import.stop();
  // The true has the console hidden before the manager returns, as the import steps do not hide
  // it.
  ManagerComesBack back(context, true);
  TellingBrainFailures(core, context, QStringLiteral("Import error!"), [&] { ImportSteps(core, context); });
}

void ModifyDataFileDescription(ExchangeView& view) {
  const std::optional<SelectedFile> selected = Selected(view);
  if (!selected) return;
  if (!AskJobQuestion("Do you want to modify description for selected data file \"" + selected->file + "\"?")) return;
  DataFiles::WorkFolder work;
  const QStringList loose = DataFiles::Extract(DataFiles::PathOf(selected->file), {selected->Sql(), selected->Txt()},
                                               work.Path(), ProgressOf(view));
  // Overwrites the unpacked description only; the SQL entry is packed again as it came out.
  WriteDescription(loose[1], view.descriptionLines());
  // The new file takes the old one's place only when it is whole.
  DataFiles::Pack(DataFiles::PathOf(selected->file), loose, true, ProgressOf(view));
  DataFiles::DeleteLooseFile(loose[0]);
  DataFiles::DeleteLooseFile(loose[1]);
  view.refreshFileList();
  Dialogs::Message(QStringLiteral("Data file description modified."));
}

void RenameDataFile(ExchangeView& view) {
  const std::optional<SelectedFile> selected = Selected(view);
  if (!selected) return;
  QString typed = selected->name;
  if (!Dialogs::Input(kInputCaption, QStringLiteral("Enter new filename:"), typed)) typed = selected->name;
  const QString name = ApplyDataFileNameRule(typed);
  if (name.isEmpty()) return;
  const QString file = name + ".xpt";
  // An unchanged name means the data file is packed over itself: the name test is skipped, Pack is
  // told to replace, and the old file must not be deleted afterwards.
  const bool samePlace = file == selected->file;
  // Another data file of the new name is never replaced: refused before either file is touched.
  if (!samePlace && QFileInfo::exists(DataFiles::PathOf(file))) {
    Dialogs::Message(kFileExists);
    return;
  }

  DataFiles::WorkFolder work;
  const QStringList loose = DataFiles::Extract(DataFiles::PathOf(selected->file), {selected->Sql(), selected->Txt()},
                                               work.Path(), ProgressOf(view));
  // The entries are renamed along with the file, since they are later looked up by the file's base
  // name.
  const QStringList renamed{work.File(name + ".sql"), work.File(name + ".txt")};
  for (int i = 0; i < 2; ++i) {
    if (loose[i] != renamed[i] && !QFile::rename(loose[i], renamed[i]))
      Fail("Cannot rename file \"" + loose[i] + "\" to \"" + renamed[i] + "\".");
  }
  DataFiles::Pack(DataFiles::PathOf(file), renamed, samePlace, ProgressOf(view));
  // Deleted only after the new data file was packed, so an error before this point leaves the old
  // one in place.
  if (!samePlace) DataFiles::DeleteLooseFile(DataFiles::PathOf(selected->file));
  DataFiles::DeleteLooseFile(renamed[0]);
  DataFiles::DeleteLooseFile(renamed[1]);
  view.refreshFileList();
  Dialogs::Message(QStringLiteral("Data file renamed."));
}

void EraseDataFile(ExchangeView& view) {
  const std::optional<SelectedFile> selected = Selected(view);
  if (!selected) return;
  if (!AskJobQuestion("Do you want to erase selected data file \"" + selected->file + "\"?")) return;
  const bool erased = DataFiles::DeleteLooseFile(DataFiles::PathOf(selected->file));
  view.setDescription({});
  // Also after a failed deletion, so the list shows what is really in the folder.
  view.refreshFileList();
  if (erased) Dialogs::Message(QStringLiteral("Data file erased."));
}

void AcceptDroppedFiles(ExchangeView& view, const QStringList& paths) {
  struct RefreshAfter {
    ExchangeView& view;
    // Runs also when a copy raises half way, so files taken in before that appear in the list.
    // Errors of the refresh are held back, since none may leave a destructor.
    ~RefreshAfter() {
      try {
        view.refreshFileList();
      } catch (...) {
      }
    }
  } refresh{view};
  for (const QString& path : paths) {
    const QString fileName = path.section('/', -1);
    // Only the last four characters count, in any case: "/home/a/Brain.Xpt" is accepted. A
    // rejected file gets its own message and the remaining ones are still looked at.
    if (fileName.right(4).toUpper() == ".XPT") {
      DataFiles::CopyIn(path);
    } else {
      Dialogs::Message("File: \"" + fileName + "\" rejected, because it is an invalid T.E.L.V™ data file.");
    }
  }
}

void InstallExchangeHandlers(Core& core, ExchangeContext& context) {
  ConsoleTimers& timers = core.timers;
  timers.DB_Export.setInterval(TimeSource::Ms(100));
  timers.DB_Import.setInterval(TimeSource::Ms(1200));
  // Each start gives one run, so a job that takes longer than the interval is not started again by
  // its own timer.
  timers.DB_Export.setSingleShot(true);
  timers.DB_Import.setSingleShot(true);
  // Both handlers keep references to core and context, which must live as long as the timers can
  // fire. The guard is the last stop for errors the job itself does not tell, such as an
  // unwritable file.
  QObject::connect(&timers.DB_Export, &QTimer::timeout, [&core, &context] {
    Platform::Guarded("DB_ExportTimer", [&] { DB_ExportTimer(core, context); });
  });
  QObject::connect(&timers.DB_Import, &QTimer::timeout, [&core, &context] {
    Platform::Guarded("DB_ImportTimer", [&] { DB_ImportTimer(core, context); });
  });
}
