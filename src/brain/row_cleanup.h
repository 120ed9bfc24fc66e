#pragma once
// The owner's cleanup of taught and collected rows: which rows of a table a clear takes, by the
// date and time they were learned or said and by their user or teacher. Each store names its own
// table's columns and calls these; the values travel bound.

#include <QString>
#include <QVariantList>

class MySQL;

// What a clear selects by. With neither criterion it takes every row.
struct CleanupCriteria {
  bool byDateTime = false;
  QString datePattern;  // "yyyy.mm.dd" compared with LIKE: "_" stands for any one character
  QString timePattern;  // "hh:mm", the same way; a time stored with seconds matches its minute
  bool exactDateTime = false;  // "=" in place of LIKE: the underscores stand for themselves
  bool byUser = false;
  QString user;  // equal to the table's user or teacher column (letter case aside)

  bool SelectsAll() const { return !byDateTime && !byUser; }
};

// The columns of one table that the criteria compare; null where the table has none.
struct CleanupColumns {
  const char* table;
  const char* date = nullptr;
  const char* time = nullptr;
  const char* user = nullptr;
};

// Rows that a clear always keeps: a condition over the table's columns and its bound values.
struct KeptRows {
  QString condition;
  QVariantList values;
};

// Deletes the rows the criteria select, except the kept ones, and returns how many went. A table
// cleared whole with nothing kept is emptied with TRUNCATE, which reports no count (0).
int ClearRows(MySQL& db, const CleanupColumns& columns, const CleanupCriteria& criteria,
              const KeptRows& kept = {});
