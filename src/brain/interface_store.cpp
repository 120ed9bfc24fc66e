#include "brain/interface_store.h"

#include "brain/column_sizes.h"
#include "brain/marked_word_rewrite.h"
#include "brain/question_index.h"
#include "brain/row_cleanup.h"
#include "brain/stored_text.h"
#include "core/phrase_tokens.h"
#include "platform/query_component.h"
#include "platform/text_rewrite.h"

#include <QMap>
#include <QRandomGenerator>

#include <functional>
#include <map>

namespace {

const RewriteRow kQuestionFolding[] = {
    {"%%%", "%"},
    {"%%", "%"},
};

const RewriteRow kAnswerSpacing[] = {
    {"!", " !"},
    {"?", " ?"},
    {",", " , "},
};
const RewriteRow kBlankFolding[] = {
    {"  ", " "},
    {"   ", " "},
};

InterfaceRow ReadInterfaceRow(const MySQL& db) {
  InterfaceRow row;
  row.index = db.Int("index");
  row.personality = db.Text("personality");
  row.daylightTime = db.Text("daylight_time");
  row.category = db.Text("category");
  row.question = HeldText(db.Text("question"));
  row.answer = db.Text("answer");
  row.owner = db.Text("owner");
  row.step = db.Int("search_step");
  return row;
}

// Beyond this many candidates reading the table costs less than naming them.
constexpr int kMostCandidates = 4000;

// "`index` IN (...)" for the rows, their numbers bound. The list is as long as the next power of
// two, the last row named again to fill it, so that a few statement texts serve every number of
// rows and each is prepared once, not once for every new number.
QString IndexAmong(const QVector<int>& rows, QVariantList& values) {
  if (rows.isEmpty()) return "FALSE";
  qsizetype room = 1;
  while (room < rows.size()) room *= 2;
  QString list;
  list.reserve(room * 3);
  for (qsizetype i = 0; i < room; ++i) {
    list += i == 0 ? "?" : ", ?";
    values << rows.at(std::min(i, rows.size() - 1));
  }
  return "`index` IN (" + list + ")";
}

// The same, followed by " AND " and the conditions.
QString RowsAmong(const QVector<int>& rows, QVariantList& values, const QString& conditions) {
  return IndexAmong(rows, values) + " AND " + conditions;
}

// Beyond this many candidates of one draw, rows are first drawn at random (RowOfBestStepByChance):
// the server reads every row it is asked about, some 10 us each.
constexpr int kDrawnAtRandomAbove = 256;

// A draw ordered by step and then left to chance, among many candidate rows, taken as the server's
// draw over all of them would take it while asking about a few: rows taken at random, one by one,
// until one is of the best step there can be, give a row taken at random from the rows of that
// step. `bestAmong` tells which of the rows it is given have that step (a candidate that does not
// match at all has none). None among those drawn: none, and the caller asks about every row.
std::optional<int> RowOfBestStepByChance(const QVector<int>& rows,
                                         const std::function<QVector<int>(const QVector<int>&)>& bestAmong) {
  constexpr int kDrawn = 64;
  constexpr int kRounds = 2;
  QRandomGenerator* chance = QRandomGenerator::global();
  for (int round = 0; round < kRounds; ++round) {
    QVector<int> drawn;
    for (int i = 0; i < kDrawn; ++i) drawn << rows.at(chance->bounded(int(rows.size())));
    const QVector<int> best = bestAmong(drawn);
    for (const int row : drawn)
      if (best.contains(row)) return row;
  }
  return std::nullopt;
}

// The `index` of each row of the statement's result, by its search_step.
QMap<int, QVector<int>> RowsBySteps(MySQL& db, const QString& table, const QString& sql,
                                    const QVariantList& values) {
  QMap<int, QVector<int>> rows;
  db.Open(sql, values, {table});
  for (int row = 0; row < db.RowCount(); ++row) rows[db.Int(row, "search_step")] << db.Int(row, "index");
  return rows;
}

// The whole row the inner statement drew (its `index` and search_step, ordered and limited to one).
// The draw itself carries no text column: ordered at random, such a result is sorted in a temporary
// table, which the server would otherwise have to write to disk for the answer's TEXT.
QString WholeRowOf(const QString& table, const QString& draw) {
  return "SELECT t.*, drawn.search_step FROM (" + draw + ") AS drawn JOIN `" + table +
         "` AS t ON t.`index` = drawn.`index`";
}

// A row of steps A to D when the category fits; within them the daytime and the personality decide
// the step, and a row that only the simple match finds is step E.
QString StandardStep(const QString& stepsAtoD) {
  return "CASE WHEN category = ? AND " + stepsAtoD +
         " THEN CASE WHEN daylight_time = ? AND personality = ? THEN 1"
         " WHEN daylight_time = ? THEN 2 WHEN personality = ? THEN 3 ELSE 4 END"
         " ELSE 5 END AS search_step";
}

}  // namespace

QString QuestionPattern(const QString& phrase) {
  QString pattern = "%" + QString(phrase).replace(' ', '%') + "%";
  return ApplyChain(pattern, kQuestionFolding);
}

QString PlainQuestion(const QString& pattern) {
  QString plain = pattern;
  if (plain.startsWith('%')) plain.remove(0, 1);
  if (plain.endsWith('%')) plain.chop(1);
  return plain.replace('%', ' ');
}

QStringList PatternWords(const QString& pattern) {
  return pattern.split('%', Qt::SkipEmptyParts);
}

QString StoredAnswer(const QString& answer) {
  QString stored = ApplyChain(" " + answer.toUpper() + " ", kAnswerSpacing);
  return ApplyChain(stored, kBlankFolding, 3);
}

QString LiteralWordsPattern(const QString& phrase) {
  QStringList words = phrase.split(' ', Qt::SkipEmptyParts);
  for (QString& word : words) word = LikeLiteral(word);
  return "%" + words.join('%') + "%";
}

QString InterfaceTableName(const QString& name) {
  if (name == QLatin1String("interface_q") || name == QLatin1String("interface_s")) return name;
  throw DbError("Table 'telv." + name.toStdString() + "' doesn't exist");
}

bool QuestionFits(const QString& table, const QString& question) {
  return FitsColumn(InterfaceTableName(table), "question", StoredText(question));
}

bool AnswerFits(const QString& table, const QString& answer) {
  return FitsColumn(InterfaceTableName(table), "answer", answer);
}

std::optional<InterfaceRow> FindAnswerStandard(MySQL& db, const StandardSearch& held) {
  const QString table = InterfaceTableName(held.table);
  // The table and its copy hold the questions as stored: so is the pattern compared.
  StandardSearch search = held;
  search.pattern = StoredText(held.pattern);
  const QString step = StandardStep(search.match == QuestionMatch::EqualThenPattern
                                        ? "question = UPPER(?)"
                                        : "TRUE");
  QVariantList stepValues = {search.category};
  if (search.match == QuestionMatch::EqualThenPattern) stepValues << search.pattern;
  stepValues << search.daytime << search.personality << search.daytime << search.personality;

  QString where = "CHAR_LENGTH(question) = CHAR_LENGTH(?)";
  QVariantList whereValues = {search.pattern};
  const QStringList words = PatternWords(search.pattern);
  switch (search.match) {
    case QuestionMatch::MixedWords:
      for (const QString& word : words) {
        where += " AND question RLIKE ?";
        whereValues << RegexLiteral(word);
      }
      where += " AND (category = ? OR question RLIKE UPPER(?))";
      whereValues << search.category << RegexLiteral(search.pattern);
      break;
    case QuestionMatch::EqualEverywhere:
      where += " AND question = UPPER(?)";
      whereValues << search.pattern;
      break;
    case QuestionMatch::EqualThenPattern:
      where += " AND ((category = ? AND question = UPPER(?)) OR question RLIKE UPPER(?))";
      whereValues << search.category << search.pattern << RegexLiteral(search.pattern);
      break;
  }
  const QString select = "SELECT `index`, " + step + " FROM `" + table + "` WHERE ";
  const QString order = " ORDER BY search_step, RAND() LIMIT 1";

  // Rows equal to the pattern are found through the key on `question`; the others only by reading
  // the table, unless its copy in memory names the rows that can match.
  const QuestionIndex* copy =
      search.match == QuestionMatch::EqualEverywhere ? nullptr : QuestionIndex::Current(db, table);
  QVector<int> candidates;
  if (copy) {
    candidates = search.match == QuestionMatch::MixedWords ? copy->WithAllWords(search.pattern, words)
                                                            : copy->SameText(search.pattern);
    if (candidates.isEmpty() && search.match == QuestionMatch::MixedWords) return std::nullopt;
  }

  if (copy && search.match == QuestionMatch::MixedWords && candidates.size() > kDrawnAtRandomAbove) {
    const auto rowsAmong = [&](const QVector<int>& rows, QVariantList& values) {
      values = stepValues;
      const QString sql = select + RowsAmong(rows, values, where);
      values += whereValues;
      return sql;
    };
    const std::optional<int> drawn = RowOfBestStepByChance(candidates, [&](const QVector<int>& rows) {
      QVariantList values;
      const QString sql = rowsAmong(rows, values);
      return RowsBySteps(db, table, sql, values).value(1);
    });
    if (drawn) {
      QVariantList values;
      const QString sql = rowsAmong({*drawn}, values);
      if (db.Open(WholeRowOf(table, sql + order), values, {table})) return ReadInterfaceRow(db);
    }
  }
  if (candidates.size() > kMostCandidates) copy = nullptr;

  QString sql;
  QVariantList values = stepValues;
  if (!copy) {
    sql = select + where;
  } else if (search.match == QuestionMatch::MixedWords) {
    sql = select + RowsAmong(candidates, values, where);
  } else {
    sql = select + "question = UPPER(?) AND " + where;
    values << search.pattern;
    if (!candidates.isEmpty()) {
      values += whereValues + stepValues;
      sql = "SELECT * FROM (" + sql + " UNION " + select + RowsAmong(candidates, values, where) +
            ") AS found";
    }
  }
  values += whereValues;
  if (!db.Open(WholeRowOf(table, sql + order), values, {table})) return std::nullopt;
  return ReadInterfaceRow(db);
}

namespace {

// ADM A and B: the stored pattern's "%" are its wildcards; anything else in it, "_" and "\"
// included, is compared as itself, byte for byte.
const QString kStoredPatternMatch =
    R"((LENGTH(question) - LENGTH(REPLACE(question, '%', ''))) > 2)"
    R"( AND ? LIKE REPLACE(REPLACE(question, '\\', '\\\\'), '_', '\\_') COLLATE utf8_bin)";
// ADM C and D: the input's words, each compared as itself, in order; never a contextual row.
const QString kInputPatternMatch =
    "question COLLATE utf8_bin LIKE ?"
    " AND question NOT RLIKE '" + PhraseToken::StoredContextLink + "' AND question NOT RLIKE '" +
    PhraseToken::StoredContextBack + "'";

// The ADM rows over the steps asked for, on the whole table or on the candidate rows only: each
// row's `index` and its search_step.
QString AdmRows(const QString& table, const AdmSearch& search, bool storedPatterns, bool inputPattern,
                const QVector<int>* candidates, QVariantList& values) {
  values = {search.pattern, search.category, search.category};
  QStringList steps;
  QVariantList stepValues;
  if (storedPatterns) {
    steps << "(" + kStoredPatternMatch + ")";
    stepValues << search.pattern;
  }
  if (inputPattern) {
    steps << "(" + kInputPatternMatch + ")";
    stepValues << LiteralWordsPattern(search.inputPhrase);
  }
  const QString where = "(" + steps.join(" OR ") + ")";
  QString sql = "SELECT `index`, CASE WHEN " + kStoredPatternMatch +
                " THEN IF(category = ?, 1, 2) ELSE IF(category = ?, 3, 4) END AS search_step"
                " FROM `" + table + "` WHERE ";
  sql += candidates ? RowsAmong(*candidates, values, where) : where;
  values += stepValues;
  return sql;
}

// The ADM statement's draw: the first step, the longest question of steps A and B, then chance.
std::optional<InterfaceRow> RunAdm(MySQL& db, const QString& table, const AdmSearch& search,
                                   bool storedPatterns, bool inputPattern,
                                   const QVector<int>* candidates) {
  QVariantList values;
  QString sql = AdmRows(table, search, storedPatterns, inputPattern, candidates, values);
  sql += " ORDER BY search_step, IF(search_step <= 2, LENGTH(question), 0) DESC, RAND() LIMIT 1";
  if (!db.Open(WholeRowOf(table, sql), values, {table})) return std::nullopt;
  return ReadInterfaceRow(db);
}

// The rows by their steps, asked in parts of at most kMostCandidates rows.
QMap<int, QVector<int>> AdmRowsBySteps(MySQL& db, const QString& table, const AdmSearch& search,
                                       bool storedPatterns, const QVector<int>& rows) {
  QMap<int, QVector<int>> bySteps;
  for (qsizetype from = 0; from < rows.size(); from += kMostCandidates) {
    const QVector<int> part = rows.mid(from, kMostCandidates);
    QVariantList values;
    const QString sql = AdmRows(table, search, storedPatterns, !storedPatterns, &part, values);
    const QMap<int, QVector<int>> found = RowsBySteps(db, table, sql, values);
    for (auto it = found.cbegin(); it != found.cend(); ++it) bySteps[it.key()] += it.value();
  }
  return bySteps;
}

// A row among many rows of one draw (for A and B, rows of one length), taken at random from those
// of the best step there is: A (stored patterns) or C (the input's words), and for the input's
// words D when no row is of C. None when no row is of those steps.
std::optional<InterfaceRow> DrawBestAdmRow(MySQL& db, const QString& table, const AdmSearch& search,
                                           bool storedPatterns, const QVector<int>& rows) {
  const int best = storedPatterns ? 1 : 3;
  std::optional<int> row = RowOfBestStepByChance(rows, [&](const QVector<int>& drawn) {
    return AdmRowsBySteps(db, table, search, storedPatterns, drawn).value(best);
  });
  if (!row) {
    const QMap<int, QVector<int>> bySteps = AdmRowsBySteps(db, table, search, storedPatterns, rows);
    QVector<int> drawFrom = bySteps.value(best);
    if (drawFrom.isEmpty() && !storedPatterns) drawFrom = bySteps.value(best + 1);
    if (drawFrom.isEmpty()) return std::nullopt;
    row = drawFrom.at(QRandomGenerator::global()->bounded(int(drawFrom.size())));
  }
  const QVector<int> one{*row};
  return RunAdm(db, table, search, storedPatterns, !storedPatterns, &one);
}

// ADM A and B over the rows the copy found, as one statement over all of them would draw (step A
// before B, then the longest question, then chance), asking the server about as few rows as it
// can: a near-miss of common words finds hundreds of rows, and the server reads each one it is
// asked about. The longest questions are asked first; a row of the category among them is the
// draw. Then the others, longest first, in statements of at most kDrawnAtRandomAbove rows, a length
// that has more rows than that being drawn from at random. No row of the category anywhere: the
// longest questions' draw is the draw.
std::optional<InterfaceRow> DrawStoredPatternRow(MySQL& db, const QString& table, const AdmSearch& search,
                                                 const QVector<int>& rows, const QVector<qsizetype>& bytes) {
  std::map<qsizetype, QVector<int>, std::greater<>> byLength;
  for (qsizetype i = 0; i < rows.size(); ++i) byLength[bytes.at(i)] << rows.at(i);
  std::optional<InterfaceRow> longestOfB;
  QVector<int> part;
  const auto drawFromPart = [&]() -> std::optional<InterfaceRow> {
    if (part.isEmpty()) return std::nullopt;
    std::optional<InterfaceRow> row = RunAdm(db, table, search, true, false, &part);
    part.clear();
    if (row && row->step != 1 && !longestOfB) longestOfB = row;
    return row && row->step == 1 ? row : std::nullopt;
  };
  bool longest = true;
  for (const auto& [length, sameLength] : byLength) {
    if (sameLength.size() > kDrawnAtRandomAbove) {
      if (std::optional<InterfaceRow> row = drawFromPart()) return row;
      if (std::optional<InterfaceRow> row = DrawBestAdmRow(db, table, search, true, sameLength)) return row;
      if (!longestOfB) {
        const QVector<int> one{sameLength.at(QRandomGenerator::global()->bounded(int(sameLength.size())))};
        longestOfB = RunAdm(db, table, search, true, false, &one);
      }
    } else {
      if (part.size() + sameLength.size() > kDrawnAtRandomAbove)
        if (std::optional<InterfaceRow> row = drawFromPart()) return row;
      part += sameLength;
      if (longest)
        if (std::optional<InterfaceRow> row = drawFromPart()) return row;
    }
    longest = false;
  }
  if (std::optional<InterfaceRow> row = drawFromPart()) return row;
  return longestOfB;
}

}  // namespace

std::optional<InterfaceRow> FindAnswerAdm(MySQL& db, const AdmSearch& held) {
  const QString table = InterfaceTableName(held.table);
  AdmSearch search = held;
  search.pattern = StoredText(held.pattern);
  search.inputPhrase = StoredText(held.inputPhrase);
  const QuestionIndex* copy = QuestionIndex::Current(db, table);
  if (!copy) return RunAdm(db, table, search, true, search.withInputPattern, nullptr);

  // A and B come before C and D: their rows are drawn from first, and only when none is there
  // do C and D draw from theirs.
  QVector<qsizetype> bytes;
  const QVector<int> stored = copy->StoredPatternMatches(search.pattern, &bytes);
  if (std::optional<InterfaceRow> row = DrawStoredPatternRow(db, table, search, stored, bytes)) return row;
  if (!search.withInputPattern) return std::nullopt;
  const QVector<int> holding =
      copy->HoldingWordsInOrder(search.inputPhrase.split(' ', Qt::SkipEmptyParts));
  if (holding.isEmpty()) return std::nullopt;
  if (holding.size() > kDrawnAtRandomAbove) return DrawBestAdmRow(db, table, search, false, holding);
  return RunAdm(db, table, search, false, true, &holding);
}

std::optional<QString> FindAnswerOwner(MySQL& db, const QString& table, const QString& lastPhrase) {
  const QString name = InterfaceTableName(table);
  const QString phrase = lastPhrase.toUpper();
  if (!db.Open("SELECT `owner` FROM `" + name + "` WHERE `answer` = ? OR `answer` = ? LIMIT 1",
               {phrase, StoredAnswer(phrase)}))
    return std::nullopt;
  return db.Text("owner");
}

int ExpandOneWordQuestion(MySQL& db, const QString& table, const QString& word) {
  const QString name = InterfaceTableName(table);
  const QString stored = StoredText(word);
  db.Execute("UPDATE `" + name + "` SET `question` = ? WHERE `question` = ?",
             {"%%" + stored + "%%", "%" + stored + "%"});
  return db.RowsAffected();
}

int ClearInterfaceRows(MySQL& db, const QString& table, const CleanupCriteria& criteria) {
  const QByteArray name = InterfaceTableName(table).toLatin1();
  return ClearRows(db, {name.constData(), "date_learned", "time_learned", "owner"}, criteria);
}

namespace {

// A text column equal to a bound text as it stands, only letter case aside: the column's key finds
// the candidates, the comparison of the upper-cased texts byte for byte decides.
QString SameText(const char* column) {
  return QString("%1 = ? AND UPPER(%1) COLLATE utf8_bin = UPPER(?)").arg(QLatin1String(column));
}

// A question holding a text as it stands, letter case aside.
const QString kHoldsText = "UPPER(question) COLLATE utf8_bin LIKE UPPER(?)";

QString HoldingPattern(const QString& text) { return "%" + LikeLiteral(text) + "%"; }

QVector<int> Indexes(MySQL& db) {
  QVector<int> indexes;
  for (int row = 0; row < db.RowCount(); ++row) indexes << db.Int(row, "index");
  return indexes;
}

// Deletes the rows by their numbers; the change hears of it.
void DeleteRows(MySQL& db, OwnQuestionChange& change, const QString& table, const QVector<int>& rows) {
  if (rows.isEmpty()) return;
  QVariantList values;
  db.Execute("DELETE FROM `" + table + "` WHERE " + IndexAmong(rows, values), values);
  change.Removed(table, rows);
}

int CountHolding(MySQL& db, const QString& table, const char* column, const QString& text) {
  db.Open(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 RLIKE ?")
              .arg(InterfaceTableName(table), QLatin1String(column)),
          {RegexLiteral(text)});
  return db.Int("n");
}

}  // namespace

bool HasSameResponse(MySQL& db, const TaughtResponse& r) {
  const QString table = InterfaceTableName(r.table);
  return db.Open("SELECT `index` FROM `" + table +
                     "` WHERE personality = ? AND daylight_time = ? AND category = ? AND question = ? "
                     "AND answer = ? LIMIT 1",
                 {r.personality, r.daytime, r.category, StoredText(r.question), r.answer});
}

bool HasResponse(MySQL& db, const QString& table, const QString& question, const QString& answer) {
  return db.Open("SELECT `index` FROM `" + InterfaceTableName(table) +
                     "` WHERE question = ? AND answer = ? LIMIT 1",
                 {StoredText(question), answer});
}

bool HasAnyResponse(MySQL& db, const QString& table, const QString& question) {
  return db.Open("SELECT `index` FROM `" + InterfaceTableName(table) + "` WHERE question = ? LIMIT 1",
                 {StoredText(question)});
}

void InsertTaughtResponse(MySQL& db, const TaughtResponse& r, const FollowUp& alongside) {
  const QString table = InterfaceTableName(r.table);
  const QString question = StoredText(r.question);
  OwnQuestionChange change(db, {table}, alongside.tables);
  const MySQL::WriteResult written = db.ExecuteWithFollowUp(
      "INSERT INTO `" + table +
          "` (personality, daylight_time, category, question, answer, owner, date_learned, "
          "time_learned) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {r.personality, r.daytime, r.category, question, r.answer, r.owner, r.date, r.time}, alongside,
      {table});
  change.Added(table, int(written.insertId), question);
  change.Finish();
}

int ReplaceTaughtAnswer(MySQL& db, const QString& table, const QString& question, const QString& oldAnswer,
                        const QString& newAnswer, const QString& onlyOwner, const FollowUp& alongside) {
  const QString name = InterfaceTableName(table);
  QString sql = "UPDATE `" + name + "` SET answer = ? WHERE question = ? AND answer = ?";
  QVariantList values = {newAnswer, StoredText(question), oldAnswer};
  if (!onlyOwner.isEmpty()) {
    sql += " AND owner = ?";
    values << onlyOwner;
  }
  // The questions stay as they are; the change keeps the copy's checksum in step.
  OwnQuestionChange change(db, {name}, alongside.tables);
  const int changed = db.ExecuteWithFollowUp(sql, values, alongside, {name}).found;
  change.Finish();
  return changed;
}

std::optional<QString> FindContextualQuestionHolding(MySQL& db, const QString& linkText) {
  for (const char* table : {"interface_s", "interface_q"}) {
    if (db.Open("SELECT question FROM " + QLatin1String(table) + " WHERE " + kHoldsText + " LIMIT 1",
                {HoldingPattern(StoredText(linkText))}))
      return HeldText(db.Text("question"));
  }
  return std::nullopt;
}

int EraseTaughtResponses(MySQL& db, const QString& table, const QString& heldQuestion,
                         const std::optional<QString>& answer, const QString& linkedContext) {
  const QString name = InterfaceTableName(table);
  const QString question = StoredText(heldQuestion);
  OwnQuestionChange change(db, {name, "interface_q", "interface_s"});
  QString where = SameText("question");
  QVariantList values = {question, question};
  if (answer) {
    where += " AND " + SameText("answer");
    values << *answer << *answer;
  }
  db.Open("SELECT `index` FROM `" + name + "` WHERE " + where, values);
  const QVector<int> responses = Indexes(db);
  DeleteRows(db, change, name, responses);
  if (!responses.isEmpty() && !linkedContext.isEmpty()) {
    for (const QString& linked : {QStringLiteral("interface_q"), QStringLiteral("interface_s")}) {
      db.Open("SELECT `index` FROM `" + linked + "` WHERE " + kHoldsText,
              {HoldingPattern(StoredText(linkedContext))});
      DeleteRows(db, change, linked, Indexes(db));
    }
  }
  change.Finish();
  return int(responses.size());
}

namespace {

// A contextual question taught for the keyword starts with the keyword in stored question form
// and the context link.
QString KeywordContextPrefix(const QString& keyword) {
  return LikeLiteral(StoredText(QuestionPattern(keyword) + PhraseToken::ContextLink)) + "%";
}

const QString kStartsWith = "UPPER(question) COLLATE utf8_bin LIKE UPPER(?)";

}  // namespace

int CountKeywordContextRows(MySQL& db, const QString& keyword) {
  int count = 0;
  for (const char* table : {"interface_s", "interface_q"}) {
    db.Open("SELECT COUNT(*) AS n FROM " + QLatin1String(table) + " WHERE " + kStartsWith,
            {KeywordContextPrefix(keyword)});
    count += db.Int("n");
  }
  return count;
}

int EraseKeywordContextRows(MySQL& db, const QString& keyword) {
  OwnQuestionChange change(db, {"interface_s", "interface_q"});
  int count = 0;
  for (const QString& table : {QStringLiteral("interface_s"), QStringLiteral("interface_q")}) {
    db.Open("SELECT `index` FROM `" + table + "` WHERE " + kStartsWith, {KeywordContextPrefix(keyword)});
    const QVector<int> rows = Indexes(db);
    DeleteRows(db, change, table, rows);
    count += int(rows.size());
  }
  change.Finish();
  return count;
}

int RewriteInterfaceWords(MySQL& db, const QString& table, InterfaceColumn column, const QString& oldWords,
                          const QString& newWords) {
  const QString name = InterfaceTableName(table);
  const bool questions = column == InterfaceColumn::Question;
  const QString separator = questions ? "%" : " ";
  const auto marked = [&](const QString& words) {
    return separator + words.simplified().split(' ').join(separator) + separator;
  };
  // Questions are rewritten in their stored form.
  const QString from = marked(questions ? StoredText(oldWords) : oldWords);
  const QString to = marked(questions ? StoredText(newWords) : newWords);
  if (from == separator + separator) return 0;
  const QString columnName = questions ? "question" : "answer";
  OwnQuestionChange change(db, {name});
  // Only the questions are in the copy; an answer's rewrite leaves it as it is.
  const int rewritten =
      RewriteMarkedWords(db, name, columnName, from, to, [&](int index, const QString& text) {
        if (!questions) return;
        change.Removed(name, {index});
        change.Added(name, index, text);
      });
  change.Finish();
  return rewritten;
}

int CountQuestionsHolding(MySQL& db, const QString& table, const QString& text) {
  return CountHolding(db, table, "question", StoredText(text));
}

int CountAnswersHolding(MySQL& db, const QString& table, const QString& text) {
  return CountHolding(db, table, "answer", text);
}

void InsertInterfaceCopies(MySQL& db, const QString& table, const InterfaceRow& row, const QString& date,
                           const QString& time, int count) {
  // The server's number sequence gives one row per copy in a single statement.
  db.Execute(QStringLiteral("INSERT INTO %1 (personality, daylight_time, question, answer, owner, "
                            "date_learned, time_learned) "
                            "SELECT ?, ?, ?, ?, ?, ?, ? FROM seq_1_to_50000 WHERE seq <= ?")
                 .arg(InterfaceTableName(table)),
             {row.personality, row.daylightTime, StoredText(row.question), row.answer, row.owner, date, time,
              count});
}
