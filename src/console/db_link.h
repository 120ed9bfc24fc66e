#pragma once
// The two checks of the link to the brain database: the start-up check (the first part of
// SoftTerminatorTimer) and the periodic probe (MySQL_checkerTimer). When the link cannot be had,
// each shows its message and ends the program through the caller's quitProgram.

#include "console/main_block.h"
#include "platform/db_server.h"
#include "platform/quit_signals.h"
#include "platform/time_source.h"

#include <QString>

#include <functional>

class ConsoleLog;
class MySQL;

namespace DbLink {

inline const QString kMissingDriverText = QStringLiteral(
    "Missing BDE (Borland Database Engine) required to run T.E.L.V™ Zodozade Meridane™. Reinstall "
    "application using original installer software or contact T.E.L.V™ Support Center to solve "
    "this problem. Program will close now!");
inline const QString kMissingConfigurationText = QStringLiteral(
    "Missing proper ODBC/BDE configuration required to run T.E.L.V™ Zodozade Meridane™. Reinstall "
    "application using original installer software or contact T.E.L.V™ Support Center to solve "
    "this problem. Program will close now!");
inline const QString kNoConnectionText = QStringLiteral(
    "No connection to MySQL server required to run T.E.L.V™ Zodozade Meridane™. Reinstall "
    "application using original installer software or contact T.E.L.V™ Support Center to solve "
    "this problem. Program will close now!");
inline const QString kLostConnectionText = QStringLiteral(
    "Lost connection to MySQL server! Contact T.E.L.V™ Support Center to solve this problem. "
    "Program will close now!");

// The connection name under which the query component reaches database telv.
inline const QString kConnectionName = QStringLiteral("telv");

// How the probe found the link: standing all along, brought back after a failed attempt, or lost
// for good (the program ends).
enum class BrainLink { Standing, Restored, Lost };

struct LinkActions {
  // Ends the program (the caller's application quit); nothing of the check runs after it.
  std::function<void()> quitProgram;
  // The fixed pause between attempts, in nominal milliseconds; it holds the window still.
  std::function<void(int nominalMs)> hold = TimeSource::Hold;
  // A quit signal has come: the checks make no further attempt and show no message.
  std::function<bool()> quitRequested = Platform::QuitRequested;
  // The program's own server has gone (its port silent, its process ended), and starting it again
  // as at start-up.
  std::function<bool()> ownServerGone = DbServer::OwnServerGone;
  std::function<void()> startServer = StartServiceWhenDown;
};

// False from the start of the start-up check until its probe has passed, then true for the run.
bool DbReady();

// The start-up check, after the caller has disabled SoftTerminator: the QMYSQL driver, then the
// connection settings (the port in my.cnf and the account's protected password), then up to four
// probes 2000 ms apart, each pointing the query component at telv anew. Returns true when the
// link stands (DbReady is then true); otherwise the message has been shown and quitProgram called.
bool CheckLinkAtStartup(MySQL& mysql, const LinkActions& actions);

// The periodic probe: up to three attempts, each logged in the additional console as "A.I. >
// Checking MySQL connectivity at hh:mm:ss.", each failure followed by a pause of 5000 ms. The
// attempts after a failure open the connection afresh, so a server that dropped it (a restart) is
// reached again; before each of them the program's own server is started again when it has gone.
// After the third failure: the lost-connection message and quitProgram; a probe after that finds
// the link lost at once. Standing when the first attempt passed, Restored when a later one did.
BrainLink ProbeLink(MySQL& mysql, ConsoleLog& log, const LinkActions& actions);
// The probe as MySQL_checker runs it: true when an attempt passed.
bool CheckLinkPeriodically(MySQL& mysql, ConsoleLog& log, const LinkActions& actions);

}  // namespace DbLink
