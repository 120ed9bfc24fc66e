#include "brain/last_phrase_store.h"

#include "brain/pass_reads.h"
#include "brain/row_cleanup.h"
#include "brain/stored_text.h"
#include "platform/query_component.h"

namespace {

AiLastPhrase AiLastPhraseOf(const MySQL& db, int row) {
  return AiLastPhrase{db.Int(row, "index"),      db.Text(row, "user"),     db.Text(row, "phrase"),
                      db.Int(row, "unanswered"), db.Int(row, "answered"), db.Int(row, "dialogcount"),
                      db.Int(row, "unknowns")};
}

UserLastPhrase UserLastPhraseOf(const MySQL& db, int row) {
  UserLastPhrase read;
  read.index = db.Int(row, "index");
  read.user = db.Text(row, "user");
  // The user's phrases may be contextual questions: they come back in the form held in memory.
  read.phrase = HeldText(db.Text(row, "phrase"));
  read.teacher = db.Text(row, "teacher");
  read.contextual = db.Text(row, "contextual");
  read.mmasQuestion = HeldText(db.Text(row, "mmas_question"));
  read.mmasAnswer = db.Text(row, "mmas_answer");
  read.originalQuestion = HeldText(db.Text(row, "original_question"));
  read.interfaceType = db.Text(row, "interface_type");
  return read;
}

std::optional<AiLastPhrase> ReadAiLastPhrase(MySQL& db, const QString& userKey) {
  if (!db.Open("SELECT `index`, user, phrase, unanswered, answered, dialogcount, unknowns "
               "FROM lastphrase_ai WHERE user = ? ORDER BY `index` LIMIT 1",
               {userKey}))
    return std::nullopt;
  return AiLastPhraseOf(db, 0);
}

std::optional<UserLastPhrase> ReadUserLastPhrase(MySQL& db, const QString& userKey) {
  if (!db.Open("SELECT * FROM lastphrase_user WHERE user = ? ORDER BY `index` LIMIT 1", {userKey}))
    return std::nullopt;
  return UserLastPhraseOf(db, 0);
}

// In a pass, a read of either of the user's two rows that is not kept reads both in one
// statement: the stages that want one want the other soon after. Each is then kept for the pass
// as if read alone.
void ReadBothForThePass(MySQL& db, const QString& userKey, const char* wanted) {
  if (CurrentPass(db) == 0 || PassReadsDetail::Kept(db, wanted, userKey) != nullptr) return;
  const quint64 readAt = db.Changes();
  db.Open("SELECT 'user' AS kind, u.`index`, u.user, u.phrase, u.teacher, u.contextual, u.mmas_question, "
          "u.mmas_answer, u.original_question, u.interface_type, 0 AS unanswered, 0 AS answered, "
          "0 AS dialogcount, 0 AS unknowns "
          "FROM (SELECT * FROM lastphrase_user WHERE user = ? ORDER BY `index` LIMIT 1) AS u "
          "UNION ALL "
          "SELECT 'ai', a.`index`, a.user, a.phrase, '', '', '', '', '', '', a.unanswered, a.answered, "
          "a.dialogcount, a.unknowns "
          "FROM (SELECT * FROM lastphrase_ai WHERE user = ? ORDER BY `index` LIMIT 1) AS a",
          {userKey, userKey});
  std::optional<UserLastPhrase> user;
  std::optional<AiLastPhrase> ai;
  for (int row = 0; row < db.RowCount(); ++row) {
    if (db.Text(row, "kind") == "user")
      user = UserLastPhraseOf(db, row);
    else
      ai = AiLastPhraseOf(db, row);
  }
  PassReadsDetail::Keep(db, "lastphrase_user", userKey, user, readAt);
  PassReadsDetail::Keep(db, "lastphrase_ai", userKey, ai, readAt);
}

}  // namespace

// Several stages of a pass read the user's rows: each is read once, and again after a change.
std::optional<AiLastPhrase> FindAiLastPhrase(MySQL& db, const QString& userKey) {
  ReadBothForThePass(db, userKey, "lastphrase_ai");
  return ReadOncePerPass<std::optional<AiLastPhrase>>(db, "lastphrase_ai", userKey,
                                                      [&] { return ReadAiLastPhrase(db, userKey); });
}

void InsertAiLastPhrase(MySQL& db, const AiLastPhrase& row) {
  db.Execute("INSERT INTO lastphrase_ai (user, phrase, unanswered, answered, dialogcount, "
             "unknowns) VALUES (?, ?, ?, ?, ?, ?)",
             {row.user, row.phrase, row.unanswered, row.answered, row.dialogcount, row.unknowns});
}

void RewriteAiLastPhrase(MySQL& db, const AiLastPhrase& row) {
  db.Execute("UPDATE lastphrase_ai SET user = ?, phrase = ?, unanswered = ?, answered = ?, "
             "dialogcount = ?, unknowns = ? WHERE `index` = ?",
             {row.user, row.phrase, row.unanswered, row.answered, row.dialogcount, row.unknowns,
              row.index});
}

void RewriteAiPhrase(MySQL& db, int index, const QString& userKey, const QString& phrase) {
  db.Execute("UPDATE lastphrase_ai SET user = ?, phrase = ? WHERE `index` = ?",
             {userKey, phrase, index});
}

std::optional<UserLastPhrase> FindUserLastPhrase(MySQL& db, const QString& userKey) {
  ReadBothForThePass(db, userKey, "lastphrase_user");
  return ReadOncePerPass<std::optional<UserLastPhrase>>(db, "lastphrase_user", userKey,
                                                        [&] { return ReadUserLastPhrase(db, userKey); });
}

void InsertUserLastPhrase(MySQL& db, const UserLastPhrase& row) {
  db.Execute("INSERT INTO lastphrase_user (user, phrase, teacher, contextual, mmas_question, "
             "mmas_answer, original_question, interface_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {row.user, StoredText(row.phrase), row.teacher, row.contextual, StoredText(row.mmasQuestion),
              row.mmasAnswer, StoredText(row.originalQuestion), row.interfaceType});
}

void ReplaceUserLastPhrase(MySQL& db, const UserLastPhrase& row) {
  db.Execute("REPLACE INTO lastphrase_user (`index`, user, phrase, teacher, contextual, "
             "mmas_question, mmas_answer, original_question, interface_type) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {row.index, row.user, StoredText(row.phrase), row.teacher, row.contextual,
              StoredText(row.mmasQuestion), row.mmasAnswer, StoredText(row.originalQuestion), row.interfaceType});
}

void RenameLastPhraseUser(MySQL& db, const QString& oldKey, const QString& newKey) {
  db.Execute("UPDATE lastphrase_ai SET user = ? WHERE user = ?", {newKey, oldKey});
  db.Execute("UPDATE lastphrase_user SET user = ? WHERE user = ?", {newKey, oldKey});
}

int ClearAiLastPhrases(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"lastphrase_ai", nullptr, nullptr, "user"}, criteria);
}

int ClearUserLastPhrases(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"lastphrase_user", nullptr, nullptr, "user"}, criteria);
}
