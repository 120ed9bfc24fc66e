// What a chat input can make the bot keep, on the private brain in its strict mode: a value longer
// than its column is cut at a character boundary with one console line, and a teaching operand
// that does not fit is refused with the step's own event and stored nowhere. No pass ends in an
// error box.

#include "brain/column_sizes.h"
#include "core/phrase_tokens.h"
#include "core/user_key.h"
#include "dialogue/column_fit.h"
#include "fixtures/test_dialogs.h"
#include "teaching/teaching_test_support.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

// Words of four letters and a blank, to the length asked.
QString Words(int length, const QString& word = "abc ") {
  QString text;
  while (text.size() < length) text += word;
  return text.left(length);
}

class BrainColumnsTest : public TeachingTest {
 protected:
  // The message of the nick, as Say sends it, from any nick and kind.
  QString Send(InputFrom kind, const QString& nick, const QString& text) {
    core.state.EventName.clear();
    core.log.TakeLines();
    lines.clear();
    Receive(kind, nick, text);
    core.timers.NLPtimer.start();
    EXPECT_TRUE(ProcessEventsUntil([&] { return Idle(); }, 20000));
    return core.state.EventName;
  }

  int Longest(const QString& table, const QString& column) {
    return Column("SELECT COALESCE(MAX(CHAR_LENGTH(`" + column + "`)), 0) FROM `" + table + "`").value(0).toInt();
  }

  TestDialogs dialogs{TestDialogs::kDefaultAnswers};
};

// The table of sizes is the schema's: every text column the live brain has, with its size.
TEST_F(BrainColumnsTest, TheSizesAreTheSchemasOwn) {
  const QStringList live = Column(
      "SELECT CONCAT_WS('|', TABLE_NAME, COLUMN_NAME, COALESCE(IF(DATA_TYPE = 'varchar', CHARACTER_MAXIMUM_LENGTH, "
      "0), 0)) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND DATA_TYPE IN ('varchar', 'text') "
      "ORDER BY TABLE_NAME, COLUMN_NAME");
  QStringList sorted = live;
  sorted.sort();
  QStringList read;
  for (const ColumnSize& size : BrainTextColumns())
    read << size.table + '|' + size.column + '|' + QString::number(size.chars);
  read.sort();
  ASSERT_FALSE(read.isEmpty());
  EXPECT_EQ(Text(read), Text(sorted));
  EXPECT_EQ(ColumnChars("lastphrase_user", "phrase"), 2048);
  EXPECT_EQ(ColumnChars("interface_q", "answer"), 0);
}

// A cut never splits a character: not one of two UTF-16 units, nor one of several UTF-8 bytes in a
// column measured in bytes.
TEST_F(BrainColumnsTest, ValuesAreCutBetweenCharacters) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString varchar = QString(2047, 'a') + smile + "b";
  EXPECT_FALSE(FitsColumn("unsolved_data", "phrase", varchar));
  EXPECT_EQ(CutToColumn("unsolved_data", "phrase", varchar), QString(2047, 'a') + smile);
  EXPECT_TRUE(FitsColumn("unsolved_data", "phrase", QString(2047, 'a') + smile));

  const QString text = QString(65534, 'a') + QString::fromUtf8("\xC4\x81");  // "ā" takes two bytes
  EXPECT_FALSE(FitsColumn("interface_s", "answer", text));
  EXPECT_EQ(CutToColumn("interface_s", "answer", text), QString(65534, 'a'));
  EXPECT_TRUE(FitsColumn("no_such_table", "phrase", QString(100000, 'a')));
}

// The engine fits a value by the form its row keeps, in which a context marker is a word of eight:
// a column of characters and one of bytes lose only what they must.
TEST_F(BrainColumnsTest, TheEngineFitsTheStoredForm) {
  const QString marked = QString(2046, 'a') + PhraseToken::ContextLink;
  EXPECT_EQ(FitToColumn(core, "unsolved_data", "phrase", marked), QString(2041, 'a'));
  const QString markedText = QString(65530, 'a') + PhraseToken::ContextLink;
  EXPECT_EQ(FitToColumn(core, "lastphrase_ai", "phrase", markedText), QString(65530, 'a'));
  EXPECT_EQ(FitToColumn(core, "lastphrase_ai", "phrase", QString(10, 'a')), QString(10, 'a'));
}

// The server refuses what does not fit rather than cutting it: the program must fit its values.
TEST_F(BrainColumnsTest, TheBrainServerRefusesValuesTooLong) {
  QSqlQuery query(db);
  EXPECT_FALSE(query.exec("INSERT INTO words_positive (positive) VALUES (REPEAT('x', 300))"));
  EXPECT_TRUE(query.lastError().text().contains("Data too long")) << query.lastError().text().toStdString();
  EXPECT_EQ(Column("SELECT COUNT(*) FROM words_positive"), QStringList({"0"}));
}

// Every column a chat input reaches, fed a value longer than it holds through whole passes: kept
// cut to the column, or refused with the step's event and stored nowhere.
TEST_F(BrainColumnsTest, EveryColumnAChatInputReachesKeepsWithinItsSize) {
  const QString longKeyNick = QString(60, '^') + "x";  // its key is 661 characters
  const QString twoThousand = Words(2040);
  struct Case {
    const char* name;
    std::function<void()> setUp;
    InputFrom kind;
    QString nick;
    QString text;
    QString event;  // the reply's event; empty: any reply
    QStringList columns;   // "table.column" that must hold a value cut to its size
    QString consoleLine;   // the console line of the cut; empty: none
    QStringList emptyTables;  // a refusal stores nothing here
  };
  const Case cases[] = {
      {"a local line of 5,000 characters", [] {}, InputFrom::Local, kOwner, Words(5000), "",
       {"lastphrase_user.phrase", "unsolved_data.phrase", "users_history.phrase"},
       "A.I. > Input longer than 2048 characters: cut to fit the brain.", {}},
      {"a private message of 5,000 characters", [] {}, InputFrom::Private, "al", Words(5000, "xyz "), "",
       {"lastphrase_user.phrase", "unsolved_data.phrase", "users_history.phrase"},
       "A.I. > Input longer than 2048 characters: cut to fit the brain.", {}},
      {"a nick whose key is longer than a key column", [] {}, InputFrom::Private, longKeyNick, "hello", "",
       {"lastphrase_user.user", "lastphrase_ai.user", "users_privileges.user", "users_history.user"},
       "A.I. > Text too long for lastphrase_user.user: cut to 512 characters.", {}},
      {"a positive word of 320 characters", [] {}, InputFrom::Local, kOwner, "[POSITIVE] " + Words(320, "good"),
       "On Manual Learning - Positive - Wrong", {}, "", {"words_positive"}},
      {"a negative word of 320 characters", [] {}, InputFrom::Local, kOwner, "[NEGATIVE] " + Words(320, "bad"),
       "On Manual Learning - Negative - Wrong", {}, "", {"words_negative"}},
      {"a case-sensitive word of 300 characters", [] {}, InputFrom::Local, kOwner, "[CSWORD] i" + Words(299, "Pa"),
       "On Manual Learning - Context - Wrong", {}, "", {"words_cs"}},
      {"case-sensitive words of 1,100 characters", [] {}, InputFrom::Local, kOwner, "[CSWORD] " + Words(1100, "iPad "),
       "On Manual Learning - Context - Wrong", {}, "", {"words_css"}},
      {"a context keyword of 1,100 characters", [] {}, InputFrom::Local, kOwner, ">>" + Words(1100, "why "),
       "On Manual Learning - Context - Wrong", {}, "", {"words_context"}},
      {"a synonym of 1,100 characters", [] {}, InputFrom::Local, kOwner, "good day = " + Words(1100, "hello "),
       "On Manual Learning - Synonym - Incorrect", {}, "",
       {"words_relationship", "words_correction", "words_cmd_syn"}},
      {"a response to a question of 2,048 characters",
       [&] { Sql("INSERT INTO lastphrase_user (user, phrase, interface_type) VALUES (?, ?, 'interface_s')",
                 {kOwner, Words(2048).toUpper()}); },
       InputFrom::Local, kOwner, "#fine", "On Manual Learning - Response - Question Error", {}, "", {"interface_s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const char* table : {"words_positive", "words_negative", "words_cs", "words_css", "words_context",
                              "words_relationship", "words_correction", "words_cmd_syn"})
      Sql(QString("TRUNCATE TABLE ") + table);
    dialogs.boxes.clear();
    c.setUp();
    const QString event = Send(c.kind, c.nick, c.text);
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << Text(dialogs.Texts());
    if (!c.event.isEmpty()) EXPECT_EQ(event, c.event);
    EXPECT_FALSE(core.state.ResponseText.isEmpty());
    for (const QString& column : c.columns) {
      const QString table = column.section('.', 0, 0), name = column.section('.', 1);
      const int longest = Longest(table, name);
      EXPECT_GT(longest, ColumnChars(table, name) - 8) << column.toStdString();
      EXPECT_LE(longest, ColumnChars(table, name)) << column.toStdString();
    }
    if (!c.consoleLine.isEmpty()) EXPECT_EQ(Logged().count(c.consoleLine), 1) << Text(Logged());
    for (const QString& table : c.emptyTables)
      EXPECT_EQ(Column("SELECT COUNT(*) FROM " + table), QStringList({"0"})) << table.toStdString();
  }
}

// "##" onto an answer that would outgrow its column is refused and leaves the answer as it was.
TEST_F(BrainColumnsTest, AnExtensionBeyondTheAnswersSizeIsRefused) {
  const QString answer = ' ' + Words(65400, "ABC ").trimmed() + ' ';
  TeachRow("%HI%", answer, kOwner);
  LastExchange(kOwner, "HI", "%HI%", answer);
  EXPECT_EQ(Say(kOwner, "##" + Words(200, "one more line ")), "On Manual Learning - Response - Answer Error");
  EXPECT_TRUE(dialogs.boxes.isEmpty()) << Text(dialogs.Texts());
  EXPECT_EQ(Column("SELECT answer = ? FROM interface_s", {answer}), QStringList({"1"}));
}

}  // namespace
