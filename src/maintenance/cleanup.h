#pragma once
// The cleanup page: eighteen buttons, each clearing one kind of taught or collected data in one to
// three tables, whole, by the date and time the rows were learned or said, by their teacher or
// user, or by both. Every button stops the bot first, wants the confirmation key unless "Clear
// Without Security Key" is ticked, and reports how many rows went. The criteria are the page's
// options (the settings); the key field and the key shown are the console's.

#include <QString>
#include <QStringList>

struct Core;

// What a button's handler does next.
struct CleanupResult {
  bool cleared = false;           // the key was taken and the tables cleared: a new key is due
  bool clearEventEditor = false;  // the event messages are gone: the editor's fields are emptied
};

// The cleanup buttons by designer name ("SXSkinButton3" ...), in the page's order.
QStringList CleanupButtons();

// The click of a cleanup button: typedKey is the key field's text, securityKey the key shown. A
// failing statement throws DbError (statements already run stay done, and no new key is due).
CleanupResult RunCleanup(Core& core, const QString& button, const QString& typedKey,
                         const QString& securityKey);

// "Clear Without Security Key" clicked: the advice when it is now ticked in the active console, and
// the reminder's pause back to 120 s.
void CheckBox15Click(Core& core);
// The unsafe-configuration reminder: while the key is off and notifications are on, a warning
// balloon and a pause twice as long before the next one.
void safety_checkerTimer(Core& core);

// Connects safety_checker to its handler behind the handler error guard.
void InstallCleanupHandlers(Core& core);
