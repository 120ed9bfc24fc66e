#pragma once
// Statements of the answer queue: the users' `mmas` rows. Every value travels bound; a failing
// statement throws DbError.

#include "core/input_from.h"

#include <QString>
#include <QVector>

#include <optional>

class MySQL;
struct CleanupCriteria;

// One user's row of `mmas`: the answer being sent to that user, or the last one sent.
struct MmasRow {
  int index = 0;         // 0 for a row not stored yet
  QString user;          // the addressee's user key
  QString phrase;        // the lines not yet sent, each followed by "#"
  QString finished;      // "NO" while lines remain, "YES" when done
  QString original;      // the whole answer as queued
  QString channel;       // the reply target; the user key once a private answer's first line is sent
  int total = 0;         // lines of the answer
  InputFrom type = InputFrom::Local;  // stored as its number
};

// The first row of the user key, if any.
std::optional<MmasRow> FindMmasRow(MySQL& db, const QString& userKey);
// Every row still being sent, by `index`.
QVector<MmasRow> UnfinishedMmasRows(MySQL& db);
// Rewrites the row with its own `index`.
void RewriteMmasRow(MySQL& db, const MmasRow& row);
void InsertMmasRow(MySQL& db, const MmasRow& row);
// Every row still being sent counts as finished (an answer cut off when the program last ended).
void FinishAllMmasRows(MySQL& db);

// The owner's cleanup: the user's rows, or every row. Returns how many went.
int ClearMmasRows(MySQL& db, const CleanupCriteria& criteria);
