#include "console/db_link.h"

#include "brain/channel_store.h"
#include "core/console_log.h"
#include "core/db_account.h"
#include "platform/db_server.h"
#include "platform/dialogs.h"
#include "platform/query_component.h"

#include <QSqlDatabase>

namespace DbLink {
namespace {

constexpr int kStartupAttempts = 4;
constexpr int kStartupPauseMs = 2000;
constexpr int kPeriodicAttempts = 3;
constexpr int kPeriodicPauseMs = 5000;

bool dbReady = false;

// One probe; throws DbError when the statement does not run.
void Probe(MySQL& mysql) {
  mysql.Close();
  ProbeChannelTable(mysql);
  mysql.Close();
}

// Points the component at telv anew: a fresh connection with the brain's character set.
void Reconnect(MySQL& mysql) {
  mysql.SetDatabase(
      DbServer::OpenAppConnection(kConnectionName, DbServer::ConfiguredPort(), DbAccount::Password()));
}

void EndProgram(const QString& text, const LinkActions& actions) {
  Dialogs::Message(text);
  if (actions.quitProgram) actions.quitProgram();
}

}  // namespace

bool DbReady() { return dbReady; }

bool CheckLinkAtStartup(MySQL& mysql, const LinkActions& actions) {
  dbReady = false;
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
    try {
      mysql.SetDatabase(DbServer::OpenAppConnection(kConnectionName, port, password));
      Probe(mysql);
      dbReady = true;
      return true;
    } catch (const DbError&) {
      actions.hold(kStartupPauseMs);
    }
  }
  EndProgram(kNoConnectionText, actions);
  return false;
}

bool CheckLinkPeriodically(MySQL& mysql, ConsoleLog& log, const LinkActions& actions) {
  for (int attempt = 1; attempt <= kPeriodicAttempts; ++attempt) {
    log.AddAdditional("A.I. > Checking MySQL connectivity at " +
                      TimeSource::Now().toString("hh:mm:ss") + ".");
    try {
      // A connection the server dropped stays dropped: the attempts after a failure open a new one.
      if (attempt > 1) Reconnect(mysql);
      Probe(mysql);
      return true;
    } catch (const DbError&) {
      actions.hold(kPeriodicPauseMs);
    }
  }
  EndProgram(kLostConnectionText, actions);
  return false;
}

}  // namespace DbLink
