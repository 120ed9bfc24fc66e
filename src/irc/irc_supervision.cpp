#include "irc/irc_supervision.h"

#include "core/core.h"
#include "irc/irc_connection.h"
#include "irc/link_console.h"
#include "platform/error_guard.h"
#include "platform/irc/irc_client.h"
#include "platform/shared_helpers.h"

using LinkConsole::LogAdditional;

namespace {

void Disconnect(Core& core) {
  if (core.irc) core.irc->Disconnect();
}

// The server can be reached without a network only when it runs on this machine.
bool ServerIsLocal(const Core& core) {
  const QString server = core.settings.Text(Option::IrcServer).toUpper();
  return server == QLatin1String("LOCALHOST") || server == QLatin1String("127.0.0.1");
}

// Why the link is down, from the client's two checks; empty while it is up.
QString LinkFailure(Core& core) {
  if (!core.irc) return QStringLiteral("Not connected.");
  const QString failed = core.irc->CheckConnectionFailed();
  return failed.isEmpty() ? core.irc->CheckServerClosed() : failed;
}

void StopOnlineTimers(Core& core) {
  core.timers.UptimeOnline.stop();
  core.timers.irc_ccheck.stop();
}

}  // namespace

void irc_connectorTimer(Core& core) {
  core.timers.irc_connector.stop();
  // The owner may have connected by hand meanwhile; a new connect would drop that link.
  if (core.IrcConnected()) return;
  ConnectToServer(core, true);
}

void irc_ccheckTimer(Core& core) {
  LogAdditional(core, QStringLiteral("Checking internet and IRC server connections at ") +
                          LinkConsole::Clock() + QStringLiteral("."));
  if (!ServerIsLocal(core) && !IsInternetConnected()) {
    LogAdditional(core, QStringLiteral("Lost internet connection."));
    Disconnect(core);
    StopOnlineTimers(core);
    LogAdditional(core, QStringLiteral("Will try connecting to internet and IRC server after 3 minutes."));
    core.timers.irc_connector.start();
    return;
  }
  // One lost link is one failure: the second check only runs while the first finds the link up.
  const QString failure = LinkFailure(core);
  if (!failure.isEmpty()) {
    Disconnect(core);
    LogAdditional(core, QStringLiteral("Unexpected disconnection from IRC server: ") + failure +
                            QStringLiteral("."));
    StopOnlineTimers(core);
    LogAdditional(core, QStringLiteral("Will try connecting to IRC server after 3 minutes."));
    core.timers.irc_connector.start();
    return;
  }
  LogAdditional(core, QStringLiteral("Connections stable. No problems found."));
}

void joinerTimer(Core& core) {
  if (!core.IrcConnected()) {
    core.timers.joiner.stop();
    return;
  }
  // A JOIN before the server's welcome is refused; the next tick tries again.
  if (!core.irc->IsRegistered()) return;
  LinkConsole::Log(core, QStringLiteral("Joining default channel.."));
  core.irc->Join(core.settings.Text(Option::DefaultChannel));
  Seam::Call(core.seams.setRunningControls, true);
}

void InstallIrcConnectionHandlers(Core& core) {
  ConsoleTimers& timers = core.timers;
  QObject::connect(&timers.irc_connector, &QTimer::timeout, &timers.irc_connector, [&core] {
    // A run that failed on an error retries like a run that failed to connect.
    Platform::Guarded("irc_connectorTimer", [&core] { irc_connectorTimer(core); },
                      [&core] { core.timers.irc_connector.start(); });
  });
  QObject::connect(&timers.irc_ccheck, &QTimer::timeout, &timers.irc_ccheck, [&core] {
    Platform::Guarded("irc_ccheckTimer", [&core] { irc_ccheckTimer(core); });
  });
  QObject::connect(&timers.joiner, &QTimer::timeout, &timers.joiner, [&core] {
    Platform::Guarded("joinerTimer", [&core] { joinerTimer(core); });
  });

  ConnectIrcClientSignals(core);
}
