/*
 * Keeps two tables of last phrases, lastphrase_ai and lastphrase_user, and looks rows up by user
 * key. A lookup goes through ReadOncePerPass, which calls the matching Read function when it needs
 * the row from the server; the rewrite functions go through RewriteKeptRow with the whole row.
 * Question texts of the user table change form at this border, StoredText on the way in and
 * HeldText on the way out, while the phrases of lastphrase_ai pass unchanged. A row's index comes
 * from a lookup, and the rewrites need it to hit the right row.
 */
#include "brain/last_phrase_store.h"

#include "brain/pass_reads.h"
#include "brain/row_cleanup.h"
#include "brain/stored_text.h"
#include "platform/query_component.h"

namespace {

std::optional<AiLastPhrase> ReadAiLastPhrase(MySQL& db, const QString& userKey) {
  // Should a user have several rows, the lowest index wins: of rows 3 and 7, row 3 is returned. No
  // row gives nullopt, which differs from a row with an empty phrase.
  if (!db.Open("SELECT `index`, user, phrase, unanswered, answered, dialogcount, unknowns "
               "FROM lastphrase_ai WHERE user = ? ORDER BY `index` LIMIT 1",
               {userKey}, {"lastphrase_ai"}))
    return std::nullopt;
  return AiLastPhrase{db.Int("index"),       db.Text("user"),     db.Text("phrase"),
                      db.Int("unanswered"),  db.Int("answered"),  db.Int("dialogcount"),
                      db.Int("unknowns")};
}

std::optional<UserLastPhrase> ReadUserLastPhrase(MySQL& db, const QString& userKey) {
  if (!db.Open("SELECT * FROM lastphrase_user WHERE user = ? ORDER BY `index` LIMIT 1", {userKey},
               {"lastphrase_user"}))
    return std::nullopt;
  UserLastPhrase row;
  row.index = db.Int("index");
  row.user = db.Text("user");
  // The user's phrases may be contextual questions: they come back in the form held in memory.
  row.phrase = HeldText(db.Text("phrase"));
  row.teacher = db.Text("teacher");
  row.contextual = db.Text("contextual");
  row.mmasQuestion = HeldText(db.Text("mmas_question"));
  // Answers are not converted, here or in the writes below; only the three question texts are.
  row.mmasAnswer = db.Text("mmas_answer");
  row.originalQuestion = HeldText(db.Text("original_question"));
  row.interfaceType = db.Text("interface_type");
  return row;
}

}  // namespace

// Several stages of a pass read the user's rows: each is read once, and again after a change.
std::optional<AiLastPhrase> FindAiLastPhrase(MySQL& db, const QString& userKey) {
  return ReadOncePerPass<std::optional<AiLastPhrase>>(db, "lastphrase_ai", userKey,
                                                      [&] { return ReadAiLastPhrase(db, userKey); });
}

// The index in the given row is not written, and the new one is not handed back. Look the row up
// again before rewriting it by index.
void InsertAiLastPhrase(MySQL& db, const AiLastPhrase& row) {
  db.Execute("INSERT INTO lastphrase_ai (user, phrase, unanswered, answered, dialogcount, "
             "unknowns) VALUES (?, ?, ?, ?, ?, ?)",
             {row.user, row.phrase, row.unanswered, row.answered, row.dialogcount, row.unknowns},
             {"lastphrase_ai"});
}

void RewriteAiLastPhrase(MySQL& db, const AiLastPhrase& row) {
  // The list of members is empty because no text of this table passes through StoredText.
  RewriteKeptRow(db, "lastphrase_ai", row, {}, [&] {
    db.ExecuteHeld("lastphrase_ai",
                   "UPDATE lastphrase_ai SET user = ?, phrase = ?, unanswered = ?, answered = ?, "
                   "dialogcount = ?, unknowns = ? WHERE `index` = ?",
                   {row.user, row.phrase, row.unanswered, row.answered, row.dialogcount, row.unknowns,
                    row.index},
                   WholeRowKey(row.index));
  });
}

// Leaves the four counters as they are, unlike RewriteAiLastPhrase, which writes them all from the
// given row.
void RewriteAiPhrase(MySQL& db, int index, const QString& userKey, const QString& phrase) {
  db.Execute("UPDATE lastphrase_ai SET user = ?, phrase = ? WHERE `index` = ?",
             {userKey, phrase, index}, {"lastphrase_ai"});
}

std::optional<UserLastPhrase> FindUserLastPhrase(MySQL& db, const QString& userKey) {
  return ReadOncePerPass<std::optional<UserLastPhrase>>(db, "lastphrase_user", userKey,
                                                        [&] { return ReadUserLastPhrase(db, userKey); });
}

void InsertUserLastPhrase(MySQL& db, const UserLastPhrase& row) {
  db.Execute("INSERT INTO lastphrase_user (user, phrase, teacher, contextual, mmas_question, "
             "mmas_answer, original_question, interface_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {row.user, StoredText(row.phrase), row.teacher, row.contextual, StoredText(row.mmasQuestion),
              row.mmasAnswer, StoredText(row.originalQuestion), row.interfaceType},
             {"lastphrase_user"});
}

void ReplaceUserLastPhrase(MySQL& db, const UserLastPhrase& row) {
  // The members listed are the same three that go through StoredText below; keep both in step when
  // a converted field is added.
  RewriteKeptRow(
      db, "lastphrase_user", row,
      {&UserLastPhrase::phrase, &UserLastPhrase::mmasQuestion, &UserLastPhrase::originalQuestion}, [&] {
        // REPLACE puts in a whole new row, so a column left out of this list would fall back to
        // its default instead of keeping its value.
        db.ExecuteHeld("lastphrase_user",
                       "REPLACE INTO lastphrase_user (`index`, user, phrase, teacher, contextual, "
                       "mmas_question, mmas_answer, original_question, interface_type) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {row.index, row.user, StoredText(row.phrase), row.teacher, row.contextual,
                        StoredText(row.mmasQuestion), row.mmasAnswer, StoredText(row.originalQuestion),
                        row.interfaceType},
                       WholeRowKey(row.index));
      });
}

// Rows already under the new key are not merged: if it has row 3 and the old key had row 7,
// lookups then return row 3.
void RenameLastPhraseUser(MySQL& db, const QString& oldKey, const QString& newKey) {
  db.Execute("UPDATE lastphrase_ai SET user = ? WHERE user = ?", {newKey, oldKey}, {"lastphrase_ai"});
  db.Execute("UPDATE lastphrase_user SET user = ? WHERE user = ?", {newKey, oldKey}, {"lastphrase_user"});
}

int ClearAiLastPhrases(MySQL& db, const CleanupCriteria& criteria) {
  // Of the column names passed here, only the user column is given; the two before it are null.
  return ClearRows(db, {"lastphrase_ai", nullptr, nullptr, "user"}, criteria);
}

int ClearUserLastPhrases(MySQL& db, const CleanupCriteria& criteria) {
  return ClearRows(db, {"lastphrase_user", nullptr, nullptr, "user"}, criteria);
}
