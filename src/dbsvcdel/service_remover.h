#pragma once
// The work of the service remover, apart from its window: run the service's uninstall script
// hidden from its folder, wait for it, and wait until the server's port has closed.

#include <QString>
#include <QStringList>

namespace ServiceRemover {

// Starts the script directly (no shell reads its name or arguments) in the folder, with the tools'
// clean environment, and waits for it while the event loop runs. True only when it started, ended
// with status 0 and the configured database port no longer answers; otherwise error says why.
bool RunAndWait(const QString& script, const QStringList& arguments, const QString& folder, QString* error);

}  // namespace ServiceRemover
