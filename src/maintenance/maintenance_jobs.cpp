#include "maintenance/maintenance_jobs.h"

#include "core/core.h"
#include "irc/irc_connection.h"
#include "maintenance/backup_files.h"
#include "maintenance/batch_runner.h"
#include "maintenance/db_repair.h"
#include "maintenance/dump_renumber.h"
#include "maintenance/job_windows.h"
#include "maintenance/rebuild_store.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

#include <QFile>
#include <QSaveFile>

#include <optional>
#include <stdexcept>

namespace {

// The runner's texts for one tool run.
struct ToolTexts {
  QString failure;
  QString success;
  int showSuccess = 0;
  int showFailure = 1;
};

const ToolTexts kBackupTexts{"Backup error!", "Backup success.", 1, 1};
const ToolTexts kRestoreTexts{"Restore error!", kRestoreSuccessText, 1, 1};
// The restore says how its load went once the tables it put at stake are settled.
const ToolTexts kRestoreLoadTexts{kRestoreTexts.failure, kRestoreTexts.success, 0, 0};
const ToolTexts kRebuildDumpTexts{"Backup error!", {}, 0, 1};
// The rebuild tells of a failed load itself, once the copies are back in place.
const ToolTexts kRebuildLoadTexts{"Restore error!", {}, 0, 0};

// The rebuild's dump: one row per line, every column named, rows in `index` order, so the
// renumbering keeps each table's order.
const QStringList kRebuildDumpOptions{"--skip-opt",     "--add-drop-table", "--add-locks",
                                      "--create-options", "--disable-keys", "--complete-insert",
                                      "--lock-tables",  "--quick",          "--set-charset",
                                      "--order-by-primary"};

void SetRunnerTexts(MaintenanceContext& context, const ToolTexts& texts) {
  BatchTexts& batch = context.runner.Texts();
  batch.FailureText = texts.failure;
  batch.SuccessText = texts.success;
  batch.ShowSuccess = texts.showSuccess;
  batch.ShowFailure = texts.showFailure;
}

bool RunTool(MaintenanceContext& context, const ToolRun& run, const ToolTexts& texts) {
  SetRunnerTexts(context, texts);
  return context.runner.RunToolAndWait(run).Succeeded();
}

void RefreshBackupList(MaintenanceContext& context) {
  if (context.box.refresh) context.box.refresh();
}

// A failed check has told the owner, and the job ends there.
bool CheckAndRepair(Core& core, MaintenanceContext& context) {
  return CheckAndRepairDatabase(context.runner, core.db, core.log);
}

void RemoveFile(const QString& path) { QFile::remove(path); }

// A reload (rebuild or restore) that never finished (the program or the server ended on the way)
// left copies: while its mark is there the load was under way and the copies hold the tables as
// they were, so they go back; without it they are a copy half made or one no longer needed. The
// mark names the job that wrote it.
void SettleUnfinishedReload(Core& core) {
  const QStringList left = TablesWithKeptCopies(core.db);
  QFile mark(Paths::RebuildMarkFile());
  if (mark.open(QIODevice::ReadOnly) && !left.isEmpty()) {
    const bool restore = mark.readAll().startsWith("restore");
    PutTableCopiesBack(core.db, left);
    core.log.Add(QStringLiteral("A.I. > An unfinished %1 was undone: ")
                     .arg(restore ? QStringLiteral("restore") : QStringLiteral("index rebuild")) +
                 left.join(", ") + ".");
  } else {
    DropTableCopies(core.db, left);
  }
  mark.close();
  RemoveFile(Paths::RebuildMarkFile());
}

void MarkReloadUnderWay(const QByteArray& job) {
  QSaveFile mark(Paths::RebuildMarkFile());
  if (!mark.open(QIODevice::WriteOnly) || mark.write(job + " under way\n") < 0 || !mark.commit())
    throw std::runtime_error("Cannot write file \"" + Paths::RebuildMarkFile().toStdString() + "\".");
}

// The brain as it was before a load that drops and creates its tables: a copy of every table, kept
// from before the load starts until the job knows how the load went.
class KeptBrain {
 public:
  KeptBrain(Core& core, const QByteArray& job) : core_(core), tables_(ExistingBrainTables(core.db)) {
    try {
      KeepTableCopies(core.db, tables_);
      MarkReloadUnderWay(job);
    } catch (...) {
      // Copies half made are no net: they go, and the load does not start.
      try {
        DropTableCopies(core.db, tables_);
      } catch (...) {
      }
      throw;
    }
  }
  KeptBrain(const KeptBrain&) = delete;
  KeptBrain& operator=(const KeptBrain&) = delete;

  const QStringList& Tables() const { return tables_; }

  // Every table takes back its place as it was; a table the load made where none was goes.
  void PutBack() {
    QStringList made = ExistingBrainTables(core_.db);
    for (const QString& table : tables_) made.removeAll(table);
    DropBrainTables(core_.db, made);
    PutTableCopiesBack(core_.db, tables_);
    RemoveFile(Paths::RebuildMarkFile());
  }
  // The load went as it should: the copies are no longer needed.
  void Release() {
    RemoveFile(Paths::RebuildMarkFile());
    DropTableCopies(core_.db, tables_);
  }

 private:
  Core& core_;
  QStringList tables_;
};

bool RepairJob(Core& core, MaintenanceContext& context) {
  if (!CheckAndRepair(core, context)) return false;
  context.windows.ClosePleaseWait();
  TimeSource::Hold(1200);
  Dialogs::Message(QStringLiteral("Database checked and repaired."));
  TimeSource::Hold(1000);
  return true;
}

bool QuickBackupJob(Core& core, MaintenanceContext& context) {
  const QString file = Paths::QuickBackupFile(TimeSource::Now());
  if (!CheckAndRepair(core, context)) return false;
  // A backup never holds the copies of a reload left unfinished: restored, they would stand for
  // the tables a failed restore puts back.
  SettleUnfinishedReload(core);
  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("backuping database.."));
  TimeSource::Hold(1200);
  const bool saved = RunTool(context, QuickBackupRun(file), kBackupTexts);
  RefreshBackupList(context);
  return saved;
}

// Every reloaded table holds the rows of its copy, in the same order, numbered from 1.
bool ReloadedAsKept(Core& core, const QStringList& tables) {
  for (const QString& table : tables) {
    const TableContent kept = ReadKeptCopyContent(core.db, table);
    const TableContent reloaded = ReadTableContent(core.db, table);
    if (reloaded.rows != kept.rows || reloaded.digest != kept.digest || !reloaded.numberedFromOne) {
      core.log.Add("A.I. > Table " + table + " was not reloaded as it was.");
      return false;
    }
  }
  return true;
}

bool RebuildJob(Core& core, MaintenanceContext& context) {
  if (!CheckAndRepair(core, context)) return false;
  SettleUnfinishedReload(core);
  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("exporting database.."));
  TimeSource::Hold(1000);
  if (!RunTool(context, RebuildDumpRun(), kRebuildDumpTexts)) return false;
  RefreshBackupList(context);
  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("rebuilding indexes.."));

  QString error;
  const bool renumbered = RenumberDump(Paths::RebuildDumpFile(), Paths::RebuildFile(), &error);
  RemoveFile(Paths::RebuildDumpFile());
  if (!renumbered) throw std::runtime_error(error.toStdString());
  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("restoring database.."));

  // The load drops and creates every table: until each is back as it was, its copy is kept.
  KeptBrain kept(core, "rebuild");
  const bool loaded = RunTool(context, RestoreRun(Paths::RebuildFile()), kRebuildLoadTexts);
  RemoveFile(Paths::RebuildFile());
  if (!loaded || !ReloadedAsKept(core, kept.Tables())) {
    kept.PutBack();
    context.windows.ClosePleaseWait();
    TimeSource::Hold(1200);
    Dialogs::Message(kRebuildLoadTexts.failure);
    return false;
  }
  kept.Release();

  TimeSource::Hold(1000);
  context.runner.ShowStatus(QStringLiteral("checking database.."));
  if (!CheckAndRepair(core, context)) return false;
  context.windows.ClosePleaseWait();
  TimeSource::Hold(1200);
  Dialogs::Message(QStringLiteral("Database index rebuild complete."));
  TimeSource::Hold(1200);
  return true;
}

void TellRestoreFailed(Core& core, MaintenanceContext& context, const QString& text, const QString& why) {
  if (!why.isEmpty()) core.log.Add("A.I. > Restore: " + why);
  context.windows.ClosePleaseWait();
  TimeSource::Hold(1200);
  Dialogs::Message(text);
}

// The backup's load drops each table before its rows go in, so a load that stops half-way would
// leave tables empty: the brain is kept until the load has run to its end, and put back otherwise.
void RestoreKeepingTheBrain(Core& core, MaintenanceContext& context, const QString& path) {
  std::optional<KeptBrain> kept;
  try {
    SettleUnfinishedReload(core);
    kept.emplace(core, "restore");
  } catch (const std::exception& error) {
    TellRestoreFailed(core, context, kRestoreKeptText, QString::fromUtf8(error.what()));
    return;
  }
  SetRunnerTexts(context, kRestoreLoadTexts);
  const BatchOutcome outcome = context.runner.RunToolAndWait(RestoreRun(path));
  SetRunnerTexts(context, kRestoreTexts);
  if (outcome.Succeeded()) {
    kept->Release();
    context.runner.Report(outcome);
    return;
  }
  try {
    kept->PutBack();
  } catch (const std::exception& error) {
    // The mark stays: the next restore, rebuild or backup puts the tables back.
    TellRestoreFailed(core, context, kRestoreNotPutBackText, QString::fromUtf8(error.what()));
    return;
  }
  // Cut short because the program is ending: the brain is back, and nobody is left to tell.
  if (outcome.started && !outcome.finished) return;
  TellRestoreFailed(core, context, kRestoreKeptText, {});
}

// One job of the page: its button, the question asked first, the please-wait window's first
// status and its own steps under that window (none for the restore, which the box goes on with).
struct MaintenanceJob {
  const char* button;
  QString question;
  QString status;
  bool (*steps)(Core&, MaintenanceContext&);
};

const MaintenanceJob kJobs[] = {
    {"SXSkinButton17",
     "Do you want to check and repair database now? It can take some time to complete!",
     "repairing database..", RepairJob},
    {"SXSkinButton20",
     "Do you want to create a quick backup of entire T.E.L.V™ database now? It can take some time "
     "to complete!",
     "checking database..", QuickBackupJob},
    {"SXSkinButton21", {}, "restoring database..", nullptr},
    {"SXSkinButton25",
     "Do you want to rebuild indexes of the entire T.E.L.V™ database now? Sometimes it can take a "
     "long time to complete!",
     "checking database..", RebuildJob},
};

const MaintenanceJob* FindJob(const QString& button) {
  for (const MaintenanceJob& job : kJobs)
    if (button == QLatin1String(job.button)) return &job;
  return nullptr;
}

}  // namespace

QStringList MaintenanceButtons() {
  QStringList names;
  for (const MaintenanceJob& job : kJobs) names << QString::fromLatin1(job.button);
  return names;
}

void RunMaintenanceJob(Core& core, MaintenanceContext& context, const QString& button) {
  const MaintenanceJob* job = FindJob(button);
  if (!job) return;
  if (job->steps) {
    if (!AskJobQuestion(job->question)) return;
    if (core.IrcConnected() && !AskJobQuestion(kDisconnectQuestion)) return;
  }
  context.runner.Texts().StatusText = job->status;
  if (!job->steps) {
    // The restore: the consoles stay hidden until the box closes or the restore has run.
    context.windows.HideConsole();
    TimeSource::Hold(1200);
    if (context.box.show) context.box.show();
    return;
  }
  if (core.IrcConnected()) StopAI(core);
  ConsoleHiddenForJob hidden(context.windows);
  TimeSource::Hold(1200);
  context.windows.ShowPleaseWait();
  job->steps(core, context);
}

bool ConfirmRestore(Core& core, const QString& selectedFile) {
  if (selectedFile.isEmpty()) return false;
  if (!AskJobQuestion(QStringLiteral("Do you want to restore entire T.E.L.V™ database from the selected "
                                       "backup file \"") +
                        selectedFile + QStringLiteral("\" now? It can take some time to complete!")))
    return false;
  return !core.IrcConnected() || AskJobQuestion(kDisconnectQuestion);
}

void DB_RestoreTimer(Core& core, MaintenanceContext& context) {
  core.timers.DB_Restore.stop();
  ConsoleHiddenForJob hidden(context.windows);
  context.windows.ShowPleaseWait();
  const QString file = context.box.selectedFile ? context.box.selectedFile() : QString();
  if (core.IrcConnected()) {
    // With the server gone the bot is stopped all the same, and nothing is loaded.
    try {
      StopAI(core);
    } catch (const DbError& error) {
      TellRestoreFailed(core, context, kRestoreKeptText, QString::fromUtf8(error.what()));
      return;
    }
  }
  if (!IsSafeBackupName(file)) {
    context.windows.ClosePleaseWait();
    Dialogs::Message(kInvalidBackupName);
    return;
  }
  RestoreKeepingTheBrain(core, context, BackupPath(file));
}

void InstallMaintenanceHandlers(Core& core, MaintenanceContext& context) {
  QObject::connect(&core.timers.DB_Restore, &QTimer::timeout, &core.timers.DB_Restore, [&core, &context] {
    Platform::Guarded("DB_RestoreTimer", [&core, &context] { DB_RestoreTimer(core, context); });
  });
}

ToolRun QuickBackupRun(const QString& file) {
  ToolRun run = ClientToolRun(QStringLiteral("mariadb-dump"), {});
  run.outputFile = file;
  if (run.refusal.isEmpty() && !PrepareBackupsDir()) run.refusal = "Cannot create " + Paths::BackupsDir();
  return run;
}

ToolRun RebuildDumpRun() {
  ToolRun run = ClientToolRun(QStringLiteral("mariadb-dump"), kRebuildDumpOptions);
  run.outputFile = Paths::RebuildDumpFile();
  if (run.refusal.isEmpty() && !PrepareBackupsDir()) run.refusal = "Cannot create " + Paths::BackupsDir();
  return run;
}

ToolRun RestoreRun(const QString& file) {
  ToolRun run = ClientToolRun(QStringLiteral("mariadb"), {});
  run.inputFile = file;
  return run;
}
