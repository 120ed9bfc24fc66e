#pragma once
// The whole-database jobs of the maintenance page: check and repair, quick backup, quick restore
// (through the backup file box and DB_Restore) and the rebuild that renumbers every table's
// `index` from 1. Each job asks first, stops the bot, hides the consoles under the please-wait
// window and runs the server's client tools through the batch runner; the consoles come back
// however the job ends. A job ends at its first failed tool run, whose failure text the owner sees.

#include "maintenance/hidden_run.h"

#include <QString>
#include <QStringList>

#include <functional>

class BatchRunner;
class JobWindows;
struct Core;

inline const QString kDisconnectQuestion = QStringLiteral(
    "Artificial Intelect will be disconnected from IRC server to prevent database errors! Do you "
    "want to continue?");

// A restore that failed says whether the brain is as it was before: its load runs on copies kept of
// every table, which take their tables' places again when the load stops.
inline const QString kRestoreKeptText =
    QStringLiteral("Restore error! The T.E.L.V™ database was left as it was before the restore.");
inline const QString kRestoreNotPutBackText = QStringLiteral(
    "Restore error! The T.E.L.V™ database could not be put back as it was before the restore; the next "
    "restore, rebuild or quick backup puts it back.");

// The backup file box as the jobs see it.
struct BackupBoxView {
  std::function<void()> show;                // the box shown (the consoles stay hidden)
  std::function<void()> refresh;             // its list read again
  std::function<QString()> selectedFile;     // the name selected in its list; empty when none
};

// What the jobs work with besides the Core; it lives as long as the handlers.
struct MaintenanceContext {
  BatchRunner& runner;  // its texts carry StatusText
  JobWindows& windows;
  BackupBoxView box;
};

// The maintenance page's job buttons by designer name ("SXSkinButton17" ...).
QStringList MaintenanceButtons();

// A click of a job button. Nothing happens for another name or when a question is answered No.
void RunMaintenanceJob(Core& core, MaintenanceContext& context, const QString& button);

// The backup file box starts a restore from the selected file: the restore question and, while the
// bot is connected, the disconnect question. True when both were answered Yes; the box then closes
// and DB_Restore runs the restore.
bool ConfirmRestore(Core& core, const QString& selectedFile);

// The restore itself, from the file selected in the backup file box.
void DB_RestoreTimer(Core& core, MaintenanceContext& context);

// Connects DB_Restore to its handler behind the handler error guard.
void InstallMaintenanceHandlers(Core& core, MaintenanceContext& context);

// The client tool runs of the jobs, for the port in my.cnf; none carries the password.
ToolRun QuickBackupRun(const QString& file);
ToolRun RebuildDumpRun();
ToolRun RestoreRun(const QString& file);
