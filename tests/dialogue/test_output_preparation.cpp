/*
 * Checks how a stored answer line becomes the text to send: synonyms are swapped, tags filled in,
 * spelling, capitals and punctuation put right. Deliver runs the two stages in order over
 * core.state.OutputText, which both of them read and rewrite. Settings, user variables, counters
 * and database rows must therefore be in place before it is called. The synonym stage is also run
 * by itself, and the table counts are followed from inserted rows through core.state into a
 * finished sentence.
 */
#include "dialogue/output_preparation.h"

#include "platform/time_source.h"
#include "tests/fixtures/core_fixture.h"

#include <QLocale>
#include <QSet>

#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup. QString belongs to the global
// namespace, so the function has to stand outside the unnamed one below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class OutputPreparationTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The default locale is shared by the whole process, so it is saved before being replaced and
    // put back in TearDown; otherwise later tests would run with the British one.
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // With the British locale this moment gives the "09/03/2024 21:05:07" expected for the date
    // and time tags.
    TimeSource::SetNowForTests(QDateTime(QDate(2024, 3, 9), QTime(21, 5, 7)));
    core.settings.SetText("inickname", "Meridane");
    core.settings.SetText("ownersnick", "Owner");
  }

  void TearDown() override {
    TimeSource::SetNowForTests(QDateTime());
    QLocale::setDefault(savedLocale_);
    CoreTest::TearDown();
  }

  // What the delivery does with one stored line: synonyms on the upper-case text, then the
  // preparation of the lower-cased text for the addressee.
  QString Deliver(const QString& stored, const QString& nick) {
    core.state.OutputText = stored.toUpper();
    ReplaceOutputSynonyms(core);
    // Lower-casing discards the capitals of the stored text, so those in the expected results come
    // from PrepareOutput, including the ones in names filled in for tags.
    core.state.OutputText = core.state.OutputText.toLower();
    PrepareOutput(core, nick);
    return core.state.OutputText;
  }

  QLocale savedLocale_;
};

struct PrepareCase {
  // Used as the trace label, which tells which row of the table failed.
  const char* name;
  const char* stored;
  const char* nick;
  const char* expected;
};

const PrepareCase kPrepareCases[] = {
    {"StoredQuestion", " HELLO , HOW ARE YOU ? ", "Bob", "Hello, how are you?"},
    {"TwoSentences", " I AM FINE . AND YOU ? ", "Bob", "I am fine. And you?"},
    {"LatvianCommaBeforeKa", "es zinu ka tu esi", "Bob", "Es zinu, ka tu esi."},
    {"KautKasKeepsNoComma", "tas ir kaut kas labs", "Bob", "Tas ir kaut kas labs."},
    {"LatvianCommaBeforeKurš", "tas ir tas kurš zina", "Bob", "Tas ir tas, kursh zina."},
    {"LinkInsideLine", "visit http://example.com/a?b=1.c now", "Bob",
     "Visit http://example.com/a?b=1.c now."},
    {"WwwLinkEndsLine", "see www.example.com/x", "Bob", "See www.example.com/x"},
    {"HttpsLinkEndsWithMark", "look at https://example.com/!", "Bob",
     "Look at https://example.com/"},
    {"HttpLinkAtStart", "http://example.com/x is here", "Bob", "http://example.com/x is here."},
    {"WwwLinkAtStart", "www.example.com is here", "Bob", "www.example.com is here."},
    {"LinkAfterSentenceEnd", "read this. http://example.com/x now", "Bob",
     "Read this. http://example.com/x now."},
    {"ExclamationsFolded", "wow!!!", "Bob", "Wow!"},
    {"QuestionMarksFolded", "what??", "Bob", "What?"},
    {"LongRunsFolded", "really?!!!! yes???", "Bob", "Really?! Yes?"},
    {"FullStopsFolded", "ok....", "Bob", "Ok."},
    {"ClosingMarkKept", "listen:", "Bob", "Listen:"},
    {"ChoiceLetters", "[a] or [b]?", "Bob", "[A] or [B]?"},
    {"LatvianLettersAsDigraphs", "šodien ir labs laiks", "Bob", "Shodien ir labs laiks."},
    {"EventMarkRemoved", " HELLO THERE [SYSMSG]", "Bob", "Hello there."},
    {"ActionLeftForDelivery", "[action] waves", "Bob", "[action] waves."},
    {"UserNick", "[usernick], hello", "Bob", "Bob, hello."},
    {"BotAndOwnerNicks", "i am [telvnick] of [ownersnick]", "Bob", "I am Meridane of Owner."},
    {"DateAndTime", "it is [date] [time]", "Bob", "It is 09/03/2024 21:05:07."},
    {"AnswerOwnerDecoded", "it was [answerowner]", "Bob", "It was [Alice]-x."},
    {"AckLowerCase", "you said [ack]", "Bob", "You said yes."},
    {"HistoryValues", "[histphrase] [histmindif] minutes ago", "Bob",
     "How are you 12 minutes ago."},
    {"OtherUsersValuesStayEmpty", "[ack][histphrase][answerowner]x [histmindif]", "Carol", "X 0."},
    {"CountingTags",
     "[numinterfaces] [numinterfaceq] [numsynonymcmd] [numsynonymwrd] [numsynonymcor] "
     "[numcontextwrd] [numpositivesw] [numnegativesw] [numcasesenswd] [numsysmesages] "
     "[numknownusers] [numdtunsolved]",
     "Bob", "1 2 3 4 5 6 7 8 9 10 11 120."},
    {"ProperNames", "made by orvanta sh (software house)", "Bob",
     "Made by Orvanta SH (Software House)."},
};

TEST_F(OutputPreparationTest, PreparesEachStoredLine) {
  TUserVariables& bob = core.state.UserVariablesFor("Bob");
  bob.Ack = "YES";
  // In stored form the brackets and the minus sign are written as marker words; decoded, this
  // reads "[Alice]-x".
  bob.AnswerOwner = "SPCLFTBRCKTAliceSPCRGTBRCKTSPCMNUSYMBLx";
  bob.HistMinDif = 12;
  bob.HistPhrase = "HOW ARE YOU";
  // The current input is someone else's: the tags must not read it.
  core.state.Input.UserNick = "Carol";
  core.state.CurrentUserKey = "Carol";
  EngineState& s = core.state;
  // The order matches the tags of the CountingTags case, so each tag can be checked against its
  // own number.
  int* const counters[] = {&s.NumInterfaceS, &s.NumInterfaceQ, &s.NumSynonymCmd, &s.NumSynonymWrd,
                           &s.NumSynonymCor, &s.NumContextWrd, &s.NumPositiveSw, &s.NumNegativeSw,
                           &s.NumCaseSensWd, &s.NumSysMessages, &s.NumKnownUsers, &s.NumDtUnsolved};
  int value = 1;
  // Distinct values from 1 to 12 make two swapped counters visible; the last is then raised to 120
  // to have a number of three digits as well.
  for (int* counter : counters) *counter = value++;
  s.NumDtUnsolved = 120;

  for (const PrepareCase& c : kPrepareCases) {
    SCOPED_TRACE(c.name);
    // Both texts go through fromUtf8 because some cases contain Latvian letters.
    EXPECT_EQ(Deliver(QString::fromUtf8(c.stored), c.nick), QString::fromUtf8(c.expected));
  }
}

TEST_F(OutputPreparationTest, LatvianSymbolConversionKeepsTheLetters) {
  core.settings.SetBox("CheckBox32", true);
  EXPECT_EQ(Deliver("šodien ir labs laiks", "Bob"), "Šodien ir labs laiks.");
  core.settings.SetBox("CheckBox32", false);
  EXPECT_EQ(Deliver("šodien ir labs laiks", "Bob"), "Shodien ir labs laiks.");
  // The length that the delivery reports is taken before the letters are doubled.
  EXPECT_EQ(core.state.OutputLengthAfter, QString("Šodien ir labs laiks.").size());
}

TEST_F(OutputPreparationTest, SomeNickIsAnotherOnlineUserOrTheOwner) {
  // The bot itself and the addressee cannot be picked, which leaves the owner as the one possible
  // result and makes the choice predictable.
  for (const char* key : {"Meridane", "Bob", "Owner"})
    Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {key, "#c"});
  EXPECT_EQ(Deliver("ask [SomeNick]", "Bob"), "Ask Owner.");

  // With another user online the owner is no longer chosen. The stored key is decoded to
  // "Carol_x", and both tags in the line get the same nick.
  Sql("INSERT INTO users_online (user, channel) VALUES (?, ?)", {"CarolSPCUNDRSMBLx", "#c"});
  EXPECT_EQ(Deliver("ask [somenick], [somenick]", "Bob"), "Ask Carol_x, Carol_x.");
}

TEST_F(OutputPreparationTest, CaseSensitiveSpellingsAreRestoredLiterally) {
  // Stored spellings with pattern characters come first, so a pattern reading of " a.b " would
  // take "axb" and " x(y " would break the statement before the plain words were reached.
  for (const char* word : {" a.b ", " x(y ", " C++ ", " Riga ", " eBook "})
    Sql("INSERT INTO words_cs (word) VALUES (?)", {word});
  Sql("INSERT INTO words_css (words) VALUES (?)", {" New York "});
  // The messages about replaced spellings, checked at the end, belong to the detailed log that
  // this box switches on.
  core.settings.SetBox("CheckBox18", true);

  // Stored words are restored wherever they occur, as in the line with three Rigas, whereas of two
  // "new york" in one line just the first is changed. The capital at the start of a sentence is
  // applied on top, so "eBook" opens a line as "EBook".
  const struct {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"i live in riga", "I live in Riga."},
      {"ebook reader", "EBook reader."},
      {"axb and c++ in riga", "Axb and C++ in Riga."},
      {"riga, riga and riga!", "Riga, Riga and Riga!"},
      {"i love new york city and new york", "I love New York city and new york."},
      {"x(y is kept", "X(y is kept."},
      {"cxx is not c++", "Cxx is not C++."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(Deliver(c.stored, "Bob"), QString::fromUtf8(c.expected));
  }
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Found and replaced case sensitive word: C++"));
  EXPECT_TRUE(
      core.log.Lines().contains("A.I. > Found and replaced case sensitive sentence: New York"));
}

TEST_F(OutputPreparationTest, OutputSynonymsReplaceWholeWordsAboutEverySecondLine) {
  // The definite word is the one looked for and the indefinite one replaces it: CAT becomes
  // FELINE.
  Sql("INSERT INTO words_relationship (indefinite, definite) VALUES (?, ?)", {"FELINE", "CAT"});
  core.settings.SetBox("CheckBox29", true);
  QSet<QString> seen;
  // Replacement is random, so one call proves nothing. With even odds, the chance that 64 calls
  // all go the same way is 2 in 2^64. The set then holds both outcomes, and any third one, such as
  // a changed CATALOG, would fail the comparison.
  for (int i = 0; i < 64; ++i) {
    core.state.OutputText = "I HAVE A CATALOG AND A CAT";
    ReplaceOutputSynonyms(core);
    seen.insert(core.state.OutputText);
  }
  EXPECT_EQ(seen, (QSet<QString>{"I HAVE A CATALOG AND A CAT", "I HAVE A CATALOG AND A FELINE"}));

  core.settings.SetBox("CheckBox29", false);
  // Repeated for the same reason: a single unchanged line could be luck even if the box were
  // ignored.
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(Deliver("I HAVE A CAT", "Bob"), "I have a cat.");
}

TEST_F(OutputPreparationTest, OutputSynonymsLeaveSystemWordsAndBrokenPatternsAlone) {
  // Each of the three pairs is held back for a different reason: the open bracket makes "FEL(INE"
  // an invalid pattern, DOG is a system command, and HELP occurs within a system parameter.
  Sql("INSERT INTO words_relationship (indefinite, definite) VALUES (?, ?)", {"FEL(INE", "CAT"});
  Sql("INSERT INTO words_relationship (indefinite, definite) VALUES (?, ?)", {"HOUND", "DOG"});
  Sql("INSERT INTO words_relationship (indefinite, definite) VALUES (?, ?)", {"ASSIST", "[HELP]"});
  Sql("INSERT INTO system_commands (command) VALUES (?)", {"DOG"});
  Sql("INSERT INTO system_parameters (parameter) VALUES (?)", {"XXHELPYY"});
  core.settings.SetBox("CheckBox29", true);
  // Many rounds are needed because a line may be left unchanged by chance, which would hide a
  // wrong replacement.
  for (int i = 0; i < 32; ++i) {
    core.state.OutputText = "A CAT AND A DOG [HELP]";
    ReplaceOutputSynonyms(core);
    EXPECT_EQ(core.state.OutputText, "A CAT AND A DOG [HELP]");
  }
  EXPECT_TRUE(core.log.Lines().contains("A.I. > Skipped synonym with invalid pattern: FEL(INE."));
}

TEST_F(OutputPreparationTest, CountsTheBrainTables) {
  // This table already holds rows before the test adds its own, so they are counted first and
  // added to the expectation.
  const int shippedMessages = Column("SELECT COUNT(*) FROM system_messages").value(0).toInt();
  const struct {
    const char* table;
    int rows;
  } inserts[] = {
      {"interface_s", 3},      {"interface_q", 1},     {"words_cmd_syn", 2},
      {"words_relationship", 4}, {"words_correction", 5}, {"words_context", 6},
      {"words_positive", 7},   {"words_negative", 8},  {"words_css", 2},
      {"words_cs", 7},         {"system_messages", 2}, {"lastphrase_user", 10},
      {"unsolved_data", 11},   {"users_online", 13},
  };
  for (const auto& insert : inserts)
    for (int i = 0; i < insert.rows; ++i)
      Sql(QString("INSERT INTO `%1` () VALUES ()").arg(insert.table));

  CountBrainTables(core);
  const EngineState& s = core.state;
  EXPECT_EQ(s.NumInterfaceS, 3);
  EXPECT_EQ(s.NumInterfaceQ, 1);
  EXPECT_EQ(s.NumSynonymCmd, 2);
  EXPECT_EQ(s.NumSynonymWrd, 4);
  EXPECT_EQ(s.NumSynonymCor, 5);
  EXPECT_EQ(s.NumContextWrd, 6);
  EXPECT_EQ(s.NumPositiveSw, 7);
  EXPECT_EQ(s.NumNegativeSw, 8);
  // Two tables feed this counter: 2 rows of words_css and 7 of words_cs.
  EXPECT_EQ(s.NumCaseSensWd, 9);
  EXPECT_EQ(s.NumSysMessages, shippedMessages + 2);
  // Known users are counted from the 10 rows of lastphrase_user; the 13 in users_online would give
  // a different number if the wrong table were read.
  EXPECT_EQ(s.NumKnownUsers, 10);
  EXPECT_EQ(s.NumDtUnsolved, 11);

  // The tags read the counters just filled, which ties the counting to the text that users see.
  EXPECT_EQ(Deliver("i know [numcasesenswd] spellings and [numknownusers] users", "Bob"),
            "I know 9 spellings and 10 users.");
}

}  // namespace
