#pragma once
// The catalogue of the event system's events: the names the dialogue engine, teaching and the IRC
// link ask the event system for, each with an English set of messages (the name + "_en") and a
// Latvian set (the name itself).

#include <QStringList>

// The 92 event names, in the catalogue's order.
const QStringList& EventCatalogue();
