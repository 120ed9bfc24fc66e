#pragma once
// Runs a script hidden and waits for it while the event loop goes on, so timers and user actions
// are still handled. The database account's password reaches the script in MYSQL_PWD, in the
// environment of that one process; it never appears in an argument list.

#include <QString>
#include <QStringList>

// What became of one run.
struct BatchOutcome {
  bool started = false;
  bool finished = false;  // ended on its own, not cut short by the program ending
  bool crashed = false;
  int exitCode = -1;
  QString startError;     // why it could not be started
  QString output;         // the end of what it printed, the password taken out

  // The only success: the script ran to its end with exit status 0.
  bool Succeeded() const { return started && finished && !crashed && exitCode == 0; }
  // One or two lines for the owner: why the run did not succeed.
  QString Reason() const;
};

// Starts file (relative names are taken in folder) with the one parameter params, in folder.
// The wait ends when the script ends or the program is ending (the event loop was told to quit).
BatchOutcome RunHiddenAndWait(const QString& file, const QString& params, const QString& folder,
                              const QString& password);

// One run of a client tool of the database server, started directly with its argument list (no
// shell reads any of it). A file name from outside is one argument or one redirected file.
struct ToolRun {
  QString tool;        // "mariadb-dump", found where the server's tools are installed
  QStringList args;    // never the password
  QString inputFile;   // fed to the tool's standard input; empty: none
  QString outputFile;  // receives the tool's standard output, private (0600), and only when the
                       // tool succeeded: a failed run leaves an earlier file of the name untouched
  QString refusal;     // why the run must not start (no port to name, say); empty: it may
};

// A run of a client tool on database telv of the private server: the port in my.cnf, the program's
// account and my.cnf as the only option file. The options come before the database's name, the
// objects (tables) after it. Where my.cnf names no port the run is refused: the tool would go to
// the standard MySQL port, another server.
ToolRun ClientToolRun(const QString& tool, const QStringList& options, const QStringList& objects = {});

// Runs the tool hidden and waits as RunHiddenAndWait does; the password reaches the tool in
// MYSQL_PWD. What the tool wrote to its error output is kept for Reason().
BatchOutcome RunToolHiddenAndWait(const ToolRun& run, const QString& password);
