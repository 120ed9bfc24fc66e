/*
 * Lets the server judge by running one match against the bound pattern: a regex error gives false,
 * another DbError is rethrown, and a statement that runs gives true.
 */
#include "brain/pattern_check.h"

#include "platform/query_component.h"

bool IsServerPattern(MySQL& db, const QString& pattern) {
  try {
    db.Open(QStringLiteral("SELECT '' RLIKE ? AS matched"), {pattern});
  } catch (const DbError& error) {
    // ER_REGEXP_ERROR: "Regex error '...'" (older servers: "Got error '...' from regexp").
    const QString message = QString::fromUtf8(error.what());
    if (message.contains(QLatin1String("Regex error"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("from regexp"), Qt::CaseInsensitive))
      return false;
    throw;
  }
  return true;
}
