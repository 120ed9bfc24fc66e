#pragma once
// `system_messages`: the canned replies of the event system, several per event name. Values travel
// bound.

#include <QString>
#include <QStringList>

class MySQL;

// Every message of the event, in the server's random order; the stored names ignore letter case.
QStringList DrawEventMessages(MySQL& db, const QString& eventName);
