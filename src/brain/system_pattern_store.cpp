/*
 * Serves two pattern tables through one path: an enum value picks a constant descriptor, whose SQL
 * and column name fill the shared in-memory copy. Pattern matching works on that copy, while the
 * exact-spelling checks are SQL statements. The patterns hold XX and YY for brackets, so a phrase
 * goes through SpellCommandBrackets before SystemPatternMatches, which does not spell brackets
 * itself.
 */
#include "brain/system_pattern_store.h"

#include "platform/query_component.h"

namespace {

struct SystemTableInfo {
  const char* name;
  const char* rowsSql;
  const char* column;
};

const SystemTableInfo& Info(SystemPatternTable table) {
  // The enum value is the array index, so these rows must stay in the order of SystemPatternTable:
  // Commands is 0, Parameters is 1.
  static const SystemTableInfo kTables[] = {
      {"system_commands", "SELECT `index`, command FROM system_commands", "command"},
      {"system_parameters", "SELECT `index`, parameter FROM system_parameters", "parameter"},
  };
  return kTables[int(table)];
}

}  // namespace

QString SystemPatternTableName(SystemPatternTable table) {
  return QString::fromLatin1(Info(table).name);
}

const PatternIndex& SystemPatterns(MySQL& db, SystemPatternTable table) {
  const SystemTableInfo& info = Info(table);
  return CurrentPatternCopy(db, SystemPatternTableName(table), PatternOrder::TableOrder, true,
                            [&info](MySQL& d) {
                              d.Open(QString::fromLatin1(info.rowsSql));
                              QVector<PatternRow> rows;
                              rows.reserve(d.RowCount());
                              const QString column = QString::fromLatin1(info.column);
                              for (int row = 0; row < d.RowCount(); ++row)
                                rows.append({d.Int(row, "index"), d.Text(row, column), QString()});
                              d.Close();
                              return rows;
                            });
}

QString SpellCommandBrackets(const QString& text) {
  QString spelled = text;
  spelled.replace(QLatin1Char('['), QLatin1String("XX"));
  spelled.replace(QLatin1Char(']'), QLatin1String("YY"));
  return spelled;
}

QString UnspellCommandBrackets(const QString& text) {
  QString plain = text;
  plain.replace(QLatin1String("XX"), QLatin1String("["));
  // Working from the end gives the last two Ys of a run to the bracket: "[STOPLONELYYY" has its
  // last "YY" at 11 and becomes "[STOPLONELY]", where a search from the left would take the word's
  // own Y. The next search starts at - 2, clear of the pair just replaced. Below 2 the loop ends,
  // because lastIndexOf counts a negative start from the end of the string.
  for (qsizetype at = plain.lastIndexOf(QLatin1String("YY")); at >= 0;
       at = at >= 2 ? plain.lastIndexOf(QLatin1String("YY"), at - 2) : -1)
    plain.replace(at, 2, QLatin1String("]"));
  return plain;
}

bool IsSystemCommandOrParameter(MySQL& db, const QString& word) {
  db.Open("SELECT 1 AS hit FROM system_commands WHERE command = ? "
          "UNION ALL SELECT 1 FROM system_parameters WHERE parameter = ? LIMIT 1",
          {word, word}, {"system_commands", "system_parameters"});
  return db.Found();
}

bool IsSystemCommand(MySQL& db, const QString& text) {
  return db.Open("SELECT `index` FROM system_commands WHERE command = ? LIMIT 1", {text}, {"system_commands"});
}

bool SystemPatternMatches(MySQL& db, SystemPatternTable table, const QString& speltText) {
  return SystemPatterns(db, table).FirstMatch(speltText.toUpper()).has_value();
}
