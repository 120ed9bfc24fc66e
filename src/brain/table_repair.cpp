/*
 * Has the server repair a fixed list of tables in one statement and copies its answer into plain
 * structs, so the caller gets the messages without touching the result set.
 */
#include "brain/table_repair.h"

#include "platform/query_component.h"

#include <QStringList>

namespace {

// Aria rebuilds its indexes from the data file itself; USE_FRM would only risk the table's
// definition.
const QStringList kRepairStatement{
    "REPAIR TABLE interface_q, interface_s, lastphrase_ai, lastphrase_user,",
    "mmas, system_messages, users_stats, users_privileges, users_history,",
    "users_personality, unsolved_data, users_online, users_options, users_banned,",
    "words_cmd_syn, words_context, words_correction, words_cs, words_css,",
    "words_bc, words_ainicknames, system_commands, system_parameters,",
    "words_negative, words_positive, words_relationship EXTENDED",
};

}  // namespace

QVector<TableRepairRow> RepairBrainTables(MySQL& db) {
  db.Close();
  // The pieces form one statement, with the newline serving as SQL whitespace; a table added to
  // the list needs its comma, except before EXTENDED.
  db.Open(kRepairStatement.join('\n'));
  QVector<TableRepairRow> rows;
  for (int row = 0; row < db.RowCount(); ++row)
    rows.append({db.Text(row, "Table"), db.Text(row, "Msg_type"), db.Text(row, "Msg_text")});
  return rows;
}
