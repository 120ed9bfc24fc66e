#include "core/phrase_tokens.h"
#include "dialogue/answer_search.h"
#include "brain/interface_store.h"
#include "brain/question_index.h"
#include "brain/stored_text.h"
#include "tests/fixtures/core_fixture.h"

#include <QRandomGenerator>
#include <QSet>

#include <functional>

namespace {

// The context markers as the engine holds them, and as rows spell them.
const QString& kLink = PhraseToken::ContextLink;
const QString& kBack = PhraseToken::ContextBack;
const QString kStoredLink = QStringLiteral("0Y1Z0X1Y");
const QString kStoredBack = QStringLiteral("1Y0Z1X0Y");

// A row of an interface table as a test teaches it.
struct Taught {
  QString question;
  QString answer;
  QString daytime = "Morning";
  QString personality = "Normal";
  QString category = "DEFAULT";
};

class AnswerSearchTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    EngineState& s = core.state;
    s.InterfaceTable = "interface_s";
    s.Category = "DEFAULT";
    s.Daytime = "Morning";
    s.Personality = "Normal";
    s.CurrentUserKey = "TESTER";
    s.Input.IsPrivateInput = 1;
    core.settings.SetBox("CheckBox8", true);
    core.settings.SetBox("CheckBox30", true);
    core.settings.SetBox("CheckBox34", false);
    core.settings.SetBox("CheckBox1", true);
  }

  void Teach(const Taught& row, const QString& table = "interface_s") {
    Sql("INSERT INTO " + table +
            " (personality, daylight_time, category, question, answer, owner) VALUES (?, ?, ?, ?, ?, ?)",
        {row.personality, row.daytime, row.category, row.question, row.answer, "TEACHER"});
  }

  void Search(const QString& phrase) {
    core.log.TakeLines();
    core.state.InputPhrase = phrase;
    SearchAnswer(core);
  }

  // The console lines of the last search that tell its road (the found and progress lines).
  QStringList SearchLines() const {
    QStringList lines;
    for (const QString& line : core.log.Lines())
      if (line.startsWith("A.I. > Analysing") || line.startsWith("A.I. > Answer") ||
          line.startsWith("A.I. > Changing") || line.startsWith("A.I. > ADM") ||
          line.startsWith("A.I. > Notice"))
        lines << line;
    return lines;
  }
};

const QString kMissLine =
    "A.I. > Analysing interface data with MWR (algorithm: A), (algorithm: B), (algorithm: C), "
    "(algorithm: D), (algorithm: E).";
const QString kAdmMissLine =
    "A.I. > Analysing interface data with ADM (algorithm: A), (algorithm: B), (algorithm: C), "
    "(algorithm: D).";

TEST_F(AnswerSearchTest, FindsTheTaughtAnswerAndRecordsTheOriginalQuestion) {
  Teach({"%HI%", " HELLO , HOW ARE YOU ? "});
  Search("HI");

  EXPECT_EQ(core.state.Answered, 1);
  EXPECT_EQ(core.state.ResponseText, " HELLO , HOW ARE YOU ? ");
  EXPECT_TRUE(core.state.MatchedFromDatabase);
  EXPECT_EQ(core.state.AnsweredByAdm, 0);
  EXPECT_EQ(core.state.DatabaseMatch, "HI");
  EXPECT_EQ(core.state.MatchedQuestion, "HI");
  EXPECT_EQ(core.state.TrainingHint, "answer found (match by category, daytime and personality).");
  EXPECT_EQ(SearchLines(),
            QStringList({"A.I. > Analysing interface data with MWR (algorithm: A).",
                         "A.I. > Answer found (match by category, daytime and personality)."}));
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', phrase, teacher, contextual, mmas_question, mmas_answer, "
                   "original_question, interface_type) FROM lastphrase_user WHERE user = ?",
                   {"TESTER"}),
            QStringList({"HI|NO|NO|ZODOZADE|MERIDANE|HI|interface_s"}));
}

TEST_F(AnswerSearchTest, TheFirstStepThatHasRowsAnswers) {
  struct StepCase {
    const char* name;
    QVector<Taught> rows;  // the first row is the one expected
    QString progress;
    QString found;
  };
  const QString open = "A.I. > Analysing interface data with MWR (algorithm: A)";
  const QVector<StepCase> cases = {
      {"A: category, daytime and personality",
       {{"%HI%", " A ", "Morning", "Normal"}, {"%HI%", " B ", "Morning", "Bad"}},
       open + ".",
       "A.I. > Answer found (match by category, daytime and personality)."},
      {"B: category and daytime",
       {{"%HI%", " B ", "Morning", "Bad"}, {"%HI%", " C ", "Night", "Normal"}},
       open + ", (algorithm: B).",
       "A.I. > Answer found (match by category and daytime)."},
      {"C: category and personality",
       {{"%HI%", " C ", "Night", "Normal"}, {"%HI%", " D ", "Night", "Bad"}},
       open + ", (algorithm: B), (algorithm: C).",
       "A.I. > Answer found (match by category and personality)."},
      {"D: category",
       {{"%HI%", " D ", "Night", "Bad"}, {"%HI%", " E ", "Morning", "Normal", "OTHER"}},
       open + ", (algorithm: B), (algorithm: C), (algorithm: D).",
       "A.I. > Answer found (match by category)."},
      {"E: simple match in another category",
       {{"%HI%", " E ", "Morning", "Normal", "OTHER"}, {"%HIT%", " X "}},
       open + ", (algorithm: B), (algorithm: C), (algorithm: D), (algorithm: E).",
       "A.I. > Answer found (simple match)."},
  };
  for (const StepCase& c : cases) {
    Sql("TRUNCATE TABLE interface_s");
    for (const Taught& row : c.rows) Teach(row);
    Search("HI");
    EXPECT_EQ(core.state.ResponseText, c.rows.first().answer) << c.name;
    EXPECT_EQ(SearchLines(), QStringList({c.progress, c.found})) << c.name;
  }
}

TEST_F(AnswerSearchTest, MixedWordRecognitionFindsTheWordsInAnyOrder) {
  Teach({"%HOW%ARE%YOU%", " FINE "});
  Teach({"%HOW%ARE%YOU%", " ELSEWHERE ", "Morning", "Normal", "OTHER"});

  Search("ARE YOU HOW");
  EXPECT_EQ(core.state.Answered, 1);
  EXPECT_EQ(core.state.ResponseText, " FINE ");
  EXPECT_EQ(core.state.DatabaseMatch, "HOW ARE YOU");

  // The same words in another category need the simple match, which needs the same question.
  Sql("DELETE FROM interface_s WHERE category = 'DEFAULT'");
  Search("ARE YOU HOW");
  EXPECT_EQ(core.state.Answered, 0);

  core.settings.SetBox("CheckBox8", false);
  Sql("INSERT INTO interface_s (question, answer, daylight_time, personality) "
      "VALUES ('%HOW%ARE%YOU%', ' FINE ', 'Morning', 'Normal')");
  Search("ARE YOU HOW");
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_EQ(SearchLines().first(),
            "A.I. > Analysing interface data with STD (algorithm: A), (algorithm: B), (algorithm: C), "
            "(algorithm: D), (algorithm: E).");
  Search("HOW ARE YOU");
  EXPECT_EQ(core.state.ResponseText, " FINE ");
}

TEST_F(AnswerSearchTest, MixedWordsNeedTheSameLength) {
  Teach({"%HOW%ARE%YOU%TODAY%", " LONGER "});
  core.settings.SetBox("CheckBox30", false);
  Search("ARE YOU HOW");
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_EQ(SearchLines(), QStringList({kMissLine, "A.I. > Answer not found."}));
  EXPECT_EQ(core.state.TrainingHint, "answer not found.");
  EXPECT_FALSE(core.state.MatchedFromDatabase);
}

TEST_F(AnswerSearchTest, StandardStepsIgnoreLetterCase) {
  Teach({"%hi%", " LOWER "});
  Search("HI");
  EXPECT_EQ(core.state.ResponseText, " LOWER ");
  core.settings.SetBox("CheckBox8", false);
  Search("HI");
  EXPECT_EQ(core.state.ResponseText, " LOWER ");
}

TEST_F(AnswerSearchTest, AdvancedDataMatchingStoredPatternInTheInput) {
  Teach({"%I%LIKE%", " SHORT "});
  Search("I LIKE BLUE CARS");
  EXPECT_EQ(core.state.ResponseText, " SHORT ");
  EXPECT_EQ(core.state.AnsweredByAdm, 1);
  EXPECT_EQ(core.state.TrainingHint,
            "answer found with ADM (algorithm: A). Answer efficiency: 5% - 50%");
  EXPECT_EQ(SearchLines(),
            QStringList({kMissLine, "A.I. > Analysing interface data with ADM (algorithm: A).",
                         "A.I. > Answer found with ADM (algorithm: A). Answer efficiency: 5% - 50%"}));
  EXPECT_EQ(Column("SELECT original_question FROM lastphrase_user"), QStringList({"I LIKE"}));

  // The longest stored pattern wins.
  Teach({"%I%LIKE%BLUE%", " LONGER "});
  for (int draw = 0; draw < 10; ++draw) {
    Search("I LIKE BLUE CARS");
    EXPECT_EQ(core.state.ResponseText, " LONGER ");
  }

  // A stored pattern of one word is never used by ADM; without ADM nothing is found.
  Sql("TRUNCATE TABLE interface_s");
  Teach({"%HELLO%", " ONE WORD "});
  Search("HELLO THERE");
  EXPECT_EQ(core.state.Answered, 0);
  Teach({"%I%LIKE%", " SHORT "});
  core.settings.SetBox("CheckBox30", false);
  Search("I LIKE BLUE CARS");
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_EQ(SearchLines(), QStringList({kMissLine, "A.I. > Answer not found."}));
}

TEST_F(AnswerSearchTest, AdvancedDataMatchingSteps) {
  struct AdmCase {
    const char* name;
    QVector<Taught> rows;  // the first row is the one expected, none when empty answer
    QString input;
    QString line;
    QString found;
  };
  const QString open = "A.I. > Analysing interface data with ADM (algorithm: A)";
  const QVector<AdmCase> cases = {
      {"B: stored pattern in another category",
       {{"%I%LIKE%", " B ", "Morning", "Normal", "OTHER"}},
       "I LIKE BLUE CARS",
       open + ", (algorithm: B).",
       "A.I. > Answer found with ADM (algorithm: B). Answer efficiency: 5% - 30%"},
      {"A before B",
       {{"%I%LIKE%", " A "}, {"%I%LIKE%BLUE%", " B ", "Morning", "Normal", "OTHER"}},
       "I LIKE BLUE CARS",
       open + ".",
       "A.I. > Answer found with ADM (algorithm: A). Answer efficiency: 5% - 50%"},
      {"A: the longest of the category, a longer row of another category aside",
       {{"%I%LIKE%BLUE%", " A "}, {"%I%LIKE%", " SHORTER "},
        {"%LIKE%BLUE%CARS%", " B ", "Morning", "Normal", "OTHER"}},
       "I LIKE BLUE CARS",
       open + ".",
       "A.I. > Answer found with ADM (algorithm: A). Answer efficiency: 5% - 50%"},
      {"A: the longest question in bytes, not in letters",
       {{"%ĀĀĀ%B%", " BYTES "}, {"%AAAAA%B%", " LETTERS "}},
       "ĀĀĀ AAAAA B",
       open + ".",
       "A.I. > Answer found with ADM (algorithm: A). Answer efficiency: 5% - 50%"},
      {"C: the input's words in the stored question",
       {{"%I%REALLY%LIKE%CARS%", " C "}},
       "I LIKE CARS",
       open + ", (algorithm: B), (algorithm: C).",
       "A.I. > Answer found with ADM (algorithm: C). Answer efficiency: 5% - 20%"},
      {"C never takes a contextual row",
       {{"%I%REALLY%LIKE%CARS%", " C "}, {"%I%LIKE%" + kStoredLink + "%CARS%", " CTX "}},
       "I LIKE CARS",
       open + ", (algorithm: B), (algorithm: C).",
       "A.I. > Answer found with ADM (algorithm: C). Answer efficiency: 5% - 20%"},
      {"C: the input's words may touch in the stored question",
       {{"%XABY%", " C "}},
       "A B",
       open + ", (algorithm: B), (algorithm: C).",
       "A.I. > Answer found with ADM (algorithm: C). Answer efficiency: 5% - 20%"},
      {"D: another category",
       {{"%I%REALLY%LIKE%CARS%", " D ", "Morning", "Normal", "OTHER"}},
       "I LIKE CARS",
       open + ", (algorithm: B), (algorithm: C), (algorithm: D).",
       "A.I. > Answer found with ADM (algorithm: D). Answer efficiency: 5% - 20%"},
      {"stored patterns compare byte for byte",
       {{"%i%like%", ""}},
       "I LIKE BLUE CARS",
       kAdmMissLine,
       "A.I. > Answer not found."},
      {"the input pattern compares byte for byte",
       {{"%i%really%like%cars%", ""}},
       "I LIKE CARS",
       kAdmMissLine,
       "A.I. > Answer not found."},
      {"contextual rows are never found by C or D",
       {{"%I%LIKE%" + kStoredLink + "%CARS%", ""}, {"%I%LIKE%" + kStoredBack + "%CARS%", ""}},
       "I LIKE CARS",
       kAdmMissLine,
       "A.I. > Answer not found."},
  };
  for (const AdmCase& c : cases) {
    Sql("TRUNCATE TABLE interface_s");
    for (const Taught& row : c.rows) Teach(row);
    Search(c.input);
    const QString expected = c.rows.first().answer;
    EXPECT_EQ(core.state.Answered, expected.isEmpty() ? 0 : 1) << c.name;
    if (!expected.isEmpty()) {
      EXPECT_EQ(core.state.ResponseText, expected) << c.name;
      EXPECT_EQ(core.state.AnsweredByAdm, 1) << c.name;
    }
    EXPECT_EQ(SearchLines().mid(1), QStringList({c.line, c.found})) << c.name;
  }
}

// The first searches after rows were taught read the table's copy anew. On a loaded machine the
// table's live checksum has been seen to change once more after that first read, and the copy is
// then read again: the searches that follow are measured once one has read no table.
void SettleCopy(const std::function<void()>& search) {
  for (int settle = 0; settle < 5; ++settle) {
    const qint64 before = ServerCounter("core", "Handler_read_rnd_next");
    search();
    if (ServerCounter("core", "Handler_read_rnd_next") - before < 1000) return;
  }
}

// A stored pattern taught thousands of times (a one-word question widened, say), more rows than
// one statement names: the draw is still the one over all rows (the category's rows first, the
// longest question first, then chance), and the server is never made to read the whole table.
TEST_F(AnswerSearchTest, AStoredPatternTaughtThousandsOfTimesIsDrawnAsAnyOther) {
  const auto teachMany = [&](int count, const QString& category, const QString& answer) {
    QStringList rows;
    for (int i = 1; i <= count; ++i)
      rows << QString("('Normal', 'Morning', '%1', '%%O%%', ' %2%3 ', 'TEACHER')").arg(category, answer).arg(i);
    Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) VALUES " +
        rows.join(", "));
  };
  const QString open = "A.I. > Analysing interface data with ADM (algorithm: A)";
  const QString foundA = "A.I. > Answer found with ADM (algorithm: A). Answer efficiency: 5% - 50%";
  const QString foundB = "A.I. > Answer found with ADM (algorithm: B). Answer efficiency: 5% - 30%";
  struct ManyCase {
    const char* name;
    int ofCategory;  // rows of "%%O%%" in the category, besides 4100 in another
    QVector<Taught> rows;
    QString answerStart;
    QString line;
    QString found;
  };
  const QVector<ManyCase> cases = {
      {"one row of the category among thousands", 1, {}, " A1 ", open + ".", foundA},
      {"none of the category", 0, {}, " B", open + ", (algorithm: B).", foundB},
      {"thousands of the category", 4100, {}, " A", open + ".", foundA},
      {"a longer question of the category first", 4100, {{"%%GET%%", " LONGER "}}, " LONGER ", open + ".", foundA},
      {"a longer question of another category: the category's row first", 1,
       {{"%%GET%%", " OTHER ", "Morning", "Normal", "OTHER"}}, " A1 ", open + ".", foundA},
  };
  for (const ManyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("TRUNCATE TABLE interface_s");
    teachMany(4100, "OTHER", "B");
    if (c.ofCategory > 0) teachMany(c.ofCategory, "DEFAULT", "A");
    for (const Taught& row : c.rows) Teach(row);
    SettleCopy([&] { Search("GET O"); });
    QSet<QString> answers;
    for (int search = 0; search < 8; ++search) {
      const qint64 scanned = ServerCounter("core", "Handler_read_rnd_next");
      Search("GET O");
      EXPECT_LT(ServerCounter("core", "Handler_read_rnd_next") - scanned, 1000);
      EXPECT_TRUE(core.state.ResponseText.startsWith(c.answerStart)) << core.state.ResponseText.toStdString();
      EXPECT_EQ(SearchLines().mid(1), QStringList({c.line, c.found}));
      answers << core.state.ResponseText;
    }
    // Among thousands of equal rows the draw is left to chance.
    if (c.answerStart.size() <= 3) EXPECT_GT(answers.size(), 1);
  }
}

// One question taught hundreds of times: the draw among its rows is the draw over all of them (the
// best step first, then chance), while the server is asked about a few rows, not every one: each
// row it is asked about costs it a read.
TEST_F(AnswerSearchTest, AQuestionTaughtHundredsOfTimesIsDrawnAsAnyOther) {
  const auto teachMany = [&](int count, const QString& question, const QString& daytime,
                             const QString& category, const QString& answer) {
    QStringList rows;
    for (int i = 1; i <= count; ++i)
      rows << QString("('Normal', '%1', '%2', '%3', ' %4%5 ', 'TEACHER')")
                  .arg(daytime, category, question, answer)
                  .arg(i);
    Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) VALUES " +
        rows.join(", "));
  };
  const QString mwr = "A.I. > Analysing interface data with MWR (algorithm: A)";
  const QString adm = "A.I. > Analysing interface data with ADM (algorithm: A), (algorithm: B), (algorithm: C)";
  struct ManyCase {
    const char* name;
    QString question;
    QString input;
    int ofBestStep;  // rows of the best step there is, besides 600 of a worse one
    QString answerStart;
    QStringList lines;
  };
  const QVector<ManyCase> cases = {
      {"MWR: hundreds of step A", "%SAD%", "SAD", 600, " A",
       {mwr + ".", "A.I. > Answer found (match by category, daytime and personality)."}},
      {"MWR: one row of step A among hundreds of C", "%SAD%", "SAD", 1, " A1 ",
       {mwr + ".", "A.I. > Answer found (match by category, daytime and personality)."}},
      {"MWR: hundreds of step C", "%SAD%", "SAD", 0, " B",
       {mwr + ", (algorithm: B), (algorithm: C).", "A.I. > Answer found (match by category and personality)."}},
      {"ADM C: hundreds of the category", "%I%REALLY%LIKE%FAST%CARS%", "I LIKE CARS", 600, " A",
       {kMissLine, adm + ".", "A.I. > Answer found with ADM (algorithm: C). Answer efficiency: 5% - 20%"}},
      {"ADM C: one row of the category among hundreds", "%I%REALLY%LIKE%FAST%CARS%", "I LIKE CARS", 1,
       " A1 ", {kMissLine, adm + ".", "A.I. > Answer found with ADM (algorithm: C). Answer efficiency: 5% - 20%"}},
      {"ADM D: hundreds of another category", "%I%REALLY%LIKE%FAST%CARS%", "I LIKE CARS", 0, " B",
       {kMissLine, adm + ", (algorithm: D).",
        "A.I. > Answer found with ADM (algorithm: D). Answer efficiency: 5% - 20%"}},
  };
  for (const ManyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("TRUNCATE TABLE interface_s");
    const bool adm = c.question.count('%') > 2 && c.name[0] == 'A';
    // The worse step: another daytime for MWR (step C), another category for ADM (step D).
    teachMany(600, c.question, adm ? "Morning" : "Night", adm ? "OTHER" : "DEFAULT", "B");
    if (c.ofBestStep > 0) teachMany(c.ofBestStep, c.question, "Morning", "DEFAULT", "A");
    SettleCopy([&] { Search(c.input); });
    QSet<QString> answers;
    for (int search = 0; search < 8; ++search) {
      const qint64 before = ServerCounter("core", "Handler_read_key") + ServerCounter("core", "Handler_read_next") +
                            ServerCounter("core", "Handler_read_rnd_next");
      Search(c.input);
      const qint64 reads = ServerCounter("core", "Handler_read_key") + ServerCounter("core", "Handler_read_next") +
                           ServerCounter("core", "Handler_read_rnd_next") - before;
      // Where rows of the best step there can be are many, a few rows drawn at random find one.
      if (c.ofBestStep > 1) EXPECT_LT(reads, 300);
      EXPECT_TRUE(core.state.ResponseText.startsWith(c.answerStart)) << core.state.ResponseText.toStdString();
      EXPECT_EQ(SearchLines().join("\n").toStdString(), c.lines.join("\n").toStdString());
      answers << core.state.ResponseText;
    }
    if (c.ofBestStep != 1) EXPECT_GT(answers.size(), 1);
  }
}

TEST_F(AnswerSearchTest, AdvancedDataMatchingOnPublicMessages) {
  Teach({"%I%LIKE%", " SHORT "});
  core.state.Input.IsPrivateInput = 0;
  core.state.Input.Highlighted = 0;

  Search("I LIKE BLUE CARS");
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_EQ(SearchLines(), QStringList({kMissLine, "A.I. > ADM is not allowed on public messages.",
                                        "A.I. > Answer not found."}));

  core.settings.SetBox("CheckBox34", true);
  Search("I LIKE BLUE CARS");
  EXPECT_EQ(core.state.ResponseText, " SHORT ");
  EXPECT_EQ(SearchLines().mid(1, 1), QStringList({"A.I. > Notice! ADM is allowed on public messages."}));

  // A public message that names the bot passes without the option.
  core.settings.SetBox("CheckBox34", false);
  core.state.Input.Highlighted = 1;
  Search("I LIKE BLUE CARS");
  EXPECT_EQ(core.state.ResponseText, " SHORT ");
}

TEST_F(AnswerSearchTest, ContextualInputGetsASecondAttemptOnItsKeyword) {
  const QString phrase = "WHY " + kLink + " I AM A BOT " + kBack + " WHAT ARE YOU";
  Teach({"%WHY%", " BECAUSE "});
  Teach({"%I%AM%", " ADM WOULD TAKE THIS "});
  core.settings.SetBox("CheckBox5", true);

  Search(phrase);
  EXPECT_EQ(core.state.Answered, 1);
  EXPECT_EQ(core.state.ResponseText, " BECAUSE ");
  EXPECT_EQ(core.state.AnsweredByAdm, 0);
  EXPECT_EQ(SearchLines(),
            QStringList({kMissLine, "A.I. > Changing context matching rules..",
                         "A.I. > Analysing interface data with MWR + CTXT (algorithm: A).",
                         "A.I. > Answer found (match by category, daytime and personality)."}));
  // The keyword's row answered; the phrase recorded is the whole contextual phrase, its markers
  // spelt as words.
  EXPECT_EQ(Column("SELECT CONCAT(phrase, '|', original_question) FROM lastphrase_user"),
            QStringList({"WHY 0Y1Z0X1Y I AM A BOT 1Y0Z1X0Y WHAT ARE YOU|WHY"}));

  // A row stored for the whole context answers in the first attempt, in any letter case, whether
  // the server or the copy of the questions narrows the rows down.
  Teach({"%why%0y1z0x1y%I%AM%A%BOT%1Y0Z1X0Y%WHAT%ARE%YOU%", " IN CONTEXT "});
  for (const bool mixedWords : {true, false}) {
    core.settings.SetBox("CheckBox8", mixedWords);
    Search(phrase);
    EXPECT_EQ(core.state.ResponseText, " IN CONTEXT ") << mixedWords;
    EXPECT_EQ(SearchLines().size(), 2) << mixedWords;
  }
  core.settings.SetBox("CheckBox8", true);

  // Neither: two attempts, no ADM, then not found.
  Sql("TRUNCATE TABLE interface_s");
  Search(phrase);
  EXPECT_EQ(core.state.Answered, 0);
  EXPECT_EQ(SearchLines(),
            QStringList({kMissLine, "A.I. > Changing context matching rules..",
                         "A.I. > Analysing interface data with MWR + CTXT (algorithm: A), (algorithm: B), "
                         "(algorithm: C), (algorithm: D), (algorithm: E).",
                         "A.I. > Answer not found."}));
}

TEST_F(AnswerSearchTest, ContextualInputGetsNoMixedWords) {
  Teach({"%YOU%AND%", " MIXED "});
  Search("AND YOU");
  EXPECT_EQ(core.state.ResponseText, " MIXED ");

  Search("AND YOU " + kLink + " I AM A BOT");
  EXPECT_EQ(core.state.Answered, 0);

  Teach({"%AND%YOU%", " SAME ORDER "});
  Search("AND YOU " + kLink + " I AM A BOT");
  EXPECT_EQ(core.state.ResponseText, " SAME ORDER ");
}

TEST_F(AnswerSearchTest, SavesTheOriginalQuestionIntoAnExistingRow) {
  Teach({"%HI%", " HELLO "});
  Sql("INSERT INTO lastphrase_user (user, phrase, teacher, contextual, mmas_question, mmas_answer, "
      "original_question, interface_type) VALUES ('TESTER', '', '', 'YES', 'Q', 'A', 'OLD', 'interface_q')");
  const QString index = Column("SELECT `index` FROM lastphrase_user").value(0);
  core.settings.SetBox("CheckBox5", false);
  core.settings.SetBox("CheckBox18", true);

  Search("HI");
  EXPECT_EQ(Column("SELECT CONCAT_WS('|', `index`, phrase, teacher, contextual, mmas_question, "
                   "mmas_answer, original_question, interface_type) FROM lastphrase_user"),
            QStringList({index + "|ZODOZADE MERIDANE|NO|YES|Q|A|HI|interface_s"}));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Saving original question.."));
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Original question saved."));

  core.settings.SetBox("CheckBox5", true);
  Search("HI");
  EXPECT_EQ(Column("SELECT phrase FROM lastphrase_user"), QStringList({"HI"}));
}

TEST_F(AnswerSearchTest, TheOtherTableAndAnUnknownTable) {
  Teach({"%HI%", " QUESTION TABLE "}, "interface_q");
  core.state.InterfaceTable = "interface_q";
  Search("HI");
  EXPECT_EQ(core.state.ResponseText, " QUESTION TABLE ");
  core.state.InterfaceTable = "interface_s";
  Search("HI");
  EXPECT_EQ(core.state.Answered, 0);
  core.state.InterfaceTable = "users_privileges";
  EXPECT_THROW(Search("HI"), DbError);
}

TEST_F(AnswerSearchTest, EqualMatchesAreDrawnAtRandom) {
  for (const char* answer : {" ONE ", " TWO ", " THREE "}) Teach({"%HI%", answer});
  Teach({"%HI%", " OTHER STEP ", "Night", "Normal"});
  QSet<QString> drawn;
  for (int draw = 0; draw < 60; ++draw) {
    Search("HI");
    drawn << core.state.ResponseText;
  }
  EXPECT_EQ(drawn, QSet<QString>({" ONE ", " TWO ", " THREE "}));

  // ADM ties of the same length are drawn at random too.
  Sql("TRUNCATE TABLE interface_s");
  for (const char* answer : {" ONE ", " TWO ", " THREE "}) Teach({"%I%LIKE%", answer});
  Teach({"%I%CAR%", " SHORTER "});
  drawn.clear();
  for (int draw = 0; draw < 60; ++draw) {
    Search("I LIKE BLUE CARS");
    drawn << core.state.ResponseText;
  }
  EXPECT_EQ(drawn, QSet<QString>({" ONE ", " TWO ", " THREE "}));
}

// Input words are matched as the text they are: regular-expression characters and LIKE wildcards
// in them neither raise an error nor match a row that does not hold them.
TEST_F(AnswerSearchTest, InputTextIsMatchedLiterally) {
  struct LiteralCase {
    const char* name;
    QString input;
    QString decoy;  // a row that the input would match if its text were read as a pattern
  };
  const QVector<LiteralCase> cases = {
      {"open bracket", "HI (", "%HI%X%"},
      {"square bracket", "HI [", "%HI%X%"},
      {"star", "* HI", "%X%HI%"},
      {"dot", "A.C IS", "%ABC%IS%"},
      {"underscore in the input", "X A_C Y", "%X%ABC%Y%"},
      {"underscore in a stored pattern", "X ABC Y", "%X%A_C%"},
      {"percent", "X A%C", "%X%ABBBC%"},
      {"link", "SEE HTTP://EXAMPLE.COM/A?B=C", "%SEE%HTTP://EXAMPLEXCOM/B=CZZ%"},
      {"backslash", "X A\\B Y", "%X%AB%Y%Z%"},
  };
  for (const LiteralCase& c : cases) {
    Sql("TRUNCATE TABLE interface_s");
    Teach({c.decoy, " DECOY "});
    Teach({"%NOTHING%ALIKE%", " OTHER "});
    EXPECT_NO_THROW(Search(c.input)) << c.name;
    EXPECT_EQ(core.state.Answered, 0) << c.name << ": " << core.state.ResponseText.toStdString();

    // The row taught for that very text is found.
    Teach({QuestionPattern(c.input), " ITSELF "});
    EXPECT_NO_THROW(Search(c.input)) << c.name;
    EXPECT_EQ(core.state.ResponseText, " ITSELF ") << c.name;
  }
}

// The search asks the server once per attempt for the standard steps and once for ADM. Over a
// brain full of near-misses, every row it returns must be one that the step-by-step statements
// (one select per step, in order) would have drawn from, found by the same step.
class StepByStepStatements : public AnswerSearchTest {
 protected:
  struct Expected {
    int step = 0;
    QSet<int> rows;
  };

  QSet<int> Indexes(const QString& sql, const QVariantList& values) {
    QSet<int> rows;
    for (const QString& index : Column(sql, values)) rows << index.toInt();
    return rows;
  }

  // The row sets of steps A to E, as the search statements of each step select them.
  Expected StandardStepByStep(const StandardSearch& search) {
    const QString table = search.table;
    QString match;
    QVariantList matchValues;
    if (search.match == QuestionMatch::MixedWords) {
      for (const QString& word : PatternWords(search.pattern)) {
        match += " AND question RLIKE ?";
        matchValues << word;
      }
    } else {
      match = " AND question = UPPER(?)";
      matchValues << search.pattern;
    }
    const QString common = " AND CHAR_LENGTH(question) = CHAR_LENGTH(?)" + match;
    const QVariantList commonValues = QVariantList{search.pattern} + matchValues;
    const QString own[4] = {"category = ? AND daylight_time = ? AND personality = ?",
                            "category = ? AND daylight_time = ?", "category = ? AND personality = ?",
                            "category = ?"};
    const QVariantList ownValues[4] = {{search.category, search.daytime, search.personality},
                                       {search.category, search.daytime},
                                       {search.category, search.personality},
                                       {search.category}};
    for (int step = 0; step < 4; ++step) {
      const QSet<int> rows = Indexes("SELECT `index` FROM " + table + " WHERE " + own[step] + common,
                                     ownValues[step] + commonValues);
      if (!rows.isEmpty()) return {step + 1, rows};
    }
    QString e = "CHAR_LENGTH(question) = CHAR_LENGTH(?)";
    QVariantList eValues = {search.pattern};
    if (search.match == QuestionMatch::EqualEverywhere) {
      e += " AND question = UPPER(?)";
      eValues << search.pattern;
    } else {
      e = "question RLIKE UPPER(?) AND " + e;
      eValues.prepend(search.pattern);
      if (search.match == QuestionMatch::MixedWords) {
        e += match;
        eValues += matchValues;
      }
    }
    const QSet<int> rows = Indexes("SELECT `index` FROM " + table + " WHERE " + e, eValues);
    return {rows.isEmpty() ? 0 : 5, rows};
  }

  // The row sets of ADM A to D; in A and B only the longest stored patterns are drawn from.
  Expected AdmStepByStep(const AdmSearch& search) {
    const QString table = search.table;
    const QString storedPattern =
        "? LIKE question COLLATE utf8_bin AND "
        "LENGTH(question) - LENGTH(REPLACE(question, '%', '')) > 2";
    const QString longest = " AND LENGTH(question) = (SELECT MAX(LENGTH(question)) FROM " + table +
                            " WHERE " + storedPattern + "%1)";
    const QSet<int> a = Indexes("SELECT `index` FROM " + table + " WHERE " + storedPattern +
                                    " AND category = ?" + longest.arg(" AND category = ?"),
                                {search.pattern, search.category, search.pattern, search.category});
    if (!a.isEmpty()) return {1, a};
    const QSet<int> b = Indexes(
        "SELECT `index` FROM " + table + " WHERE " + storedPattern + longest.arg(""),
        {search.pattern, search.pattern});
    if (!b.isEmpty()) return {2, b};
    if (search.pattern.count('%') <= 2) return {};
    const QString inputPattern =
        "question COLLATE utf8_bin LIKE ? AND question NOT RLIKE '" + kStoredLink + "' AND "
        "question NOT RLIKE '" + kStoredBack + "'";
    const QSet<int> c = Indexes("SELECT `index` FROM " + table + " WHERE " + inputPattern +
                                    " AND category = ?",
                                {search.pattern, search.category});
    if (!c.isEmpty()) return {3, c};
    const QSet<int> d =
        Indexes("SELECT `index` FROM " + table + " WHERE " + inputPattern, {search.pattern});
    return {d.isEmpty() ? 0 : 4, d};
  }

  // The copy's candidates for each input against the rows the server's own conditions select: the
  // same rows for ADM's stored patterns (each input's pattern, and its words joined by "%" alone,
  // a subject with a head and a tail) and for its input words in order; never fewer for the
  // standard steps.
  void ExpectCandidatesAsStatements(const QStringList& inputs) {
    const QuestionIndex* copy = QuestionIndex::Current(core.db, "interface_s");
    ASSERT_NE(copy, nullptr);
    const auto set = [](const QVector<int>& rows) { return QSet<int>(rows.cbegin(), rows.cend()); };
    const QString storedPattern =
        R"(SELECT `index` FROM interface_s WHERE (LENGTH(question) - LENGTH(REPLACE(question, '%', ''))) > 2)"
        R"( AND ? LIKE REPLACE(REPLACE(question, '\\', '\\\\'), '_', '\\_') COLLATE utf8_bin)";
    for (const QString& input : inputs) {
      const std::string what = input.toStdString();
      const QString phrase = StoredText(input);
      for (const QString& subject : {StoredText(QuestionPattern(input)), QString(phrase).replace(' ', '%')})
        EXPECT_EQ(set(copy->StoredPatternMatches(subject)), Indexes(storedPattern, {subject}))
            << what << " as " << subject.toStdString();
      EXPECT_EQ(set(copy->HoldingWordsInOrder(phrase.split(' ', Qt::SkipEmptyParts))),
                Indexes("SELECT `index` FROM interface_s WHERE question COLLATE utf8_bin LIKE ?",
                        {LiteralWordsPattern(phrase)}))
          << what;

      const QString pattern = StoredText(QuestionPattern(input));
      QString allWords = "SELECT `index` FROM interface_s WHERE CHAR_LENGTH(question) = CHAR_LENGTH(?)";
      QVariantList values = {pattern};
      for (const QString& word : PatternWords(pattern)) {
        allWords += " AND question RLIKE ?";
        values << RegexLiteral(word);
      }
      EXPECT_TRUE(set(copy->WithAllWords(pattern, PatternWords(pattern))).contains(Indexes(allWords, values)))
          << what;
      EXPECT_TRUE(set(copy->SameText(pattern))
                      .contains(Indexes("SELECT `index` FROM interface_s WHERE CHAR_LENGTH(question) = "
                                        "CHAR_LENGTH(?) AND question RLIKE ?",
                                        {pattern, RegexLiteral(pattern)})))
          << what;
    }
  }

  template <class Find>
  void ExpectSameDraws(const Expected& expected, Find find, const QString& what) {
    for (int draw = 0; draw < 4; ++draw) {
      const std::optional<InterfaceRow> row = find();
      if (expected.step == 0) {
        EXPECT_FALSE(row.has_value()) << what.toStdString();
        return;
      }
      ASSERT_TRUE(row.has_value()) << what.toStdString();
      EXPECT_EQ(row->step, expected.step) << what.toStdString();
      EXPECT_TRUE(expected.rows.contains(row->index)) << what.toStdString();
    }
  }
};

// Phrases of one to five words from a small vocabulary full of near-misses: words inside words,
// letter case and accents that fold together.
class NearMisses {
 public:
  explicit NearMisses(quint32 seed) : random_(seed) {}
  QString Phrase(int most, const QStringList& words = kWords) {
    QStringList picked;
    const int count = 1 + random_.bounded(most);
    for (int i = 0; i < count; ++i) picked << words[random_.bounded(words.size())];
    return picked.join(' ');
  }
  template <class T>
  const T& Pick(const QList<T>& from) { return from[random_.bounded(from.size())]; }
  int Bounded(int most) { return random_.bounded(most); }

  static inline const QStringList kWords = {"HI", "HO", "A", "AB", "BA", "I", "hi", "ĀB", "āb"};
  static inline const QStringList kCategories = {"DEFAULT", "OTHER"};
  static inline const QStringList kDaytimes = {"Morning", "Night"};
  static inline const QStringList kPersonalities = {"Normal", "Bad"};

 private:
  QRandomGenerator random_;
};

class StepByStepTest : public StepByStepStatements {
 protected:
  // 160 rows taught from near-miss phrases; returns their phrases.
  QStringList TeachNearMisses(NearMisses& draw) {
    QStringList taught;
    for (int i = 0; i < 160; ++i) {
      taught << draw.Phrase(5);
      Teach({QuestionPattern(taught.last()), QString(" ROW %1 ").arg(i), draw.Pick(NearMisses::kDaytimes),
             draw.Pick(NearMisses::kPersonalities), draw.Pick(NearMisses::kCategories)});
    }
    return taught;
  }

  // Random phrases, and taught ones with words left out (what ADM C and D look for).
  QStringList Inputs(NearMisses& draw, const QStringList& taught, int randoms, int shortened) {
    QStringList inputs;
    for (int i = 0; i < randoms; ++i) inputs << draw.Phrase(5).toUpper();
    for (int i = 0; i < shortened; ++i) {
      QStringList kept = draw.Pick(taught).toUpper().split(' ');
      while (kept.size() > 2) kept.removeAt(draw.Bounded(kept.size()));
      inputs << kept.join(' ');
    }
    return inputs;
  }

  // Every input under the three matches and ADM: the search draws what the statements select.
  // Returns how many of the look-ups found something.
  int ExpectSameAsStatements(const QStringList& inputs) {
    const QuestionMatch matches[] = {QuestionMatch::MixedWords, QuestionMatch::EqualThenPattern,
                                     QuestionMatch::EqualEverywhere};
    int found = 0;
    for (const QString& input : inputs) {
      for (const QuestionMatch match : matches) {
        const StandardSearch search{"interface_s", QuestionPattern(input), "DEFAULT", "Morning",
                                    "Normal", match};
        const Expected expected = StandardStepByStep(search);
        found += expected.step > 0;
        ExpectSameDraws(expected, [&] { return FindAnswerStandard(core.db, search); },
                        input + " standard " + QString::number(int(match)));
      }
      const AdmSearch adm{"interface_s", QuestionPattern(input), input, "DEFAULT",
                          QuestionPattern(input).count('%') > 2};
      const Expected expected = AdmStepByStep(adm);
      found += expected.step > 0;
      ExpectSameDraws(expected, [&] { return FindAnswerAdm(core.db, adm); }, input + " ADM");
    }
    return found;
  }
};

TEST_F(StepByStepTest, OneStatementDrawsFromTheRowsOfTheFirstStepThatHasAny) {
  NearMisses draw(20240517);
  const QStringList taught = TeachNearMisses(draw);
  const QStringList inputs = Inputs(draw, taught, 40, 40);
  // Once with the table's questions in memory, once reading the table (no live checksum).
  for (const bool inMemory : {true, false}) {
    if (!inMemory) Sql("ALTER TABLE interface_s CHECKSUM=0");
    EXPECT_EQ(QuestionIndex::Current(core.db, "interface_s") != nullptr, inMemory);
    // The brain is dense enough that most look-ups find something.
    EXPECT_GT(ExpectSameAsStatements(inputs), 100);
    if (inMemory) ExpectCandidatesAsStatements(inputs);
  }
  Sql("ALTER TABLE interface_s CHECKSUM=1");
}

// The same over a brain of 100,000 rows: the near-misses among rows whose words contain, or are
// contained in, the words asked, so that the in-memory marks rule out many rows that share letters
// with the input and must never rule out one that the statements select.
TEST_F(StepByStepTest, TheSameDrawsOverAHundredThousandRows) {
  NearMisses draw(20261217);
  const QStringList taught = TeachNearMisses(draw);
  const QStringList fillerWords = {"HIHO", "OHI", "HIA", "ABA", "BAB", "IO", "OA", "HĀB", "ĀBI",
                                   "Y", "HX", "BAI", "AHI", "BO", "OB", "IHO", "hio", "āba"};
  constexpr int kRows = 100000;
  constexpr int kBatch = 2000;
  for (int done = taught.size(); done < kRows; done += kBatch) {
    QStringList tuples;
    QVariantList values;
    for (int i = 0; i < kBatch && done + i < kRows; ++i) {
      tuples << "(?, ?, ?, ?, ?, 'TEACHER')";
      values << draw.Pick(NearMisses::kPersonalities) << draw.Pick(NearMisses::kDaytimes)
             << draw.Pick(NearMisses::kCategories) << QuestionPattern(draw.Phrase(6, fillerWords))
             << QString(" FILLER %1 ").arg(done + i);
    }
    Sql("INSERT INTO interface_s (personality, daylight_time, category, question, answer, owner) VALUES " +
            tuples.join(", "),
        values);
  }
  ASSERT_EQ(Column("SELECT COUNT(*) FROM interface_s"), QStringList{QString::number(kRows)});
  ASSERT_NE(QuestionIndex::Current(core.db, "interface_s"), nullptr);
  // Fillers from all over the table are asked too, whole and with words left out.
  QStringList fillers;
  for (const QString& question :
       Column("SELECT question FROM interface_s WHERE MOD(`index`, 4000) = 0 ORDER BY `index`"))
    fillers << PlainQuestion(question);
  ASSERT_EQ(fillers.size(), 25);
  const QStringList inputs = Inputs(draw, taught, 8, 8) + Inputs(draw, fillers, 0, 12) + fillers;
  EXPECT_GT(ExpectSameAsStatements(inputs), 40);
  // Every other input, each of whose statements reads all the rows.
  QStringList someInputs;
  for (int i = 0; i < inputs.size(); i += 2) someInputs << inputs[i];
  ExpectCandidatesAsStatements(someInputs);
}

// Questions and inputs at the edges of how the copy narrows the rows down: pieces at a question's
// head or tail, questions of "%" alone, empty pieces, a piece that a subject holds only across a
// "%", words inside other words, "_" and "\", letters beyond ASCII in either case, input words
// holding "%"; then the copy as the program's own teaching, rewriting and erasing change it, many
// rows gone and the rest moved together, without the table read again.
TEST_F(StepByStepTest, TheCopyNamesTheRowsTheStatementsSelect) {
  QStringList questions = {
      "%HOW%ARE%YOU%", "HOW%ARE%YOU", "HOW%ARE%YOU%", "%HOW%ARE%YOU", "HOW%%ARE%%%YOU", "%how%are%you%",
      "%%%", "%%%%%", "%", "%%", "HOW", "%%HOW%%", "%XAB%Y%", "%XA%B%Y%", "%A%B%C%", "%B%C%",
      "%LIKE%CARS%", "%XLIKEY%CARSX%", "%I%LIKE%", "%I%REALLY%LIKE%CARS%", "%IKE%ARS%",
      "%A_B%C\\D%", "%A\\_B%C%", "%A%C%", "%X%A%C%", "%X%ABBBC%", "%X%A_C%",
      "%ĀBOLS%ŽĪDS%", "%ābols%žīds%", "%ĀB%ĀBOLS%", "%ABOLS%ZIDS%", "ĀB%OLS%",
      "%I%LIKE%" + kStoredLink + "%CARS%",
  };
  const QStringList inputs = {
      "HOW ARE YOU", "HOW ARE YOU TODAY", "ARE YOU", "HOW YOU", "HOW", "YOU HOW", "ARE", "how are you",
      "XA B Y", "XAB Y", "X A B Y", "A B C", "B C", "I LIKE CARS", "I REALLY LIKE CARS", "LIKE CARS",
      "XLIKEY CARSX", "IKE ARS", "LIKE SCARS", "XLIKEY CARS", "LIKE ARS", "A_B C\\D", "A\\_B C",
      "AXB C\\D", "A_C", "A%C", "X A%C", "X A%%C",
      "X %", "ĀBOLS ŽĪDS", "ĀB ĀBOLS", "ābols", "BOLS", "ĀBOLS", "I LIKE " + kLink + " CARS",
  };
  // Words that several pieces hold ("LIKE" two, "CARS" three), in more rows than a few, among
  // enough rows that hold neither for the pieces, not a walk, to name the candidates.
  const QStringList cars = {"CARS", "SCARS", "CARSX"};
  for (int k = 0; k < 40; ++k)
    questions << QString("%%1%Q%2%%3%").arg(k % 2 ? "LIKE" : "XLIKEY").arg(k).arg(cars[k % 3]);
  for (int k = 0; k < 200; ++k) questions << QString("%QZ%%1%").arg(k);
  for (const QString& question : questions) Teach({question, " ROW "});
  const int reads = QuestionIndex::TableReads();
  ExpectCandidatesAsStatements(inputs);
  ASSERT_EQ(QuestionIndex::TableReads(), reads + 1);

  // Rows taught, rewritten and erased by the program itself reach the copy without a read.
  const FollowUp noFollowUp{"SET @taught = 1", {}, {}};
  for (const char* question : {"%NEW%ROW%HOW%", "TAIL%ONLY%YOU", "%%%%", "%ĀBOLS%NEW%"})
    InsertTaughtResponse(core.db,
                         {"interface_s", "Normal", "Morning", "DEFAULT", question, " NEW ", "TEACHER",
                          "2024.05.17", "12:00:00"},
                         noFollowUp);
  EXPECT_GT(RewriteInterfaceWords(core.db, "interface_s", InterfaceColumn::Question, "ARE", "WERE"), 2);
  EXPECT_EQ(EraseTaughtResponses(core.db, "interface_s", "%I%LIKE%", std::nullopt, {}), 1);
  ExpectCandidatesAsStatements(inputs + QStringList{"HOW WERE YOU", "NEW ROW", "ĀBOLS NEW"});
  EXPECT_EQ(QuestionIndex::TableReads(), reads + 1);

  // More than half the rows erased: the copy drops them from its memory and keeps the rest.
  const QStringList all = Column("SELECT question FROM interface_s ORDER BY `index`");
  for (int i = 0; i < all.size(); ++i)
    if (i % 3 != 0) EraseTaughtResponses(core.db, "interface_s", all[i], std::nullopt, {});
  ASSERT_LT(Column("SELECT COUNT(*) FROM interface_s").value(0).toInt(), all.size() / 2);
  InsertTaughtResponse(core.db, {"interface_s", "Normal", "Morning", "DEFAULT", "%HOW%ARE%YOU%", " AGAIN ",
                                 "TEACHER", "2024.05.17", "12:00:00"},
                       noFollowUp);
  ExpectCandidatesAsStatements(inputs + QStringList{"HOW WERE YOU", "NEW ROW", "ĀBOLS NEW"});
  EXPECT_EQ(QuestionIndex::TableReads(), reads + 1);
}

// A brain where nearly every row holds a word of its own (names, numbers, words run together), so
// that most pieces belong to one row and its key, among thousands of pieces; then the program's own
// teaching gives some of those pieces a second row and a second key entry, without a read.
TEST_F(StepByStepTest, TheCopyNamesTheRowsOfWordsOfTheirOwn) {
  const auto own = [](int k) {
    QString word;
    for (int rest = k;; rest /= 26) {
      word += QChar('A' + rest % 26);
      if (rest < 26) break;
    }
    return k % 3 == 0 ? word : k % 3 == 1 ? QString::number(k * 7 + 100) : "HI" + word;
  };
  const QStringList shapes = {"%%1%", "%HI%%1%", "%%1%HO%A%", "%1%HI%", "%%1%%2%", "%1"};
  constexpr int kRows = 3000;
  for (int done = 0; done < kRows; done += 500) {
    QStringList tuples;
    QVariantList values;
    for (int k = done; k < done + 500; ++k) {
      tuples << "(?, ?, 'TEACHER')";
      values << shapes[k % shapes.size()].arg(own(k), own(k + 1)) << QString(" OWN %1 ").arg(k);
    }
    Sql("INSERT INTO interface_s (question, answer, owner) VALUES " + tuples.join(", "), values);
  }
  QStringList inputs = {"HI", "HO", "A", "HI HO", "HO A", "I", "1", "10", "HIA"};
  for (int k = 0; k < kRows; k += 97) {
    inputs << own(k) << "HI " + own(k) << own(k) + " HO A" << own(k) + " " + own(k + 1) << own(k).left(2)
           << own(k).mid(1) << "X" + own(k) + "X";
  }
  const int reads = QuestionIndex::TableReads();
  ExpectCandidatesAsStatements(inputs);
  ASSERT_EQ(QuestionIndex::TableReads(), reads + 1);

  // Words of one row taught again: their pieces get a second row, and a second key entry.
  const FollowUp noFollowUp{"SET @taught = 1", {}, {}};
  for (int k = 0; k < kRows; k += 291)
    InsertTaughtResponse(core.db,
                         {"interface_s", "Normal", "Morning", "DEFAULT", "%" + own(k) + "%" + own(k + 1) + "%",
                          " AGAIN ", "TEACHER", "2024.05.17", "12:00:00"},
                         noFollowUp);
  ExpectCandidatesAsStatements(inputs);
  EXPECT_EQ(QuestionIndex::TableReads(), reads + 1);
}

// The copy in memory follows every change of the table, by whatever statement.
TEST_F(StepByStepTest, TheCopyInMemoryFollowsTheTable) {
  Teach({"%HI%", " FIRST "});
  Search("HI");
  EXPECT_EQ(core.state.ResponseText, " FIRST ");
  Sql("UPDATE interface_s SET question = '%HELLO%'");
  Search("HI");
  EXPECT_EQ(core.state.Answered, 0);
  Search("HELLO");
  EXPECT_EQ(core.state.ResponseText, " FIRST ");
  Sql("DELETE FROM interface_s");
  Teach({"%HELLO%", " SECOND "});
  Search("HELLO");
  EXPECT_EQ(core.state.ResponseText, " SECOND ");
  Sql("TRUNCATE TABLE interface_s");
  Search("HELLO");
  EXPECT_EQ(core.state.Answered, 0);
}

}  // namespace
