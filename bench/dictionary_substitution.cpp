// The cost of dictionary substitution for one input (ApplyCommandSynonyms, ApplyCorrections and
// ApplyWordSynonyms, the statements that check the tables' copies included) with 10,000 taught
// rows in each of words_cmd_syn, words_correction and words_relationship, a hundred of each table
// written as regular expressions. Inputs of several words and of one word, made of taught words
// (so rows apply) or of untaught ones. One line per case: median and 99th percentile. A further
// line gives the cost of the first input after a row was taught, when the copy is read again.
//
//   build/bench/bench_dictionary_substitution [runs per case, default 500]

#include "core/core.h"
#include "dialogue/stages.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/mariadb_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRowsPerTable = 10000;
constexpr int kExpressionsPerTable = 100;

QRandomGenerator generator(20240611);

QString Word(int shortest, int longest) {
  QString word;
  const int letters = shortest + generator.bounded(longest - shortest + 1);
  for (int i = 0; i < letters; ++i) word += QChar('A' + generator.bounded(26));
  return word;
}

// Distinct words, none a part of another word of the list.
QStringList Words(int count, QSet<QString>& taken) {
  QStringList words;
  while (words.size() < count) {
    const QString word = Word(5, 9);
    if (taken.contains(word)) continue;
    taken.insert(word);
    words << word;
  }
  return words;
}

bool Insert(QSqlDatabase& db, const QString& table, const QStringList& left, const QStringList& right) {
  constexpr int kBatch = 500;
  for (int done = 0; done < left.size(); done += kBatch) {
    QStringList tuples;
    QVariantList values;
    for (int i = done; i < std::min<int>(done + kBatch, left.size()); ++i) {
      tuples << "(?, ?, '2024.06.11', '12:00:00', 'BENCH')";
      values << left[i] << right[i];
    }
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO " + table + " (indefinite, definite, date_learned, time_learned, owner) VALUES " +
                   tuples.join(", "));
    for (const QVariant& value : values) insert.addBindValue(value);
    if (!insert.exec()) {
      std::fprintf(stderr, "insert: %s\n", qPrintable(insert.lastError().text()));
      return false;
    }
  }
  return true;
}

// One table: plain left sides, a few written as expressions, right sides never a left side.
bool Teach(QSqlDatabase& db, const QString& table, QSet<QString>& taken, QStringList& leftSides) {
  QStringList left = Words(kRowsPerTable, taken);
  for (int i = 0; i < kExpressionsPerTable; ++i) left[i * (kRowsPerTable / kExpressionsPerTable)] += "S?";
  QStringList right;
  if (table == "words_cmd_syn") {
    const QStringList operators = {"#", "##", "=", "<>", ">>", "<<"};
    for (int i = 0; i < kRowsPerTable; ++i) right << operators[i % operators.size()];
  } else {
    right = Words(kRowsPerTable, taken);
  }
  leftSides += left;
  return Insert(db, table, left, right);
}

struct Figures {
  double median = 0;
  double p99 = 0;
};

double Substitute(Core& core, const QString& phrase) {
  EngineState& s = core.state;
  static_cast<PassFlags&>(s) = PassFlags{};
  s.InputPhrase = phrase;
  s.InputPhraseVariant = phrase;
  QElapsedTimer timer;
  timer.start();
  ApplyCommandSynonyms(core);
  ApplyCorrections(core);
  ApplyWordSynonyms(core);
  const double ms = timer.nsecsElapsed() / 1e6;
  core.log.TakeLines();
  return ms;
}

Figures Measure(Core& core, const QStringList& phrases, int runs) {
  std::vector<double> ms;
  for (int run = 0; run < runs + 5; ++run) {
    const double elapsed = Substitute(core, phrases[run % phrases.size()]);
    if (run >= 5) ms.push_back(elapsed);  // after a warm-up
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))]};
}

QStringList Phrases(const QStringList& words, int count, int wordsPerPhrase) {
  QStringList phrases;
  for (int i = 0; i < count; ++i) {
    QStringList picked;
    for (int j = 0; j < wordsPerPhrase; ++j) picked << words[generator.bounded(words.size())];
    phrases << picked.join(' ');
  }
  return phrases;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MERIDANE_UNATTENDED", "1");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;

  int status = 0;
  {
    TestDb& server = TestDb::Get();
    const DbServer::DbResult loaded =
        server.IsReady() ? server.LoadSqlFiles({"schema.sql", "system_commands.sql", "system_parameters.sql"})
                         : DbServer::DbResult{false, -1, server.StartError()};
    if (!loaded.ok) {
      std::fprintf(stderr, "%s\n", qPrintable(loaded.errorText));
      FixtureSupport::RunProgramEndHooks();
      return 1;
    }
    QSqlDatabase db = server.Open("bench");
    Core core;
    core.db.SetDatabase(server.Open("core"));
    core.settings.SetBox("CheckBox1", true);
    core.state.CurrentUserKey = "BENCHUSER";

    QSet<QString> taken;
    QStringList taughtWords;
    QElapsedTimer teaching;
    teaching.start();
    for (const char* table : {"words_cmd_syn", "words_correction", "words_relationship"})
      if (!Teach(db, table, taken, taughtWords)) status = 1;
    if (status) {
      FixtureSupport::RunProgramEndHooks();
      return status;
    }
    std::printf("dictionary substitution, %d runs per case; %d rows in each synonym table (%d of them "
                "expressions), taught in %.1f s\n",
                runs, kRowsPerTable, kExpressionsPerTable, teaching.elapsed() / 1000.0);
    const QStringList untaught = Words(2000, taken);

    struct Input {
      const char* name;
      QStringList phrases;
    };
    const Input inputs[] = {
        {"six taught words  ", Phrases(taughtWords, 200, 6)},
        {"six untaught words", Phrases(untaught, 200, 6)},
        {"one taught word   ", Phrases(taughtWords, 200, 1)},
        {"one untaught word ", Phrases(untaught, 200, 1)},
    };
    for (const Input& input : inputs) {
      const Figures f = Measure(core, input.phrases, runs);
      std::printf("%s  median %6.3f ms  p99 %6.3f ms\n", input.name, f.median, f.p99);
      std::fflush(stdout);
    }

    std::vector<double> ms;
    for (int run = 0; run < 7; ++run) {
      QSqlQuery(db).exec("INSERT INTO words_correction (indefinite, definite) VALUES ('BENCHROW', 'BENCH')");
      ms.push_back(Substitute(core, inputs[0].phrases[run]));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("first input after a taught row  median %6.3f ms  max %6.3f ms\n", ms[ms.size() / 2], ms.back());
    core.db.SetDatabase(QSqlDatabase());
  }
  FixtureSupport::RunProgramEndHooks();
  return status;
}
