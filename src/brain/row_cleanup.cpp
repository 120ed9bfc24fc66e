/*
 * Turns a clear's criteria into one DELETE by gathering SQL conditions and their bound values side
 * by side; table and column names go into the statement text, while patterns, user and kept values
 * are bound.
 */
#include "brain/row_cleanup.h"

#include "brain/stored_text.h"
#include "platform/query_component.h"

#include <QStringList>

namespace {

QString Column(const char* name) { return '`' + QString::fromLatin1(name) + '`'; }

}  // namespace

int ClearRows(MySQL& db, const CleanupColumns& columns, const CleanupCriteria& criteria,
              const KeptRows& kept) {
  const QString table = Column(columns.table);
  // Past this branch at least one condition is always added, so the WHERE below is never empty.
  if (criteria.SelectsAll() && kept.condition.isEmpty()) {
    db.Execute("TRUNCATE TABLE " + table);
    return 0;
  }
  QStringList conditions;
  QVariantList values;
  if (criteria.byDateTime) {
    const QString date = Column(columns.date);
    const QString time = Column(columns.time);
    if (criteria.exactDateTime) {
      // For the pattern "1_:30" the LIKE gets "1\_:30:__", which finds "1_:30:05" but not
      // "12:30:05".
      conditions << date + " = ?" << "(" + time + " = ? OR " + time + " LIKE ?)";
      values << criteria.datePattern << criteria.timePattern
             << LikeLiteral(criteria.timePattern) + ":__";
    } else {
      conditions << date + " LIKE ?" << "(" + time + " LIKE ? OR " + time + " LIKE ?)";
      values << criteria.datePattern << criteria.timePattern << criteria.timePattern + ":__";
    }
  }
  if (criteria.byUser) {
    conditions << Column(columns.user) + " = ?";
    values << criteria.user;
  }
  if (!kept.condition.isEmpty()) {
    // These values are bound last because their placeholders stand last.
    conditions << "NOT (" + kept.condition + ")";
    values << kept.values;
  }
  db.Execute("DELETE FROM " + table + " WHERE " + conditions.join(" AND "), values);
  return db.RowsAffected();
}
