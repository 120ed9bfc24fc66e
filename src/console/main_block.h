#pragma once
// The program's entry before its windows exist.

#include <QString>

inline const QString kApplicationTitle = QStringLiteral("T.E.L.V™");

// Sets the application title, reads line 1 of MySQL/Setup.dat and installs the database service
// when it is due, then starts the service when its port does not answer, as a service that runs
// on its own would have been. Returns false when the program must not start: Setup.dat cannot be
// read, or a file of the installation cannot be written (the owner has been shown why).
bool ConsoleMainBlock();

// Starts the database server when its port does not answer; a failure is logged and left to the
// start-up link check to report.
void StartServiceWhenDown();
