// The brain's tables that every dialogue pass reads from memory are read by the start-up chain,
// before the bot can go online: the first passes after a start read no table, of either phrase
// type (the first question of the type not asked before used to read its whole table), and a copy
// read at start-up still follows a change made afterwards.

#include "recording_job_windows.h"
#include "teaching/teaching_test_support.h"

#include "brain/pattern_index.h"
#include "brain/question_index.h"
#include "console/setup_file.h"
#include "console/startup_chain.h"
#include "maintenance/batch_runner.h"
#include "brain_test_support.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class CopiesAtStartTest : public TeachingTest {
 protected:
  void SetUp() override {
    TeachingTest::SetUp();
    if (HasFatalFailure()) return;
    BrainTest::UseFixtureAccount();
    context.link.quitProgram = [this] { ++quits; };
    context.link.hold = [](int) {};
    QString error;
    ASSERT_TRUE(SetupFile::Write(SetupFile::kServiceActivated, SetupFile::kFirstRunFalse, &error))
        << error.toStdString();
    Fresh();
  }
  void TearDown() override {
    for (QTimer* timer : {&core.timers.SoftTerminator, &core.timers.Timer2}) timer->stop();
    QFile::remove(Paths::SetupDat());
    TeachingTest::TearDown();
  }

  // Start-up step 1, as its timer runs it once the console is created.
  void Start() {
    SoftTerminatorTimer(core, context);
    ASSERT_EQ(quits, 0);
    ASSERT_TRUE(core.timers.Timer2.isActive());
  }

  RecordingJobWindows windows;
  BatchTexts texts;
  BatchRunner runner{texts, windows, core.db, core.log};
  StartupContext context{runner, windows, {}, {}};
  int quits = 0;
};

TEST_F(CopiesAtStartTest, TheFirstPassesAfterTheStartReadNoCopiedTable) {
  // Rows no earlier copy can hold, in every copied table, so that no copy is current before the start.
  const QString mark = QUuid::createUuid().toString(QUuid::Id128).toUpper().left(12);
  TeachRow("%HEY%", " HO " + mark + " ", "TEACHER", "interface_s");
  TeachRow("%HOW%ARE%YOU%", " FINE " + mark + " ", "TEACHER", "interface_q");
  for (const char* table : {"words_cmd_syn", "words_correction", "words_relationship"})
    Sql(QString("INSERT INTO %1 (indefinite, definite, owner) VALUES (?, ?, 'TEACHER')").arg(table),
        {"QZ" + mark, "QY" + mark});
  Sql("INSERT INTO system_commands (command) VALUES (?)", {"QX" + mark});
  Sql("INSERT INTO system_parameters (parameter) VALUES (?)", {"QW" + mark});

  Start();
  const int questionReads = QuestionIndex::TableReads();
  const int patternReads = PatternTableReads();

  // One phrase type after the other, by two users: what answering writes moves no copied table.
  for (const char* nick : {"al", "bo"}) {
    EXPECT_EQ(Say(nick, "hey"), "");
    EXPECT_EQ(core.state.ResponseText, " HO " + mark + " ");
    EXPECT_EQ(Say(nick, "how are you?"), "");
    EXPECT_EQ(core.state.ResponseText, " FINE " + mark + " ");
  }
  EXPECT_EQ(QuestionIndex::TableReads(), questionReads);
  EXPECT_EQ(PatternTableReads(), patternReads);
}

TEST_F(CopiesAtStartTest, ACopyReadAtTheStartFollowsALaterChange) {
  TeachRow("%HEY%", " HO ");
  Start();
  EXPECT_EQ(Say("al", "hey"), "");
  const int questionReads = QuestionIndex::TableReads();
  const int patternReads = PatternTableReads();

  // Another client's rows, after the start.
  TeachRow("%GOOD%DAY%", " HELLO TO YOU ");
  Sql("INSERT INTO words_correction (indefinite, definite, owner) VALUES ('GUD', 'GOOD', 'TEACHER')");
  EXPECT_EQ(Say("bo", "gud day"), "");
  EXPECT_EQ(core.state.ResponseText, " HELLO TO YOU ");
  EXPECT_EQ(QuestionIndex::TableReads(), questionReads + 1);
  EXPECT_EQ(PatternTableReads(), patternReads + 1);
}

}  // namespace
