// The cost of one whole answer search (SearchAnswer, the lastphrase_user write included) on a
// generated brain of taught rows (1,000, 10,000 and 100,000 unless --rows names other sizes),
// split over interface_q and interface_s, for a known input, an unknown one and a near-miss (a
// stored question with one letter dropped or changed, one word replaced or two swapped), with Mixed
// Word Recognition and Advanced Data Matching both on and both off. One line per case: median and
// 99th percentile. Further lines give the cost of the first search after another client added a
// row, when the search's copy of the table's questions is read again, and the teach-then-ask case:
// a row taught by chat ("#", through the teaching step itself), then an input of each class, the
// copy taking the taught row without reading the table. A last line per size gives the bench
// process's peak resident memory once the size has been searched, with the copies of both
// interface tables held, as the program holds them from its start.
//
// Two brains are measured, each in a process of its own so that each peak is its own: one taught
// from a small vocabulary of everyday words, and one whose rows each hold a word no other row
// holds (names, numbers, words run together), as users' brains do.
//
//   build/bench/bench_answer_search [runs per case, default 200] [--read-table]
//                                   [--rows 1000,10000,100000,1000000]
//                                   [--vocabulary small|realistic]
//
// --read-table takes the live checksum off interface_q, so that every search reads the table as
// it does where no copy of the questions can be kept.

#include "core/core.h"
#include "brain/brain_copies.h"
#include "brain/interface_store.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "core/engine_state.h"
#include "bench/phrases.h"
#include "tests/fixtures/fixture_support.h"
#include "tests/fixtures/mariadb_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const QStringList kDaytimes = {"Night",   "Deep Night", "Early Morning", "Morning",
                               "Midday",  "Afternoon",  "Evening"};
const QStringList kPersonalities = {"Wery Good", "Good", "Normal", "Bad", "Wery Bad"};
const QStringList kTeachers = {"ANNA", "BOBSPCUNDRSMBL", "CARL", "DZINTARS", "EVE", "FRANKSPCMNUSYMBL"};

QRandomGenerator generator(20240517);
// The near-misses draw from a sequence of their own, so the other inputs stay what they were.
QRandomGenerator nearMissGenerator(20240518);

QString UnknownPhrase() { return BenchPhrases::UnknownPhrase(generator); }

QString Phrase(int most) { return BenchPhrases::Phrase(generator, most); }

enum class Vocabulary { Small, Realistic };

// Appends taught rows to both interface tables, a few hundred rows per statement; the tables'
// keys are built once, after the last row. `ordinal` counts the rows taught so far.
bool Teach(QSqlDatabase& db, int rows, Vocabulary vocabulary, int& ordinal) {
  for (const char* table : {"interface_q", "interface_s"})
    QSqlQuery(db).exec(QString("ALTER TABLE %1 DISABLE KEYS").arg(table));
  constexpr int kBatch = 250;
  for (int done = 0; done < rows;) {
    const int batch = std::min(kBatch, rows - done);
    const QString table = (done / kBatch) % 2 == 0 ? "interface_q" : "interface_s";
    QStringList tuples;
    QVariantList values;
    for (int i = 0; i < batch; ++i) {
      tuples << "(?, ?, 'DEFAULT', ?, ?, ?, '2024.05.17', '12:00:00')";
      values << kPersonalities[generator.bounded(kPersonalities.size())]
             << kDaytimes[generator.bounded(kDaytimes.size())]
             << QuestionPattern(vocabulary == Vocabulary::Small
                                    ? Phrase(8)
                                    : BenchPhrases::PhraseWithOwnWord(generator, 7, ordinal++))
             << StoredAnswer(Phrase(12) + (generator.bounded(4) == 0 ? "?" : "."))
             << kTeachers[generator.bounded(kTeachers.size())];
    }
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO " + table +
                   " (personality, daylight_time, category, question, answer, owner, date_learned, "
                   "time_learned) VALUES " + tuples.join(", "));
    for (const QVariant& value : values) insert.addBindValue(value);
    if (!insert.exec()) {
      std::fprintf(stderr, "insert: %s\n", qPrintable(insert.lastError().text()));
      return false;
    }
    done += batch;
  }
  for (const char* table : {"interface_q", "interface_s"}) {
    QSqlQuery keys(db);
    if (!keys.exec(QString("ALTER TABLE %1 ENABLE KEYS").arg(table))) {
      std::fprintf(stderr, "keys: %s\n", qPrintable(keys.lastError().text()));
      return false;
    }
  }
  return true;
}

QStringList KnownPhrases(QSqlDatabase& db, int count) {
  QSqlQuery query(db);
  // A seeded draw: the same brain is asked the same questions from one run to the next.
  query.exec(QString("SELECT question FROM interface_q ORDER BY RAND(20240519) LIMIT %1").arg(count));
  QStringList phrases;
  while (query.next()) phrases << PlainQuestion(query.value(0).toString());
  return phrases;
}

struct Figures {
  double median = 0;
  double p99 = 0;
  int answered = 0;
};

Figures Measure(Core& core, const QStringList& phrases, int runs) {
  std::vector<double> ms;
  ms.reserve(runs);
  int answered = 0;
  for (int run = 0; run < runs + 5; ++run) {
    core.state.InputPhrase = phrases[run % phrases.size()];
    QElapsedTimer timer;
    timer.start();
    SearchAnswer(core);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (run < 5) continue;  // warm-up
    ms.push_back(elapsed);
    answered += core.state.Answered;
    core.log.TakeLines();
  }
  std::sort(ms.begin(), ms.end());
  Figures figures;
  figures.median = ms[ms.size() / 2];
  figures.p99 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
  figures.answered = answered;
  return figures;
}

// The teaching step itself, as a "#" by chat of the owner: the user's last input is a new question
// of interface_q, and the response is taught to it.
void TeachByChat(Core& core, int number) {
  EngineState& s = core.state;
  QSqlQuery(core.db.Database())
      .exec(QString("UPDATE lastphrase_user SET phrase = 'BENCH QUESTION %1', teacher = 'NO' "
                    "WHERE user = 'BENCHUSER'")
                .arg(number));
  static_cast<PassFlags&>(s) = PassFlags{};
  s.Input.UserNick = "BENCHUSER";
  s.Input.InputKind = InputFrom::Local;
  s.PrivilegeLevel = 1;
  s.InputPhrase = QString("#BENCH ANSWER %1").arg(number);
  TeachResponse(core);
  if (!s.Learned) std::fprintf(stderr, "the bench's teaching did not teach\n");
}

// Teach, then one search, again and again: the search's cost.
Figures TeachThenAsk(Core& core, const QStringList& phrases, int runs, int& taught, double& teachMs) {
  std::vector<double> ms;
  std::vector<double> teaching;
  int answered = 0;
  for (int run = 0; run < runs + 5; ++run) {
    QElapsedTimer timer;
    timer.start();
    TeachByChat(core, ++taught);
    const double teachElapsed = timer.nsecsElapsed() / 1e6;
    core.state.InterfaceTable = "interface_q";
    core.state.InputPhrase = phrases[run % phrases.size()];
    timer.restart();
    SearchAnswer(core);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    core.log.TakeLines();
    if (run < 5) continue;
    ms.push_back(elapsed);
    teaching.push_back(teachElapsed);
    answered += core.state.Answered;
  }
  std::sort(ms.begin(), ms.end());
  std::sort(teaching.begin(), teaching.end());
  teachMs = teaching[teaching.size() / 2];
  Figures figures;
  figures.median = ms[ms.size() / 2];
  figures.p99 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
  figures.answered = answered;
  return figures;
}

// The process's peak resident memory (VmHWM), in MiB; 0 where the kernel does not tell it.
double PeakResidentMiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  }
  return 0;
}

struct Options {
  int runs = 200;
  bool readTable = false;
  QVector<int> sizes = {1000, 10000, 100000};
  std::optional<Vocabulary> vocabulary;  // none: both, each in a process of its own
};

std::optional<Options> ReadOptions(const QStringList& arguments) {
  Options options;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == "--read-table") {
      options.readTable = true;
    } else if (argument == "--vocabulary" && i + 1 < arguments.size()) {
      const QString name = arguments[++i];
      if (name == "small") {
        options.vocabulary = Vocabulary::Small;
      } else if (name == "realistic") {
        options.vocabulary = Vocabulary::Realistic;
      } else {
        return std::nullopt;
      }
    } else if (argument == "--rows" && i + 1 < arguments.size()) {
      options.sizes.clear();
      for (const QString& size : arguments[++i].split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int rows = size.toInt(&ok);
        if (!ok || rows < 1) return std::nullopt;
        options.sizes << rows;
      }
      std::sort(options.sizes.begin(), options.sizes.end());
      if (options.sizes.isEmpty()) return std::nullopt;
    } else {
      bool ok = false;
      const int runs = argument.toInt(&ok);
      if (!ok) return std::nullopt;
      options.runs = std::max(10, runs);
    }
  }
  return options;
}

// Runs this bench once per vocabulary, each in a process of its own, its output passed on.
int RunEachVocabulary(const QStringList& arguments) {
  for (const char* name : {"small", "realistic"}) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(arguments.first(), arguments.mid(1) + QStringList{"--vocabulary", name});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
      return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("MERIDANE_UNATTENDED", "1");
  QApplication app(argc, argv);
  const std::optional<Options> options = ReadOptions(app.arguments());
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [runs per case] [--read-table] [--rows 1000,10000,...] "
                 "[--vocabulary small|realistic]\n",
                 argv[0]);
    return 2;
  }
  if (!options->vocabulary) return RunEachVocabulary(app.arguments());
  const Vocabulary vocabulary = *options->vocabulary;
  const char* vocabularyName = vocabulary == Vocabulary::Small ? "small vocabulary" : "realistic vocabulary";
  const int runs = options->runs;
  const bool readTable = options->readTable;

  int status = 0;
  {
    TestDb& server = TestDb::Get();
    const DbServer::DbResult schema =
        server.IsReady() ? server.LoadSqlFiles({"schema.sql"}) : DbServer::DbResult{false, -1, server.StartError()};
    if (!schema.ok) {
      std::fprintf(stderr, "%s\n", qPrintable(schema.errorText));
      FixtureSupport::RunProgramEndHooks();
      return 1;
    }
    QSqlDatabase db = server.Open("bench");
    if (readTable) QSqlQuery(db).exec("ALTER TABLE interface_q CHECKSUM=0");
    Core core;
    core.db.SetDatabase(server.Open("core"));
    core.settings.SetBox("CheckBox1", true);
    EngineState& s = core.state;
    s.InterfaceTable = "interface_q";
    s.Category = "DEFAULT";
    s.Daytime = "Evening";
    s.Personality = "Normal";
    s.CurrentUserKey = "BENCHUSER";
    s.Input.IsPrivateInput = 1;
    s.TodayText = "2024.05.17";
    s.NowText = "12:00:00";
    QSqlQuery(db).exec("INSERT INTO lastphrase_user (user, phrase, interface_type) "
                       "VALUES ('BENCHUSER', 'BENCH QUESTION 0', 'interface_q')");
    int taughtByChat = 0;

    QStringList unknown;
    for (int i = 0; i < 50; ++i) unknown << UnknownPhrase();

    std::printf("answer search, %s, %d runs per case; rows split evenly over interface_q and "
                "interface_s, the search looks in interface_q%s\n",
                vocabularyName, runs, readTable ? ", reading the table (no copy in memory)" : "");
    int taught = 0;
    int ordinal = 0;
    for (const int rows : options->sizes) {
      QElapsedTimer teaching;
      teaching.start();
      if (!Teach(db, rows - taught, vocabulary, ordinal)) {
        status = 1;
        break;
      }
      taught = rows;
      std::printf("# %d rows taught in %.1f s\n", rows, teaching.elapsed() / 1000.0);
      // Both tables' copies, as the program reads them at start-up, so that the memory is the program's.
      ReadBrainCopies(core.db);
      const QStringList known = KnownPhrases(db, 50);
      const QStringList nearMisses = BenchPhrases::NearMisses(known, nearMissGenerator);
      struct InputClass {
        const char* name;
        const QStringList& phrases;
      };
      const InputClass classes[] = {{"known", known}, {"unknown", unknown}, {"near-miss", nearMisses}};
      {
        // One row taught, then the next search: it reads the table's questions again.
        std::vector<double> ms;
        core.settings.SetBox("CheckBox8", true);
        core.settings.SetBox("CheckBox30", true);
        for (int run = 0; run < 7; ++run) {
          QSqlQuery insert(db);
          insert.exec("INSERT INTO interface_q (question, answer) VALUES ('%BENCH%ROW%', ' BENCH ')");
          core.state.InputPhrase = known[run % known.size()];
          QElapsedTimer timer;
          timer.start();
          SearchAnswer(core);
          ms.push_back(timer.nsecsElapsed() / 1e6);
          core.log.TakeLines();
        }
        std::sort(ms.begin(), ms.end());
        std::printf("rows %7d  first search after another client's row   median %7.2f ms  max %7.2f ms\n",
                    rows, ms[ms.size() / 2], ms.back());
      }
      // Taught by chat, then asked: the copy takes the row, so the search costs what any does.
      for (const InputClass& input : classes) {
        double teachMs = 0;
        const Figures f = TeachThenAsk(core, input.phrases, runs, taughtByChat, teachMs);
        std::printf("rows %7d  %-9s input  after a row taught by chat (MWR+ADM on)  median %7.2f ms  "
                    "p99 %7.2f ms  answered %d/%d  (the teaching: median %.2f ms)\n",
                    rows, input.name, f.median, f.p99, f.answered, runs, teachMs);
        std::fflush(stdout);
      }
      for (const bool options : {true, false}) {
        core.settings.SetBox("CheckBox8", options);
        core.settings.SetBox("CheckBox30", options);
        for (const InputClass& input : classes) {
          const Figures f = Measure(core, input.phrases, runs);
          std::printf("rows %7d  %-9s input  MWR+ADM %-3s  median %7.2f ms  p99 %7.2f ms  answered %d/%d\n",
                      rows, input.name, options ? "on" : "off", f.median, f.p99, f.answered, runs);
          std::fflush(stdout);
        }
      }
      std::printf("rows %7d  peak resident memory of the bench process (%s)  %.1f MiB\n", rows,
                  vocabularyName, PeakResidentMiB());
      std::fflush(stdout);
    }
    core.db.SetDatabase(QSqlDatabase());
  }
  FixtureSupport::RunProgramEndHooks();
  return status;
}
