#pragma once
// The interface tables (interface_q, interface_s): the stored forms of their questions and answers,
// and the statements that look answers up in them. Text taken from an input always reaches the
// server bound and, where the server reads it as a pattern, escaped so that it means only itself.
// Questions, patterns and link texts are given and returned in the form the engine holds them and
// stored in the form rows keep them (brain/stored_text.h); answers hold no marker and pass as they are.

#include "platform/query_component.h"

#include <QString>
#include <QStringList>

#include <optional>

class MySQL;
struct CleanupCriteria;

// The stored form of a question: blanks become "%", one "%" wraps each end, then "%%%" and "%%"
// fold to "%" (one pass each). "HELLO HOW ARE YOU" gives "%HELLO%HOW%ARE%YOU%".
QString QuestionPattern(const QString& phrase);
// The way back: one leading and one trailing "%" dropped, every other "%" a blank.
QString PlainQuestion(const QString& pattern);
// The words of a pattern: the non-empty texts between its "%" signs, left to right.
QStringList PatternWords(const QString& pattern);

// The stored form of an answer: upper case, a blank at each end, a blank before "!" and "?", ","
// spaced on both sides, runs of blanks folded. Lines of a multi-line answer stay joined by " # ".
QString StoredAnswer(const QString& answer);

// The phrase as a LIKE pattern whose only wildcards are the word separators: the words of the
// phrase, each taken literally, joined and wrapped by "%".
QString LiteralWordsPattern(const QString& phrase);

// The interface table a name stands for: "interface_q" or "interface_s"; any other name is refused
// with DbError, as the server would refuse a table that does not exist.
QString InterfaceTableName(const QString& name);
// Whether a question or an answer fits the interface table's column.
bool QuestionFits(const QString& table, const QString& question);
bool AnswerFits(const QString& table, const QString& answer);

// One row of an interface table, with the step of the search that found it (1 = A ...).
struct InterfaceRow {
  int index = 0;
  QString personality;
  QString daylightTime;
  QString category;
  QString question;
  QString answer;
  QString owner;
  int step = 0;
};

// How the standard steps compare the stored question with the search pattern.
enum class QuestionMatch {
  // Mixed Word Recognition: the same length and every word of the pattern somewhere; the simple
  // match (E) in addition needs the pattern itself.
  MixedWords,
  // Steps A to D need the question equal to the pattern; the simple match needs it to match the
  // pattern as a regular expression of the same length.
  EqualThenPattern,
  // Every step needs the question equal to the pattern (MWR on, but not allowed for this input).
  EqualEverywhere,
};

struct StandardSearch {
  QString table;  // "interface_q" or "interface_s"
  QString pattern;
  QString category;
  QString daytime;
  QString personality;
  QuestionMatch match = QuestionMatch::MixedWords;
};

// The standard steps A to E in one statement: the row of the first step that has any, drawn at
// random among that step's rows. step 1..5 = A..E.
std::optional<InterfaceRow> FindAnswerStandard(MySQL& db, const StandardSearch& search);

struct AdmSearch {
  QString table;
  QString pattern;      // the search pattern, matched by the stored patterns (A, B)
  QString inputPhrase;  // its words, each taken literally, match the stored questions (C, D)
  QString category;
  bool withInputPattern = false;  // steps C and D run (the search pattern holds more than two "%")
};

// The Advanced Data Matching steps A to D in one statement: the first step that has rows wins;
// within A and B the longest stored pattern first, ties and C, D drawn at random. step 1..4 = A..D.
std::optional<InterfaceRow> FindAnswerAdm(MySQL& db, const AdmSearch& search);

// The teacher (`owner`) of the first row of the table whose answer is the bot's last phrase, as the
// answer queue keeps it (double quotes gone, "?" pulled to its word) or in the stored answer form;
// none when no row gives that answer.
std::optional<QString> FindAnswerOwner(MySQL& db, const QString& table, const QString& lastPhrase);

// Every row of the table whose question is the one word as stored ("%" + word + "%") gets
// "%%" + word + "%%": four "%" let Advanced Data Matching take it, and it still matches the same
// texts. Returns how many rows changed.
int ExpandOneWordQuestion(MySQL& db, const QString& table, const QString& word);

// The owner's cleanup of an interface table ("interface_q" or "interface_s"): the rows taught at
// the date and time or by the teacher, or every row. Returns how many went.
int ClearInterfaceRows(MySQL& db, const QString& table, const CleanupCriteria& criteria);

// ---- Responses taught and erased by chat ----
// Each change runs with the tables it touches locked against other clients, so that the answer
// search's copy of the questions follows it without reading the table again.

// A response as response teaching stores it: the question in its stored form, the answer in its.
struct TaughtResponse {
  QString table;  // "interface_q" or "interface_s"
  QString personality;
  QString daytime;
  QString category;
  QString question;
  QString answer;
  QString owner;  // the teacher's user key
  QString date;   // "yyyy.mm.dd"
  QString time;   // "hh:mm:ss"
};

// A row with the same question and answer under the same mood, daytime and category.
bool HasSameResponse(MySQL& db, const TaughtResponse& response);
// A row with the question and the answer, under any mood, daytime and category.
bool HasResponse(MySQL& db, const QString& table, const QString& question, const QString& answer);
// Any row with the question.
bool HasAnyResponse(MySQL& db, const QString& table, const QString& question);
// The row, and with it the follow-up (the teacher's count), in one compound statement.
void InsertTaughtResponse(MySQL& db, const TaughtResponse& response, const FollowUp& alongside);
// Sets the answer of the rows with the question and the old answer (with an owner given, only of
// that teacher's rows), and when any changed, runs the follow-up in the same compound statement.
// Returns how many rows changed.
int ReplaceTaughtAnswer(MySQL& db, const QString& table, const QString& question, const QString& oldAnswer,
                        const QString& newAnswer, const QString& onlyOwner, const FollowUp& alongside);

// The question of a row taught in the context of an answer: one that holds the answer's link text
// as it stands, letter case aside. interface_s is looked at first.
std::optional<QString> FindContextualQuestionHolding(MySQL& db, const QString& linkText);

// Erases the responses of a question: with an answer given the rows of that answer, else every row.
// Question and answer are compared as they stand, letter case aside. When rows went and a link text
// is given, the rows of both tables whose question holds it go with them, in the same change.
// Returns how many responses went, the linked rows not counted.
int EraseTaughtResponses(MySQL& db, const QString& table, const QString& question,
                         const std::optional<QString>& answer, const QString& linkedContext);

// ---- Context keywords and word rewrites taught by chat ----

// The rows of both tables taught in the context of the keyword: their question is a contextual
// question that begins with the keyword, taken as it stands (letter case aside). Counted or erased
// per table, interface_s first, then interface_q.
int CountKeywordContextRows(MySQL& db, const QString& keyword);
int EraseKeywordContextRows(MySQL& db, const QString& keyword);

// Which column of the interface tables a whole-word rewrite touches, and how its words are marked
// off: questions by "%" (their stored form), answers by blanks.
enum class InterfaceColumn { Question, Answer };
// Rewrites every whole-word occurrence of `oldWords` by `newWords` in the column of the table,
// left to right in one pass, so that a rewritten text is never rewritten again. The words are
// given with blanks between them. Returns how many rows changed.
int RewriteInterfaceWords(MySQL& db, const QString& table, InterfaceColumn column, const QString& oldWords,
                          const QString& newWords);

// How many rows of an interface table hold the text in their question (or answer), the text taken
// literally and letter case aside.
int CountQuestionsHolding(MySQL& db, const QString& table, const QString& text);
int CountAnswersHolding(MySQL& db, const QString& table, const QString& text);

// The most copies one call of InsertInterfaceCopies writes.
constexpr int kMostRowCopies = 50000;
// Writes `count` copies (at most kMostRowCopies) of one row into an interface table, with the day
// and time learned as given; the row's category is left to the column's default.
void InsertInterfaceCopies(MySQL& db, const QString& table, const InterfaceRow& row, const QString& date,
                           const QString& time, int count);
