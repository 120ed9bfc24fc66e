#include "brain/marked_word_rewrite.h"

#include "brain/column_sizes.h"
#include "brain/stored_text.h"
#include "platform/query_component.h"
#include "platform/text_rewrite.h"

#include <QVector>

#include <utility>

int RewriteMarkedWords(MySQL& db, const QString& table, const QString& column, const QString& from,
                       const QString& to,
                       const std::function<void(int index, const QString& text)>& written) {
  db.Open("SELECT `index`, `" + column + "` FROM `" + table + "` WHERE `" + column + "` LIKE ?",
          {"%" + LikeLiteral(from) + "%"});
  // Every row is read before the first is written: each statement ends the previous result.
  QVector<std::pair<int, QString>> rewritten;
  for (int row = 0; row < db.RowCount(); ++row) {
    const QString text = db.Text(row, column);
    const QString result = ReplaceMarkedWords(text, from, to);
    // A row the rewrite would make longer than its column keeps its text.
    if (result != text && FitsColumn(table, column, result)) rewritten.append({db.Int(row, "index"), result});
  }
  for (const auto& [index, text] : rewritten) {
    db.Execute("UPDATE `" + table + "` SET `" + column + "` = ? WHERE `index` = ?", {text, index});
    if (written) written(index, text);
  }
  return int(rewritten.size());
}
