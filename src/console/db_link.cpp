#include "console/db_link.h"

#include "brain/channel_store.h"
#include "core/console_log.h"
#include "core/db_account.h"
#include "platform/db_server.h"
#include "platform/dialogs.h"
#include "platform/query_component.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace DbLink {
namespace {

constexpr int kStartupAttempts = 4;
constexpr int kStartupPauseMs = 2000;
constexpr int kPeriodicAttempts = 3;
constexpr int kPeriodicPauseMs = 5000;

bool dbReady = false;
// The lost-connection message has been shown and the program is ending: failures that come after it
// find the link lost without another probe or message.
bool linkLost = false;

// One probe; throws DbError when the statement does not run.
void Probe(MySQL& mysql) {
  mysql.Close();
  ProbeChannelTable(mysql);
  mysql.Close();
}

// Points the component at telv anew: a fresh connection with the brain's character set. A
// connection that could not be had fails here, not again in the statement after it.
void Connect(MySQL& mysql, int port, const QString& password) {
  const QSqlDatabase db = DbServer::OpenAppConnection(kConnectionName, port, password);
  mysql.SetDatabase(db);
  if (!db.isOpen()) throw DbError(db.lastError().text().toStdString());
}

void Reconnect(MySQL& mysql) { Connect(mysql, DbServer::ConfiguredPort(), DbAccount::Password()); }

void EndProgram(const QString& text, const LinkActions& actions) {
  Dialogs::Message(text);
  if (actions.quitProgram) actions.quitProgram();
}

// A quit signal came: the checks stop trying, and the signal ends the program as the owner's close
// would, without a message.
bool Quitting(const LinkActions& actions) { return actions.quitRequested && actions.quitRequested(); }

}  // namespace

bool DbReady() { return dbReady; }

bool CheckLinkAtStartup(MySQL& mysql, const LinkActions& actions) {
  dbReady = false;
  linkLost = false;
  if (!QSqlDatabase::isDriverAvailable("QMYSQL")) {
    EndProgram(kMissingDriverText, actions);
    return false;
  }
  const int port = DbServer::ConfiguredPort();
  const QString password = DbAccount::Password();
  if (port <= 0 || password.isEmpty()) {
    EndProgram(kMissingConfigurationText, actions);
    return false;
  }
  for (int attempt = 1; attempt <= kStartupAttempts; ++attempt) {
    if (Quitting(actions)) return false;
    try {
      Connect(mysql, port, password);
      Probe(mysql);
      dbReady = true;
      return true;
    } catch (const DbError&) {
      if (Quitting(actions)) return false;
      actions.hold(kStartupPauseMs);
    }
  }
  if (Quitting(actions)) return false;
  EndProgram(kNoConnectionText, actions);
  return false;
}

BrainLink ProbeLink(MySQL& mysql, ConsoleLog& log, const LinkActions& actions) {
  if (linkLost) return BrainLink::Lost;
  for (int attempt = 1; attempt <= kPeriodicAttempts; ++attempt) {
    if (Quitting(actions)) return BrainLink::Lost;
    log.AddAdditional("A.I. > Checking MySQL connectivity at " +
                      TimeSource::Now().toString("hh:mm:ss") + ".");
    try {
      // A connection the server dropped stays dropped: the attempts after a failure open a new one.
      if (attempt > 1) Reconnect(mysql);
      Probe(mysql);
      return attempt == 1 ? BrainLink::Standing : BrainLink::Restored;
    } catch (const DbError&) {
      if (Quitting(actions)) return BrainLink::Lost;
      // The program's own server has gone (killed, crashed, or killed again while it was started):
      // it is started again, as at start-up, and the next attempt finds it.
      if (attempt < kPeriodicAttempts && actions.ownServerGone && actions.ownServerGone() &&
          actions.startServer)
        actions.startServer();
      actions.hold(kPeriodicPauseMs);
    }
  }
  if (Quitting(actions)) return BrainLink::Lost;
  linkLost = true;
  EndProgram(kLostConnectionText, actions);
  return BrainLink::Lost;
}

bool CheckLinkPeriodically(MySQL& mysql, ConsoleLog& log, const LinkActions& actions) {
  return ProbeLink(mysql, log, actions) != BrainLink::Lost;
}

}  // namespace DbLink
